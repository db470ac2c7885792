/*
 * Rewrites the records of a Windows metafile (WMF) as an enhanced metafile (EMF) held in memory.
 * convertWmf picks the picture's box, from the placeable header or else from the caller, finds the
 * WMF header and hands the records one by one to a Converter, which reads their parameters through
 * a ByteCursor, builds the EMF form in a Payload and appends it to one growing buffer. The
 * Converter also keeps a table of object slots, so that the handles a WMF implies by creation
 * order become explicit EMF indexes. The EMF header is built last, since it holds the totals of
 * bytes, records and handles. A record too short for its fields is left out and conversion goes
 * on, while an impossible record length ends it with what was converted so far.
 */
#include "WmfConversion.h"

#include "metafile/ByteCursor.h"
#include "metafile/RecordType.h"
#include "playback/raster/DibDecoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace emf::plus {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeaderSize = 22;
constexpr std::size_t kWmfHeaderSize = 18;
constexpr std::uint16_t kWmfHeaderWords = 9;
constexpr std::size_t kRecordHeaderSize = 6; // size in words, function
// The resolution of a picture whose placeable header gives none, or that has none.
constexpr std::uint16_t kTwipsPerInch = 1440;
// The converted file stays within what an EMF file read from disk may hold; a WMF record
// grows by a few bytes at most in its EMF form.
constexpr std::size_t kMaxOutput = std::size_t(1) << 30;

constexpr std::uint32_t kMapAnisotropic = 8;
constexpr std::uint16_t kEtoOpaque = 0x0002, kEtoClipped = 0x0004;
constexpr std::uint32_t kEmfEtoNoRect = 0x0100;
constexpr std::uint32_t kGraphicsCompatible = 1;
constexpr std::uint32_t kDibRgbColors = 0;
constexpr std::uint16_t kBrushPattern = 3;
constexpr std::uint32_t kSignature = 0x464D4520;

// WMF record functions.
namespace meta {
constexpr std::uint16_t kEof = 0x0000, kSaveDc = 0x001E, kRealizePalette = 0x0035, kCreatePalette = 0x00F7,
                        kSetBkMode = 0x0102, kSetMapMode = 0x0103, kSetRop2 = 0x0104, kSetPolyFillMode = 0x0106,
                        kSetStretchBltMode = 0x0107, kRestoreDc = 0x0127, kSelectClipRegion = 0x012C,
                        kSelectObject = 0x012D, kSetTextAlign = 0x012E, kDibCreatePatternBrush = 0x0142,
                        kDeleteObject = 0x01F0, kCreatePatternBrush = 0x01F9, kSetBkColor = 0x0201,
                        kSetTextColor = 0x0209, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C,
                        kSetViewportOrg = 0x020D, kSetViewportExt = 0x020E, kOffsetWindowOrg = 0x020F,
                        kOffsetViewportOrg = 0x0211, kLineTo = 0x0213, kMoveTo = 0x0214, kOffsetClipRgn = 0x0220,
                        kSelectPalette = 0x0234, kCreatePenIndirect = 0x02FA, kCreateFontIndirect = 0x02FB,
                        kCreateBrushIndirect = 0x02FC, kPolygon = 0x0324, kPolyline = 0x0325,
                        kScaleWindowExt = 0x0410, kScaleViewportExt = 0x0412, kExcludeClipRect = 0x0415,
                        kIntersectClipRect = 0x0416, kEllipse = 0x0418, kRectangle = 0x041B, kSetPixel = 0x041F,
                        kTextOut = 0x0521, kPolyPolygon = 0x0538, kRoundRect = 0x061C, kCreateRegion = 0x06FF,
                        kArc = 0x0817, kPie = 0x081A, kChord = 0x0830, kDibBitBlt = 0x0940,
                        kExtTextOut = 0x0A32, kDibStretchBlt = 0x0B41, kStretchDib = 0x0F43;
} // namespace meta

