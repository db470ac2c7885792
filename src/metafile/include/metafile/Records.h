#pragma once

// Reading the shared structures of the format from a record cursor. Each helper reads one
// structure; a read that does not fit leaves the cursor failed (see ByteCursor).

#include "metafile/ByteCursor.h"
#include "metafile/Geometry.h"

namespace emf {

inline PointL readPointL(ByteCursor& c)
{
    PointL p;
    p.x = c.i32();
    p.y = c.i32();
    return p;
}

inline PointS readPointS(ByteCursor& c)
{
    PointS p;
    p.x = c.i16();
    p.y = c.i16();
    return p;
}

inline SizeL readSizeL(ByteCursor& c)
{
    SizeL s;
    s.cx = c.i32();
    s.cy = c.i32();
    return s;
}

inline RectL readRectL(ByteCursor& c)
{
    RectL r;
    r.left = c.i32();
    r.top = c.i32();
    r.right = c.i32();
    r.bottom = c.i32();
    return r;
}

inline XForm readXForm(ByteCursor& c)
{
    XForm x;
    x.m11 = c.f32();
    x.m12 = c.f32();
    x.m21 = c.f32();
    x.m22 = c.f32();
    x.dx = c.f32();
    x.dy = c.f32();
    return x;
}

inline ColorRef readColorRef(ByteCursor& c)
{
    ColorRef color;
    color.red = c.u8();
    color.green = c.u8();
    color.blue = c.u8();
    color.reserved = c.u8();
    return color;
}

} // namespace emf
