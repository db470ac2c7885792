/*
 * Builds an enhanced metafile in memory as little-endian records and returns the finished bytes or
 * saves them to disk. Drawing calls pack their fields into a Payload and end in record(), which
 * adds the type and size, pads to 4 bytes and appends to bytes_. The constructor writes the header
 * first, with zeros for the totals; finish() adds the end record and patches them in. EMF+ bytes
 * wait in pendingPlus_ until the next record() wraps them in a comment record, so both kinds keep
 * their call order.
 */
#include "EmfWriter.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <utility>

namespace emfwriter {

Payload& Payload::u8(std::uint8_t v)
{
    data_.append(char(v));
    return *this;
}

Payload& Payload::u16(std::uint16_t v)
{
    data_.append(char(v & 0xFF));
    data_.append(char(v >> 8));
    return *this;
}

Payload& Payload::u32(std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        data_.append(char((v >> shift) & 0xFF));
    return *this;
}

Payload& Payload::f32(float v)
{
    // The bits are copied, not the value converted: 1.0f is stored as 00 00 80 3F.
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return u32(bits);
}

Payload& Payload::rect(int left, int top, int right, int bottom)
{
    return i32(left).i32(top).i32(right).i32(bottom);
}

Payload& Payload::bytes(const QByteArray& data)
{
    data_.append(data);
    return *this;
}

Payload& Payload::utf16(const QString& text)
{
    for (QChar ch : text)
        u16(ch.unicode());
    return *this;
}

Payload& Payload::align4()
{
    while (data_.size() % 4)
        data_.append('\0');
    return *this;
}

// A 32-byte header (its own size, type 1 for rectangles, count, byte size, bounds) comes before 16
// bytes for each rectangle. QRect::right() and bottom() name the last pixel inside while region
// edges are exclusive, hence the + 1: QRect(10, 20, 30, 40) is written as 10, 20, 40, 60.
Payload regionData(const std::vector<QRect>& rects)
{
    Payload p;
    p.u32(32).u32(1).u32(std::uint32_t(rects.size())).u32(std::uint32_t(rects.size() * 16));
    p.rect(0, 0, 0, 0);
    for (const QRect& r : rects)
        p.rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return p;
}

EmfWriter::EmfWriter(int frameWidth01mm, int frameHeight01mm, int devicePixelsX, int devicePixelsY,
                     int deviceMillimetersX, int deviceMillimetersY)
    : frameWidth_(frameWidth01mm), frameHeight_(frameHeight01mm), devicePixelsX_(devicePixelsX),
      devicePixelsY_(devicePixelsY), deviceMmX_(deviceMillimetersX), deviceMmY_(deviceMillimetersY)
{
    writeHeader();
}

void EmfWriter::writeHeader()
{
    // Converts 0.01 mm to pixels: with the defaults, 21000 * 794 / (210 * 100) gives 794. Neither
    // device size in millimetres may be zero.
    const int boundsRight = frameWidth_ * devicePixelsX_ / (deviceMmX_ * 100);
    const int boundsBottom = frameHeight_ * devicePixelsY_ / (deviceMmY_ * 100);
    // finish() patches three fields by fixed offset, so the order and sizes up to nHandles must
    // not change. The 8 bytes of type and size, two rectangles, the signature and the version put
    // nBytes at 48, nRecords at 52 and nHandles at 56.
    Payload p;
    p.rect(0, 0, boundsRight, boundsBottom);
    p.rect(0, 0, frameWidth_ - 1, frameHeight_ - 1);
    p.u32(0x464D4520); // " EMF"
    p.u32(0x10000);    // version
    p.u32(0);          // nBytes, filled in by finish()
    p.u32(0);          // nRecords
    p.u16(0);          // nHandles
    p.u16(0);
    p.u32(0); // nDescription
    p.u32(0); // offDescription
    p.u32(0); // nPalEntries
    p.i32(devicePixelsX_).i32(devicePixelsY_);
    p.i32(deviceMmX_).i32(deviceMmY_);
    p.u32(0).u32(0).u32(0); // no pixel format, no OpenGL
    p.i32(deviceMmX_ * 1000).i32(deviceMmY_ * 1000);
    record(1, p);
}

int EmfWriter::record(std::uint32_t type, const Payload& payload)
{
    // Pending EMF+ data goes out first, so the offset taken below belongs to this record and not
    // to the comment.
    flushPlus();
    const int offset = int(bytes_.size());
    Payload whole;
    whole.u32(type);
    // The size covers the type and size words plus the padded payload: 6 payload bytes give 8 + 8
    // = 16.
    whole.u32(std::uint32_t(8 + ((payload.size() + 3) & ~3)));
    whole.bytes(payload.data()).align4();
    bytes_.append(whole.data());
    ++records_;
    return offset;
}

int EmfWriter::record(std::uint32_t type, std::initializer_list<std::int32_t> words)
{
    Payload p;
    for (std::int32_t w : words)
        p.i32(w);
    return record(type, p);
}

void EmfWriter::setWorldTransform(float m11, float m12, float m21, float m22, float dx, float dy)
{
    Payload p;
    p.f32(m11).f32(m12).f32(m21).f32(m22).f32(dx).f32(dy);
    record(35, p);
}

void EmfWriter::poly16(std::uint32_t type, const std::vector<Point>& points)
{
    Payload p;
    // Without points these values stand and describe an empty inclusive rectangle.
    int l = 0, t = 0, r = -1, b = -1;
    if (!points.empty()) {
        l = r = points[0].x;
        t = b = points[0].y;
        for (const Point& pt : points) {
            l = std::min(l, pt.x), r = std::max(r, pt.x);
            t = std::min(t, pt.y), b = std::max(b, pt.y);
        }
    }
    p.rect(l, t, r, b).u32(std::uint32_t(points.size()));
    for (const Point& pt : points)
        p.i16(std::int16_t(pt.x)).i16(std::int16_t(pt.y));
    record(type, p);
}

void EmfWriter::poly32(std::uint32_t type, const std::vector<Point>& points)
{
    Payload p;
    p.rect(0, 0, 0, 0).u32(std::uint32_t(points.size()));
    for (const Point& pt : points)
        p.i32(pt.x).i32(pt.y);
    record(type, p);
}

void EmfWriter::polyPoly(std::uint32_t type, const std::vector<std::vector<Point>>& figures, bool sixteenBit)
{
    Payload p;
    // The total comes before the per-figure counts, so it is summed first: figures of 3 and 4
    // points write 2, 7, 3, 4 and then the points.
    std::uint32_t total = 0;
    for (const auto& f : figures)
        total += std::uint32_t(f.size());
    p.rect(0, 0, -1, -1).u32(std::uint32_t(figures.size())).u32(total);
    for (const auto& f : figures)
        p.u32(std::uint32_t(f.size()));
    for (const auto& f : figures)
        for (const Point& pt : f)
            sixteenBit ? p.i16(std::int16_t(pt.x)).i16(std::int16_t(pt.y)) : p.i32(pt.x).i32(pt.y);
    record(type, p);
}

void EmfWriter::extSelectClipRgn(int mode, const std::vector<QRect>& rects, bool nullRegion)
{
    Payload p;
    // A null region writes size 0 and ignores rects. An empty rects without nullRegion still
    // writes the 32-byte region header with a count of 0.
    if (nullRegion) {
        p.u32(0).u32(std::uint32_t(mode));
    } else {
        const Payload data = regionData(rects);
        p.u32(std::uint32_t(data.size())).u32(std::uint32_t(mode)).bytes(data.data());
    }
    record(75, p);
}

void EmfWriter::regionRecord(std::uint32_t type, const std::vector<QRect>& rects, std::uint32_t brush, int width,
                             int height)
{
    // EMR_FILLRGN, EMR_FRAMERGN, EMR_INVERTRGN and EMR_PAINTRGN: bounds, the region's size, the
    // brush (fill and frame), the frame's size (frame), the region.
    const Payload data = regionData(rects);
    Payload p;
    p.rect(0, 0, 0, 0).u32(std::uint32_t(data.size()));
    if (type == 71 || type == 72)
        p.u32(brush);
    if (type == 72)
        p.i32(width).i32(height);
    p.bytes(data.data());
    record(type, p);
}

void EmfWriter::createPen(int index, int style, int width, std::uint32_t colorRef)
{
    maxHandle_ = std::max(maxHandle_, index);
    record(38, {index, style, width, 0, std::int32_t(colorRef)});
}

void EmfWriter::createBrush(int index, int style, std::uint32_t colorRef, int hatch)
{
    maxHandle_ = std::max(maxHandle_, index);
    record(39, {index, style, std::int32_t(colorRef), hatch});
}

void EmfWriter::createFont(int index, int height, const QString& face, int weight, bool italic, bool underline,
                           bool strikeOut, int escapement, int charSet, int pitchAndFamily, int width)
{
    maxHandle_ = std::max(maxHandle_, index);
    Payload p;
    p.u32(std::uint32_t(index));
    p.i32(height).i32(width).i32(escapement).i32(escapement).i32(weight);
    p.u8(italic).u8(underline).u8(strikeOut).u8(std::uint8_t(charSet));
    p.u8(0).u8(0).u8(0).u8(std::uint8_t(pitchAndFamily)); // precision, clip precision, quality
    // The name field is exactly 32 UTF-16 units. Cutting at 31 and filling with zeros leaves room
    // for a terminator.
    QString name = face.left(31);
    p.utf16(name);
    for (qsizetype i = name.size(); i < 32; ++i)
        p.u16(0);
    record(82, p);
}

void EmfWriter::extTextOutW(int x, int y, const QString& text, const std::vector<int>& dx, int options, int left,
                            int top, int right, int bottom)
{
    // EMR_EXTTEXTOUTW: bounds, graphics mode, scales, then an EMRTEXT whose string and dx
    // array follow it inside the record.
    constexpr int kFixed = 8 + 16 + 4 + 4 + 4;        // up to and including the scales
    constexpr int kEmrText = 8 + 4 + 4 + 4 + 16 + 4;  // reference .. offDx
    const int chars = int(text.size());
    // Offsets count from the start of the record, type and size included, so the string is at 36 +
    // 40 = 76. For "abc", 6 bytes round up to 8 and the advances start at 84.
    const int offString = kFixed + kEmrText;
    const int stringBytes = (chars * 2 + 3) & ~3;
    const int offDx = dx.empty() ? 0 : offString + stringBytes;
    Payload p;
    p.rect(0, 0, -1, -1);
    p.u32(1);             // GM_COMPATIBLE
    p.f32(0).f32(0);      // exScale, eyScale
    p.i32(x).i32(y);      // reference point
    p.u32(std::uint32_t(chars));
    p.u32(std::uint32_t(offString));
    p.u32(std::uint32_t(options));
    p.rect(left, top, right, bottom);
    p.u32(std::uint32_t(offDx));
    // This padding has to agree with stringBytes, or offDx would miss the advances.
    p.utf16(text).align4();
    for (int advance : dx)
        p.i32(advance);
    record(84, p);
}

void EmfWriter::flushPlus()
{
    if (pendingPlus_.isEmpty())
        return;
    // Emptying pendingPlus_ before calling record() ends the recursion: record() calls flushPlus()
    // again, which then finds nothing to write.
    const QByteArray records = std::exchange(pendingPlus_, QByteArray());
    Payload p;
    p.u32(std::uint32_t(4 + records.size())); // DataSize: the identifier and the records
    p.u32(0x2B464D45);                        // "EMF+"
    p.bytes(records);
    record(70, p);
}

QByteArray EmfWriter::finish()
{
    if (!finished_) {
        // Going through record() writes pending EMF+ data ahead of the end record and counts both
        // in the totals below.
        record(14, {0, 16, 20}); // no palette; nSizeLast repeats the record's size
        finished_ = true;
        const std::uint32_t total = std::uint32_t(bytes_.size());
        const std::uint32_t records = std::uint32_t(records_);
        // Index 0 of the handle table is reserved, so the count is the highest created index plus
        // one, or 1 when no object was created.
        const std::uint16_t handles = std::uint16_t(maxHandle_ + 1);
        std::memcpy(bytes_.data() + 48, &total, 4);
        std::memcpy(bytes_.data() + 52, &records, 4);
        std::memcpy(bytes_.data() + 56, &handles, 2);
    }
    return bytes_;
}

bool EmfWriter::save(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // finish() runs only once the file is open, so after a failed open the metafile can still take
    // records. A short write also returns false.
    const QByteArray data = finish();
    return file.write(data) == data.size();
}

} // namespace emfwriter