// One EMF record's payload being written, little-endian.
class Payload {
public:
    // Shifting out byte by byte gives the same order on any host: 0x00000102 is stored as 02 01 00
    // 00.
    Payload& u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(std::byte((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Payload& i32(std::int32_t v) { return u32(std::uint32_t(v)); }
    Payload& u16(std::uint16_t v)
    {
        bytes_.push_back(std::byte(v & 0xFF));
        bytes_.push_back(std::byte(v >> 8));
        return *this;
    }
    Payload& i16(std::int16_t v) { return u16(std::uint16_t(v)); }
    Payload& u8(std::uint8_t v)
    {
        bytes_.push_back(std::byte(v));
        return *this;
    }
    Payload& bytes(std::span<const std::byte> data)
    {
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return *this;
    }
    Payload& rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
    {
        return i32(left).i32(top).i32(right).i32(bottom);
    }
    // Pads with zeros to a multiple of four counted from the payload's start. The 8 bytes that
    // put() writes in front keep that alignment, so it holds from the start of the record too.
    Payload& align4()
    {
        while (bytes_.size() % 4)
            bytes_.push_back(std::byte{0});
        return *this;
    }
    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::byte>& data() const { return bytes_; }

private:
    std::vector<std::byte> bytes_;
};

struct Point16 {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// The bounds of points, for the records that carry them (the player does not trust them).
void boundsOf(Payload& p, const std::vector<Point16>& points)
{
    // With no points the box stays inverted (right and bottom at -1, left and top at 0), which
    // stands for empty bounds.
    std::int32_t left = 0, top = 0, right = -1, bottom = -1;
    if (!points.empty()) {
        left = right = points[0].x;
        top = bottom = points[0].y;
        for (const Point16& q : points) {
            left = std::min<std::int32_t>(left, q.x);
            right = std::max<std::int32_t>(right, q.x);
            top = std::min<std::int32_t>(top, q.y);
            bottom = std::max<std::int32_t>(bottom, q.y);
        }
    }
    p.rect(left, top, right, bottom);
}

bool readPoints(ByteCursor& c, std::size_t count, std::vector<Point16>& points)
{
    // A point takes 4 bytes, so the count is checked against what is left before the vector grows:
    // a false count in a tiny record cannot cause a large allocation.
    if (count > c.remaining() / 4)
        return false;
    points.resize(count);
    for (Point16& q : points) {
        // Points in an array are stored x first, unlike the separate coordinates of most drawing
        // records, which come y first.
        q.x = c.i16();
        q.y = c.i16();
    }
    return c.ok();
}

// What a WMF object slot holds: an object the EMF file has under the slot's index, or one it
// has no use for (regions, palettes), which still takes up its slot.
enum class Slot { Free, Converted, Dropped };

// Holds the state of one conversion. The constructor writes the opening records, convert() is
// called for each WMF record in file order, and finish() is called once at the end, as it appends
// the end record before it assembles the file.
class Converter {
public:
    Converter(std::size_t objectCount, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom)
        : slots_(std::min<std::size_t>(objectCount, 0xFFFE), Slot::Free), left_(left), top_(top), right_(right),
          bottom_(bottom)
    {
        // The picture's logical space maps onto its bounding box, whatever window it sets.
        put(RecordType::SetMapMode, Payload().u32(kMapAnisotropic));
        // Window and viewport start equal, so a picture that sets neither is mapped one to one:
        // with a box from (100, 200) to (1100, 700), both have origin (100, 200) and extent 1000
        // by 500. A later window record changes only the logical side, and the new window still
        // lands on the box. The mapping mode has to come first, because GDI ignores extents in its
        // fixed modes.
        windowOrg_ = {left, top};
        put(RecordType::SetWindowOrgEx, Payload().i32(left).i32(top));
        put(RecordType::SetWindowExtEx, Payload().i32(right - left).i32(bottom - top));
        put(RecordType::SetViewportOrgEx, Payload().i32(left).i32(top));
        viewportOrg_ = {left, top};
        put(RecordType::SetViewportExtEx, Payload().i32(right - left).i32(bottom - top));
    }

    // Plays one WMF record into the EMF; false when it is the last.
    bool convert(std::uint16_t function, std::uint32_t words, ByteCursor c);

    // Tested between records, so the output can pass the limit by the last record written. What
    // was converted until then is still finished into a file.
    bool full() const { return out_.size() > kMaxOutput; }
    std::vector<std::byte> finish(double inch);

private:
    void put(RecordType type, const Payload& payload)
    {
        // EMF record sizes are multiples of four and include the 8 bytes of type and size. A
        // payload of 6 bytes gives 8 + 8 = 16, and the resize below adds the 2 missing bytes as
        // zeros.
        const std::size_t size = 8 + ((payload.size() + 3) & ~std::size_t(3));
        Payload head;
        head.u32(std::uint32_t(type)).u32(std::uint32_t(size));
        out_.insert(out_.end(), head.data().begin(), head.data().end());
        out_.insert(out_.end(), payload.data().begin(), payload.data().end());
        out_.resize(out_.size() + (size - 8 - payload.size()));
        // Counted here, where each record after the header passes, so that finish() can state the
        // total.
        ++records_;
    }

    std::optional<std::uint32_t> newSlot(Slot kind)
    {
        // WMF creation records name no handle: the new object takes the lowest free slot, and
        // later records refer to it by that number. The search must follow the same rule, or
        // selections would pick other objects.
        const auto free = std::find(slots_.begin(), slots_.end(), Slot::Free);
        if (free == slots_.end())
            return std::nullopt;
        *free = kind;
        // EMF index 0 is reserved for the metafile itself, so slot 0 becomes index 1. With slot 0
        // converted and slot 1 dropped, the next object gets slot 2 and index 3. When the table is
        // full there is no index, and the callers write no creation record.
        return std::uint32_t(free - slots_.begin()) + 1;
    }

    // The readers below return false, having written nothing, when the record is too short or a
    // count in it is impossible. convert() does not look at the result and goes on to the next
    // record.
    bool point(RecordType type, ByteCursor& c);
    bool box(RecordType type, ByteCursor& c);
    bool arc(RecordType type, ByteCursor& c);
    bool poly(RecordType type, ByteCursor& c);
    bool polyPolygon(ByteCursor& c);
    bool text(ByteCursor& c, bool extended);
    bool createPen(ByteCursor& c);
    bool createBrush(ByteCursor& c);
    bool createFont(ByteCursor& c);
    bool createPatternBrush(ByteCursor& c);
    bool bitmap(std::uint16_t function, std::uint32_t words, ByteCursor& c);
    void stretchDib(std::int32_t xDest, std::int32_t yDest, std::int32_t cxDest, std::int32_t cyDest,
                    std::int32_t xSrc, std::int32_t ySrc, std::int32_t cxSrc, std::int32_t cySrc, std::uint32_t rop,
                    std::uint32_t usage, std::span<const std::byte> dib);

    // The converted records without the EMF header, which finish() puts in front.
    std::vector<std::byte> out_;
    std::uint32_t records_ = 0;
    // One entry for each object the WMF header announces, at most 0xFFFE, so that the handle count
    // with index 0 added still fits the header's 16-bit field.
    std::vector<Slot> slots_;
    std::int16_t left_, top_, right_, bottom_;
    // The last window origin written, kept because the offset records are turned into absolute
    // origins; viewportOrg_ does the same for the viewport.
    Point16 windowOrg_;
    Point16 viewportOrg_;
};

bool Converter::point(RecordType type, ByteCursor& c)
{
    // WMF stores the parameters of a call from last to first, so y is read before x; the EMF
    // record has x first.
    const std::int16_t y = c.i16();
    const std::int16_t x = c.i16();
    if (!c.ok())
        return false;
    put(type, Payload().i32(x).i32(y));
    return true;
}

bool Converter::box(RecordType type, ByteCursor& c)
{
    // The order of these reads is the order in the file. Each declarator is complete before the
    // next begins, which function arguments would not guarantee, so the reads must not be moved
    // into the call to put().
    const std::int16_t bottom = c.i16(), right = c.i16(), top = c.i16(), left = c.i16();
    if (!c.ok())
        return false;
    put(type, Payload().rect(left, top, right, bottom));
    return true;
}

bool Converter::arc(RecordType type, ByteCursor& c)
{
    // The end point comes first, then the start point and the box, again the reverse of the call;
    // the EMF record takes box, start, end.
    const std::int16_t yEnd = c.i16(), xEnd = c.i16(), yStart = c.i16(), xStart = c.i16();
    const std::int16_t bottom = c.i16(), right = c.i16(), top = c.i16(), left = c.i16();
    if (!c.ok())
        return false;
    put(type, Payload().rect(left, top, right, bottom).i32(xStart).i32(yStart).i32(xEnd).i32(yEnd));
    return true;
}

bool Converter::poly(RecordType type, ByteCursor& c)
{
    const std::int16_t count = c.i16();
    std::vector<Point16> points;
    // The count is signed in the file, so a negative one is refused before it is turned into a
    // huge size. A count of zero passes and gives a record with empty bounds and no points.
    if (!c.ok() || count < 0 || !readPoints(c, std::size_t(count), points))
        return false;
    Payload p;
    boundsOf(p, points);
    p.u32(std::uint32_t(points.size()));
    for (const Point16& q : points)
        p.i16(q.x).i16(q.y);
    put(type, p);
    return true;
}

bool Converter::polyPolygon(ByteCursor& c)
{
    const std::uint16_t polygons = c.u16();
    // Each polygon has a 2-byte point count, so this limits the number of polygons to what the
    // record can hold before the vector is made.
    if (!c.ok() || polygons > c.remaining() / 2)
        return false;
    std::vector<std::uint16_t> counts(polygons);
    std::size_t total = 0;
    for (std::uint16_t& n : counts) {
        n = c.u16();
        // Summed in std::size_t, as many 16-bit counts together go beyond 16 bits. readPoints then
        // checks the total against the bytes left.
        total += n;
    }
    std::vector<Point16> points;
    if (!c.ok() || !readPoints(c, total, points))
        return false;
    Payload p;
    boundsOf(p, points);
    p.u32(polygons).u32(std::uint32_t(total));
    // The counts widen to 32 bits in EMF, while the points stay 16-bit.
    for (std::uint16_t n : counts)
        p.u32(n);
    for (const Point16& q : points)
        p.i16(q.x).i16(q.y);
    put(RecordType::PolyPolygon16, p);
    return true;
}

// META_TEXTOUT and META_EXTTEXTOUT as EMR_EXTTEXTOUTA: the 8-bit string as it is, decoded by
// the player through the selected font's charset.
bool Converter::text(ByteCursor& c, bool extended)
{
    std::int16_t x = 0, y = 0, count = 0;
    std::uint16_t options = 0;
    std::int16_t rect[4] = {0, 0, -1, -1};
    std::span<const std::byte> chars;
    std::vector<std::int32_t> dx;
    if (extended) {
        y = c.i16();
        x = c.i16();
        count = c.i16();
        options = c.u16();
        // The rectangle is in the record only when one of these options is set. Reading it without
        // them would take the first eight bytes of the string as coordinates.
        if (options & (kEtoOpaque | kEtoClipped))
            for (std::int16_t& v : rect)
                v = c.i16();
        if (!c.ok() || count < 0)
            return false;
        chars = c.take(std::size_t(count));
        // Strings fill whole 16-bit words: after 5 characters one padding byte comes before the
        // next field.
        if (count % 2)
            c.skip(1);
        // The advances are optional; a short array is left out.
        if (c.ok() && c.remaining() >= std::size_t(count) * 2) {
            dx.resize(std::size_t(count));
            for (std::int32_t& d : dx)
                d = c.i16();
        }
    } else {
        // The short form has its string in front of the position, so the length must be read and
        // the padding skipped before y and x can be found.
        count = c.i16();
        if (!c.ok() || count < 0)
            return false;
        chars = c.take(std::size_t(count));
        if (count % 2)
            c.skip(1);
        y = c.i16();
        x = c.i16();
    }
    if (!c.ok())
        return false;
    const std::uint32_t n = std::uint32_t(chars.size());
    // Offsets count from the start of the record: 8 bytes of type and size, then 68 of fixed
    // fields up to and including the advance offset, make 76. Adding a field below means changing
    // this number.
    const std::uint32_t stringOffset = 76;
    // The advances follow the padded string. For 5 characters that is 76 + 8 = 84, and align4()
    // below must add the same padding for the offset to hold.
    const std::uint32_t dxOffset = dx.empty() ? 0 : stringOffset + ((n + 3) & ~3u);
    Payload p;
    p.rect(0, 0, -1, -1).u32(kGraphicsCompatible).u32(0).u32(0);
    p.i32(x).i32(y).u32(n).u32(stringOffset);
    const bool hasRect = options & (kEtoOpaque | kEtoClipped);
    // The rectangle field is written even when the source has none, because the string offset
    // counts it; the extra flag then marks it as absent.
    p.u32(options | (hasRect ? 0 : kEmfEtoNoRect));
    p.rect(rect[0], rect[1], rect[2], rect[3]).u32(dxOffset);
    p.bytes(chars).align4();
    for (std::int32_t d : dx)
        p.i32(d);
    put(RecordType::ExtTextOutA, p);
    return true;
}

bool Converter::createPen(ByteCursor& c)
{
    const std::uint16_t style = c.u16();
    const std::int16_t width = c.i16();
    c.i16(); // the width's y, unused
    const std::uint32_t color = c.u32();
    if (!c.ok())
        return false;
    // The slot is claimed only after the whole record has been read. The index has to be the slot
    // number plus one, since that is what select and delete records will use.
    if (const auto index = newSlot(Slot::Converted))
        put(RecordType::CreatePen, Payload().u32(*index).u32(style).i32(width).i32(0).u32(color));
    return true;
}

bool Converter::createBrush(ByteCursor& c)
{
    const std::uint16_t style = c.u16();
    const std::uint32_t color = c.u32();
    const std::uint16_t hatch = c.u16();
    if (!c.ok())
        return false;
    if (const auto index = newSlot(Slot::Converted))
        put(RecordType::CreateBrushIndirect, Payload().u32(*index).u32(style).u32(color).u32(hatch));
    return true;
}

bool Converter::createFont(ByteCursor& c)
{
    // A font is stored as a structure, so its fields come in natural order rather than reversed.
    const std::int16_t height = c.i16(), width = c.i16(), escapement = c.i16(), orientation = c.i16(),
                       weight = c.i16();
    std::uint8_t bytes[8];
    // These eight single-byte fields, from italic to pitch and family, have the same order and
    // size in the EMF font, so they are copied unchanged.
    for (std::uint8_t& b : bytes)
        b = c.u8();
    if (!c.ok())
        return false;
    // The face name: up to 32 bytes, ended by a NUL; widened as Latin-1.
    std::array<std::uint16_t, 32> face{};
    for (std::size_t i = 0; i < face.size() && c.remaining() > 0; ++i) {
        face[i] = c.u8();
        if (face[i] == 0)
            break;
    }
    // A name that fills all 32 bytes has no NUL of its own; clearing the last unit keeps 31
    // characters and ends the string.
    face.back() = 0;
    const auto index = newSlot(Slot::Converted);
    if (!index)
        return true;
    Payload p;
    p.u32(*index).i32(height).i32(width).i32(escapement).i32(orientation).i32(weight);
    for (std::uint8_t b : bytes)
        p.u8(b);
    for (std::uint16_t ch : face)
        p.u16(ch);
    put(RecordType::ExtCreateFontIndirectW, p);
    return true;
}

// The size of a DIB's header and colour table, the rest being its bits.
std::optional<std::size_t> infoSize(std::span<const std::byte> dib)
{
    const auto header = readDibHeader(dib);
    if (!header)
        return std::nullopt;
    // Worked out in std::size_t so that a large table count does not wrap in 32 bits. The check
    // below lets the callers split the bitmap at this size without leaving the span.
    const std::size_t size = header->colorTableOffset + std::size_t(header->colorTableEntries) * header->colorEntrySize;
    if (size > dib.size())
        return std::nullopt;
    return size;
}

bool Converter::createPatternBrush(ByteCursor& c)
{
    // BS_PATTERN: a monochrome bitmap, painted in the text and background colours.
    const bool monochrome = c.u16() == kBrushPattern;
    const std::uint16_t usage = c.u16();
    const auto dib = c.take(c.remaining());
    if (!c.ok())
        return false;
    const auto info = infoSize(dib);
    // A bitmap whose header cannot be read still takes a slot, marked Dropped. Without it, the
    // objects created afterwards would move down by one and be selected under the wrong numbers.
    const auto index = newSlot(info ? Slot::Converted : Slot::Dropped);
    if (!index || !info)
        return true;
    // 8 bytes of type and size plus the six 32-bit fields written next; the bitmap's header starts
    // right after them.
    const std::uint32_t headerSize = 8 + 24;
    Payload p;
    p.u32(*index).u32(usage).u32(headerSize).u32(std::uint32_t(*info));
    // The bits begin on a multiple of four after the header and colour table. An 18-byte header
    // with table is padded to 20, which puts the bits at 32 + 20 = 52; the size field still says
    // 18.
    p.u32(headerSize + std::uint32_t((*info + 3) & ~std::size_t(3))).u32(std::uint32_t(dib.size() - *info));
    p.bytes(dib.first(*info)).align4().bytes(dib.subspan(*info));
    put(monochrome ? RecordType::CreateMonoBrush : RecordType::CreateDibPatternBrushPt, p);
    return true;
}

void Converter::stretchDib(std::int32_t xDest, std::int32_t yDest, std::int32_t cxDest, std::int32_t cyDest,
                           std::int32_t xSrc, std::int32_t ySrc, std::int32_t cxSrc, std::int32_t cySrc,
                           std::uint32_t rop, std::uint32_t usage, std::span<const std::byte> dib)
{
    // Without a readable header the bits cannot be located, so the record is left out.
    const auto info = infoSize(dib);
    if (!info)
        return;
    // 8 bytes of type and size plus 72 of fixed fields. The destination's size comes last among
    // them, apart from its position, as the EMF record has it.
    const std::uint32_t headerSize = 80;
    Payload p;
    p.rect(0, 0, -1, -1).i32(xDest).i32(yDest).i32(xSrc).i32(ySrc).i32(cxSrc).i32(cySrc);
    p.u32(headerSize).u32(std::uint32_t(*info));
    p.u32(headerSize + std::uint32_t((*info + 3) & ~std::size_t(3))).u32(std::uint32_t(dib.size() - *info));
    p.u32(usage).u32(rop).i32(cxDest).i32(cyDest);
    p.bytes(dib.first(*info)).align4().bytes(dib.subspan(*info));
    put(RecordType::StretchDiBits, p);
}

bool Converter::bitmap(std::uint16_t function, std::uint32_t words, ByteCursor& c)
{
    const std::uint32_t rop = c.u32();
    std::uint32_t usage = kDibRgbColors;
    // Only this record carries a colour usage word. For the two blits the colour table is taken as
    // RGB values.
    if (function == meta::kStretchDib)
        usage = c.u16();
    // The blits have a form without a bitmap (a pattern fill), one word longer before the
    // coordinates.
    const bool withoutBitmap = function != meta::kStretchDib && words == std::uint32_t(function >> 8) + 3;
    // The high byte of the function gives the expected length: 9 + 3 = 12 words for kDibBitBlt and
    // 11 + 3 = 14 for kDibStretchBlt. The spare word is skipped ahead of the source fields; where
    // it stands among them makes no difference here, because this form uses only the raster
    // operation and the destination.
    if (withoutBitmap)
        c.i16();
    std::int16_t srcHeight = 0, srcWidth = 0;
    if (function != meta::kDibBitBlt) {
        srcHeight = c.i16();
        srcWidth = c.i16();
    }
    const std::int16_t ySrc = c.i16(), xSrc = c.i16();
    const std::int16_t destHeight = c.i16(), destWidth = c.i16(), yDest = c.i16(), xDest = c.i16();
    if (!c.ok())
        return false;
    // A plain blit stores a single size, which serves for both source and destination, so the
    // bitmap is not scaled.
    if (function == meta::kDibBitBlt) {
        srcHeight = destHeight;
        srcWidth = destWidth;
    }
    if (withoutBitmap) {
        Payload p;
        p.rect(0, 0, -1, -1).i32(xDest).i32(yDest).i32(destWidth).i32(destHeight).u32(rop).i32(0).i32(0);
        p.u32(0x3F800000).u32(0).u32(0).u32(0x3F800000).u32(0).u32(0); // identity XFORM
        // Background colour and usage, then offsets and sizes of zero for a source bitmap that is
        // not there.
        p.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
        put(RecordType::BitBlt, p);
        return true;
    }
    stretchDib(xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, rop, usage, c.take(c.remaining()));
    return true;
}

bool Converter::convert(std::uint16_t function, std::uint32_t words, ByteCursor c)
{
    // The cursor covers this record's parameters alone, and the value is written only if it was
    // really there, so a short record does not set a mode to zero.
    const auto u16Record = [&](RecordType type) {
        const std::uint16_t v = c.u16();
        if (c.ok())
            put(type, Payload().u32(v));
    };
    const auto u32Record = [&](RecordType type) {
        const std::uint32_t v = c.u32();
        if (c.ok())
            put(type, Payload().u32(v));
    };
    switch (function) {
    case meta::kEof: return false;
    case meta::kSaveDc: put(RecordType::SaveDc, Payload()); break;
    case meta::kRestoreDc: {
        // Signed, because a negative number counts back from the latest saved state; widening
        // keeps -1 as -1.
        const std::int16_t which = c.i16();
        if (c.ok())
            put(RecordType::RestoreDc, Payload().i32(which));
        break;
    }
    case meta::kSetBkMode: u16Record(RecordType::SetBkMode); break;
    case meta::kSetMapMode: u16Record(RecordType::SetMapMode); break;
    case meta::kSetRop2: u16Record(RecordType::SetRop2); break;
    case meta::kSetPolyFillMode: u16Record(RecordType::SetPolyFillMode); break;
    case meta::kSetStretchBltMode: u16Record(RecordType::SetStretchBltMode); break;
    case meta::kSetTextAlign: u16Record(RecordType::SetTextAlign); break;
    case meta::kSetBkColor: u32Record(RecordType::SetBkColor); break;
    case meta::kSetTextColor: u32Record(RecordType::SetTextColor); break;
    case meta::kSetWindowOrg: {
        const std::int16_t y = c.i16(), x = c.i16();
        if (c.ok()) {
            windowOrg_ = {x, y};
            put(RecordType::SetWindowOrgEx, Payload().i32(x).i32(y));
        }
        break;
    }
    case meta::kSetViewportOrg: {
        const std::int16_t y = c.i16(), x = c.i16();
        if (c.ok()) {
            viewportOrg_ = {x, y};
            put(RecordType::SetViewportOrgEx, Payload().i32(x).i32(y));
        }
        break;
    }
    case meta::kOffsetWindowOrg:
    case meta::kOffsetViewportOrg: {
        const std::int16_t dy = c.i16(), dx = c.i16();
        if (!c.ok())
            break;
        const bool window = function == meta::kOffsetWindowOrg;
        Point16& org = window ? windowOrg_ : viewportOrg_;
        // EMF has no records for moving an origin by an offset, so the sum is written as a new
        // absolute origin. From (100, 200), an offset of dx -30 and dy 50 gives (70, 250).
        org = {std::int16_t(org.x + dx), std::int16_t(org.y + dy)};
        put(window ? RecordType::SetWindowOrgEx : RecordType::SetViewportOrgEx, Payload().i32(org.x).i32(org.y));
        break;
    }
    case meta::kSetWindowExt: point(RecordType::SetWindowExtEx, c); break;
    case meta::kSetViewportExt: point(RecordType::SetViewportExtEx, c); break;
    case meta::kScaleWindowExt:
    case meta::kScaleViewportExt: {
        // Read as denominator before numerator and y before x; the EMF record wants x before y and
        // each numerator first.
        const std::int16_t yDenom = c.i16(), yNum = c.i16(), xDenom = c.i16(), xNum = c.i16();
        if (c.ok())
            put(function == meta::kScaleWindowExt ? RecordType::ScaleWindowExtEx : RecordType::ScaleViewportExtEx,
                 Payload().i32(xNum).i32(xDenom).i32(yNum).i32(yDenom));
        break;
    }
    case meta::kMoveTo: point(RecordType::MoveToEx, c); break;
    case meta::kLineTo: point(RecordType::LineTo, c); break;
    case meta::kOffsetClipRgn: point(RecordType::OffsetClipRgn, c); break;
    case meta::kRectangle: box(RecordType::Rectangle, c); break;
    case meta::kEllipse: box(RecordType::Ellipse, c); break;
    case meta::kIntersectClipRect: box(RecordType::IntersectClipRect, c); break;
    case meta::kExcludeClipRect: box(RecordType::ExcludeClipRect, c); break;
    case meta::kRoundRect: {
        const std::int16_t height = c.i16(), width = c.i16();
        const std::int16_t bottom = c.i16(), right = c.i16(), top = c.i16(), left = c.i16();
        if (c.ok())
            put(RecordType::RoundRect, Payload().rect(left, top, right, bottom).i32(width).i32(height));
        break;
    }
    case meta::kArc: arc(RecordType::Arc, c); break;
    case meta::kChord: arc(RecordType::Chord, c); break;
    case meta::kPie: arc(RecordType::Pie, c); break;
    case meta::kPolygon: poly(RecordType::Polygon16, c); break;
    case meta::kPolyline: poly(RecordType::Polyline16, c); break;
    case meta::kPolyPolygon: polyPolygon(c); break;
    case meta::kTextOut: text(c, false); break;
    case meta::kExtTextOut: text(c, true); break;
    case meta::kSetPixel: {
        const std::uint32_t color = c.u32();
        const std::int16_t y = c.i16(), x = c.i16();
        if (c.ok())
            put(RecordType::SetPixelV, Payload().i32(x).i32(y).u32(color));
        break;
    }
    case meta::kCreatePenIndirect: createPen(c); break;
    case meta::kCreateBrushIndirect: createBrush(c); break;
    case meta::kCreateFontIndirect: createFont(c); break;
    case meta::kDibCreatePatternBrush: createPatternBrush(c); break;
    case meta::kCreatePalette:
    case meta::kCreatePatternBrush:
    // These objects are not carried over, but each holds its slot so that later objects keep the
    // numbers the WMF uses.
    case meta::kCreateRegion: newSlot(Slot::Dropped); break;
    case meta::kSelectObject:
    case meta::kDeleteObject: {
        const std::uint16_t slot = c.u16();
        if (!c.ok() || slot >= slots_.size())
            break;
        // A dropped object has no counterpart in the EMF, so selecting it writes nothing and the
        // earlier selection stays. Out-of-range slots were passed over above.
        if (slots_[slot] == Slot::Converted)
            put(function == meta::kSelectObject ? RecordType::SelectObject : RecordType::DeleteObject,
                 Payload().u32(std::uint32_t(slot) + 1));
        // Freed for dropped objects as well. After slot 1 is deleted, the next creation takes slot
        // 1 again, and with it EMF index 2.
        if (function == meta::kDeleteObject)
            slots_[slot] = Slot::Free;
        break;
    }
    case meta::kDibBitBlt:
    case meta::kDibStretchBlt:
    case meta::kStretchDib: bitmap(function, words, c); break;
    case meta::kSelectPalette:
    case meta::kRealizePalette:
    case meta::kSelectClipRegion:
    default: break;
    }
    return true;
}

std::vector<std::byte> Converter::finish(double inch)
{
    // Must come before the header is built, because the header's byte and record totals include
    // this end record. Its last field repeats the record's size: 8 + 12 = 20.
    put(RecordType::Eof, Payload().u32(0).u32(16).u32(20));
    // The reference device: one pixel per logical unit of the bounding box, so that the frame
    // is the box and the picture's own coordinates are the device's.
    const std::int32_t width = std::max(1, right_ - left_);
    const std::int32_t height = std::max(1, bottom_ - top_);
    // Rounded to whole millimetres, as the header stores them, and at least 1: a box 10 units wide
    // at 1440 per inch is 0.18 mm, and a zero would spoil the divisions below.
    const std::int32_t mmX = std::max(1, int(std::lround(width / inch * 25.4)));
    const std::int32_t mmY = std::max(1, int(std::lround(height / inch * 25.4)));
    const double pixelsPerMmX = double(width) / mmX;
    const double pixelsPerMmY = double(height) / mmY;
    // Frame values are hundredths of a millimetre, taken through the rounded size so that they
    // lead back to the box. 2880 units at 1440 per inch are 50.8 mm, stored as 51; the right edge
    // becomes 5100 rather than 5080, and 5100 at 2880 pixels per 51 mm is 2880 again.
    const auto frame = [](double v, double perMm) { return std::int32_t(std::lround(v / perMm * 100)); };
    constexpr std::uint32_t kHeaderSize = 88;
    Payload h;
    // The bounds include their last pixel, hence the 1 taken off: a box from 0 to 2880 covers
    // pixels 0 to 2879.
    h.rect(left_, top_, right_ - 1, bottom_ - 1);
    h.rect(frame(left_, pixelsPerMmX), frame(top_, pixelsPerMmY), frame(right_, pixelsPerMmX),
           frame(bottom_, pixelsPerMmY));
    // The byte count includes this header and the record count adds one for it. The handle count
    // likewise has one more than the slots, for the reserved index 0.
    h.u32(kSignature).u32(0x10000).u32(std::uint32_t(kHeaderSize + out_.size())).u32(records_ + 1);
    h.u16(std::uint16_t(slots_.size() + 1)).u16(0).u32(0).u32(0).u32(0);
    h.i32(width).i32(height).i32(mmX).i32(mmY);
    std::vector<std::byte> file;
    file.reserve(kHeaderSize + out_.size());
    Payload head;
    head.u32(std::uint32_t(RecordType::Header)).u32(kHeaderSize);
    file.insert(file.end(), head.data().begin(), head.data().end());
    file.insert(file.end(), h.data().begin(), h.data().end());
    file.insert(file.end(), out_.begin(), out_.end());
    return file;
}

// The WMF header after the placeable one: some writers pad the placeable header to 24 bytes.
// A picture without a placeable header starts with its WMF header.
std::optional<std::size_t> wmfHeaderAt(std::span<const std::byte> wmf, bool placeable)
{
    static constexpr std::size_t kAfterPlaceable[] = {kPlaceableHeaderSize, kPlaceableHeaderSize + 2};
    static constexpr std::size_t kAtStart[] = {0};
    const auto offsets = placeable ? std::span<const std::size_t>(kAfterPlaceable) : std::span<const std::size_t>(kAtStart);
    for (const std::size_t offset : offsets) {
        ByteCursor c(wmf);
        c.seek(offset);
        const std::uint16_t type = c.u16();
        const std::uint16_t words = c.u16();
        // The type and the fixed header length together tell a header from padding or other data,
        // and the first offset where both match is taken.
        if (c.ok() && (type == 1 || type == 2) && words == kWmfHeaderWords)
            return offset;
    }
    return std::nullopt;
}

struct WmfBox {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint16_t inch = 0;
};

// The placeable header's bounding box and resolution.
std::optional<WmfBox> placeableBox(std::span<const std::byte> wmf)
{
    ByteCursor c(wmf);
    // Without the key the file has no placeable header, and the caller's bounds are needed
    // instead. The fields here come in natural order, left to bottom.
    if (c.u32() != kPlaceableKey)
        return std::nullopt;
    c.u16(); // handle
    WmfBox box;
    box.left = c.i16();
    box.top = c.i16();
    box.right = c.i16();
    box.bottom = c.i16();
    box.inch = c.u16();
    if (!c.ok())
        return std::nullopt;
    return box;
}

// A box given from outside, on whole units of the picture's logical space.
std::optional<WmfBox> boxOf(const std::optional<QRectF>& bounds)
{
    if (!bounds)
        return std::nullopt;
    const QRectF r = bounds->normalized();
    const auto unit = [](double v) -> std::optional<std::int16_t> {
        // Coordinates must fit WMF's 16 bits; infinities and NaN are refused too, since rounding
        // them to an integer has no defined result.
        if (!std::isfinite(v) || std::abs(v) > 32767)
            return std::nullopt;
        return std::int16_t(std::lround(v));
    };
    const auto left = unit(r.left()), top = unit(r.top()), right = unit(r.right()), bottom = unit(r.bottom());
    if (!left || !top || !right || !bottom)
        return std::nullopt;
    // The zero resolution makes convertWmf fall back to kTwipsPerInch.
    return WmfBox{*left, *top, *right, *bottom, 0};
}

} // namespace

std::optional<ConvertedWmf> convertWmf(std::span<const std::byte> wmf, const std::optional<QRectF>& bounds)
{
    const auto placeable = placeableBox(wmf);
    // The file's own box wins over the one from outside, which counts only when there is no
    // placeable header.
    const auto box = placeable ? placeable : boxOf(bounds);
    const auto header = wmfHeaderAt(wmf, placeable.has_value());
    // An empty or inverted box gives no picture. This also catches outside bounds that rounding
    // has closed: edges at 10.2 and 10.4 both become 10.
    if (!box || !header || box->right <= box->left || box->bottom <= box->top)
        return std::nullopt;
    ByteCursor c(wmf);
    // Skips the type and header length that wmfHeaderAt has already checked.
    c.seek(*header + 4);
    c.u16();                                 // version
    c.u32();                                 // size
    const std::uint16_t objects = c.u16();
    c.skip(kWmfHeaderSize - 12); // the largest record, unused
    if (!c.ok())
        return std::nullopt;

    Converter converter(objects, box->left, box->top, box->right, box->bottom);
    while (c.remaining() >= kRecordHeaderSize && !converter.full()) {
        const std::uint32_t words = c.u32();
        const std::uint16_t function = c.u16();
        // The length counts 16-bit words and includes the 3 of the record header, already read by
        // now. With 10 bytes left, 8 words is the most a record can claim. Less than 3 would make
        // the subtraction below wrap around.
        if (words < 3 || words > c.remaining() / 2 + 3)
            break;
        // The record gets a cursor of its own, so its reader cannot run into the next record, and
        // the outer cursor moves on by the full length however little is read.
        ByteCursor params(c.take(std::size_t(words) * 2 - kRecordHeaderSize));
        if (!converter.convert(function, words, params))
            break;
    }
    // Reached after a normal end, a broken record or the size limit alike; finish() closes the EMF
    // in each case.
    ConvertedWmf converted;
    converted.emf = converter.finish(box->inch > 0 ? box->inch : kTwipsPerInch);
    converted.bounds = QRectF(QPointF(box->left, box->top), QPointF(box->right, box->bottom));
    return converted;
}

} // namespace emf::plus
