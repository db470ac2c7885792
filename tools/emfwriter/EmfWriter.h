#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace emfwriter {

// A little-endian payload builder for one record.
class Payload {
public:
    Payload& u8(std::uint8_t v);
    Payload& u16(std::uint16_t v);
    Payload& i16(std::int16_t v) { return u16(static_cast<std::uint16_t>(v)); }
    Payload& u32(std::uint32_t v);
    Payload& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Payload& f32(float v);
    Payload& rect(int left, int top, int right, int bottom);
    Payload& bytes(const QByteArray& data);
    // UTF-16LE characters, without a terminator.
    Payload& utf16(const QString& text);
    // Pads with zeros to a multiple of 4 bytes.
    Payload& align4();

    const QByteArray& data() const { return data_; }
    int size() const { return int(data_.size()); }

private:
    QByteArray data_;
};

struct Point {
    int x = 0;
    int y = 0;
};

// An RGNDATA of device rectangles, as region records carry it; the bounds are left empty.
Payload regionData(const std::vector<QRect>& rects);

// Writes enhanced metafiles the way a GDI recording device would: a header, records, EMR_EOF.
// The header's byte count, record count and handle count are filled in by finish(). Used for
// test fixtures and the sample job; it checks nothing, so it can write broken files on purpose.
class EmfWriter {
public:
    // frame: the picture frame in 0.01 mm; bounds are given in reference device pixels.
    // The reference device defaults to a 96 dpi A4-sized page.
    EmfWriter(int frameWidth01mm = 21000, int frameHeight01mm = 29700, int devicePixelsX = 794,
              int devicePixelsY = 1123, int deviceMillimetersX = 210, int deviceMillimetersY = 297);

    // Any record: type plus payload (padded to 4 bytes). Returns the record's offset.
    int record(std::uint32_t type, const Payload& payload = Payload());
    int record(std::uint32_t type, std::initializer_list<std::int32_t> words);

    // Common records, named after the GDI calls that record them.
    void setMapMode(int mode) { record(17, {mode}); }
    void setWindowOrg(int x, int y) { record(10, {x, y}); }
    void setWindowExt(int cx, int cy) { record(9, {cx, cy}); }
    void setViewportOrg(int x, int y) { record(12, {x, y}); }
    void setViewportExt(int cx, int cy) { record(11, {cx, cy}); }
    void setBkMode(int mode) { record(18, {mode}); }
    void setBkColor(std::uint32_t colorRef) { record(25, {std::int32_t(colorRef)}); }
    void setTextColor(std::uint32_t colorRef) { record(24, {std::int32_t(colorRef)}); }
    void setTextAlign(int align) { record(22, {align}); }
    void setPolyFillMode(int mode) { record(19, {mode}); }
    void setRop2(int mode) { record(20, {mode}); }
    void setWorldTransform(float m11, float m12, float m21, float m22, float dx, float dy);
    void saveDc() { record(33); }
    void restoreDc(int relative) { record(34, {relative}); }
    void moveTo(int x, int y) { record(27, {x, y}); }
    void lineTo(int x, int y) { record(54, {x, y}); }
    void rectangle(int l, int t, int r, int b) { record(43, {l, t, r, b}); }
    void ellipse(int l, int t, int r, int b) { record(42, {l, t, r, b}); }
    void roundRect(int l, int t, int r, int b, int cx, int cy) { record(44, {l, t, r, b, cx, cy}); }
    void polyline16(const std::vector<Point>& points) { poly16(87, points); }
    void polygon16(const std::vector<Point>& points) { poly16(86, points); }
    void polyBezier16(const std::vector<Point>& points) { poly16(85, points); }
    void polyline(const std::vector<Point>& points) { poly32(4, points); }
    void polygon(const std::vector<Point>& points) { poly32(3, points); }
    // EMR_POLYPOLYGON, EMR_POLYPOLYLINE and their 16-bit forms: the figures' point counts,
    // then all their points.
    void polyPoly(std::uint32_t type, const std::vector<std::vector<Point>>& figures, bool sixteenBit);
    void intersectClipRect(int l, int t, int r, int b) { record(30, {l, t, r, b}); }
    void excludeClipRect(int l, int t, int r, int b) { record(29, {l, t, r, b}); }
    void beginPath() { record(59); }
    void endPath() { record(60); }
    void closeFigure() { record(61); }
    void fillPath() { record(62, {0, 0, 0, 0}); }
    void strokePath() { record(64, {0, 0, 0, 0}); }
    void strokeAndFillPath() { record(63, {0, 0, 0, 0}); }

    // Regions in device pixels. ExtSelectClipRgn with no rectangles and nullRegion set writes
    // the record without a region (RGN_COPY with it resets the clip).
    void extSelectClipRgn(int mode, const std::vector<QRect>& rects, bool nullRegion = false);
    void fillRgn(std::uint32_t brush, const std::vector<QRect>& rects) { regionRecord(71, rects, brush); }
    void frameRgn(std::uint32_t brush, int width, int height, const std::vector<QRect>& rects)
    {
        regionRecord(72, rects, brush, width, height);
    }
    void invertRgn(const std::vector<QRect>& rects) { regionRecord(73, rects); }
    void paintRgn(const std::vector<QRect>& rects) { regionRecord(74, rects); }

    // Objects. Each takes the object-table index the record creates; indexes start at 1.
    void createPen(int index, int style, int width, std::uint32_t colorRef);
    void createBrush(int index, int style, std::uint32_t colorRef, int hatch = 0);
    // EMR_EXTCREATEFONTINDIRECTW with a plain LOGFONTW.
    void createFont(int index, int height, const QString& face, int weight = 400, bool italic = false,
                    bool underline = false, bool strikeOut = false, int escapement = 0, int charSet = 0,
                    int pitchAndFamily = 0, int width = 0);
    void selectObject(std::uint32_t index) { record(37, {std::int32_t(index)}); }
    void deleteObject(int index) { record(40, {index}); }

    // EMR_EXTTEXTOUTW at a reference point; dx are the advances (empty: none recorded).
    void extTextOutW(int x, int y, const QString& text, const std::vector<int>& dx = {}, int options = 0,
                     int left = 0, int top = 0, int right = -1, int bottom = -1);

    // EMF+ records (written with PlusWriter) gather in one EMR_COMMENT, which is written before
    // the next EMF record, by flushPlus(), or by finish().
    void appendPlus(const QByteArray& records) { pendingPlus_.append(records); }
    void flushPlus();

    // Appends EMR_EOF (once) and returns the file's bytes with the header counts filled in.
    QByteArray finish();
    bool save(const QString& path);

private:
    void poly16(std::uint32_t type, const std::vector<Point>& points);
    void poly32(std::uint32_t type, const std::vector<Point>& points);
    void regionRecord(std::uint32_t type, const std::vector<QRect>& rects, std::uint32_t brush = 0, int width = 0,
                      int height = 0);
    void writeHeader();

    QByteArray bytes_;
    QByteArray pendingPlus_;
    int records_ = 0;
    int maxHandle_ = 0;
    bool finished_ = false;
    int frameWidth_, frameHeight_, devicePixelsX_, devicePixelsY_, deviceMmX_, deviceMmY_;
};

} // namespace emfwriter
