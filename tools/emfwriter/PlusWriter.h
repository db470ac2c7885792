#pragma once

#include "EmfWriter.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace emfwriter {

struct PlusPoint {
    float x = 0;
    float y = 0;
};

struct PlusRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// The six numbers of an EMF+ matrix: x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy.
struct PlusMatrix {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// The brush of a fill: an inline ARGB colour (0xAARRGGBB) or an object-table index.
struct PlusBrush {
    bool isColor = true;
    std::uint32_t value = 0xFF000000;
    static PlusBrush color(std::uint32_t argb) { return {true, argb}; }
    static PlusBrush object(int id) { return {false, std::uint32_t(id)}; }
};

// How a record stores its points: 32-bit floats, 16-bit integers (the C flag) or relative
// 7/15-bit offsets (the P flag).
enum class PlusPoints { Float, Integer, Relative };

// EMF+ object types.
namespace plusobject {
constexpr int kBrush = 1, kPen = 2, kPath = 3, kRegion = 4, kImage = 5, kFont = 6, kStringFormat = 7,
              kImageAttributes = 8, kCustomLineCap = 9;
}

// A linear gradient; flags say which optional parts follow (0x02 transform, 0x04 preset
// colours, 0x08/0x10 horizontal/vertical blend factors). Blend factors use blendPositions with
// blendValues, preset colours use blendPositions with presetColors.
struct PlusGradient {
    std::uint32_t flags = 0;
    int wrapMode = 0;
    PlusMatrix transform;
    std::vector<float> blendPositions;
    std::vector<float> blendValues;
    std::vector<std::uint32_t> presetColors;
};

// Optional pen fields; each one given sets its flag.
struct PlusPenStyle {
    int unit = 0;
    std::optional<PlusMatrix> transform;
    std::optional<int> startCap, endCap, join;
    std::optional<float> miterLimit;
    std::optional<int> lineStyle, dashedLineCap;
    std::optional<float> dashOffset;
    std::vector<float> dashPattern;
    std::optional<int> alignment;
    std::vector<float> compoundLine;
    std::optional<Payload> customStartCap, customEndCap; // customLineCap payloads
};

// Every field of a string format; the short stringFormat() writes the first three.
struct PlusStringFormat {
    std::uint32_t flags = 0;
    int alignment = 0;
    int lineAlign = 0;
    float firstTabOffset = 0;
    int hotkeyPrefix = 0; // 0 none, 1 show, 2 hide
    float leadingMargin = 0, trailingMargin = 0;
    float tracking = 1;
    int trimming = 0;
    std::vector<float> tabStops;
    std::vector<std::pair<int, int>> ranges;
};

// Writes EMF+ records into an EmfWriter's comments, the way GDI+ records them: each record is a
// type, a flags word, the sizes and its data. Like EmfWriter it checks nothing.
class PlusWriter {
public:
    explicit PlusWriter(EmfWriter& emf) : emf_(emf) {}

    // Any record; the data is padded to 4 bytes. flush() ends the current comment.
    void record(std::uint16_t type, std::uint16_t flags, const Payload& data = Payload());
    // Bytes added to the comment as they are, for records broken on purpose.
    void raw(const QByteArray& bytes) { emf_.appendPlus(bytes); }
    void flush() { emf_.flushPlus(); }

    void header(bool dual = true, std::uint32_t dpiX = 96, std::uint32_t dpiY = 96);
    void endOfFile() { record(0x4002, 0); }
    void getDc() { record(0x4004, 0); }

    // An object defined in one record.
    void object(int type, int id, const Payload& data);
    // An object split into pieces of pieceSize bytes, each in a record of its own comment with
    // the continuation bit and the total size, as GDI+ splits objects over 64 KiB. The last piece
    // carries the bit too unless lastWithoutBit.
    void continuedObject(int type, int id, const Payload& data, int pieceSize, bool lastWithoutBit = false);

    void clear(std::uint32_t argb);
    void fillRects(PlusBrush brush, const std::vector<PlusRect>& rects, bool compressed = false);
    void drawRects(int penId, const std::vector<PlusRect>& rects, bool compressed = false);
    void fillPolygon(PlusBrush brush, const std::vector<PlusPoint>& points, PlusPoints form = PlusPoints::Float);
    void drawLines(int penId, const std::vector<PlusPoint>& points, bool closed = false,
                   PlusPoints form = PlusPoints::Float);
    void drawBeziers(int penId, const std::vector<PlusPoint>& points, PlusPoints form = PlusPoints::Float);
    void fillEllipse(PlusBrush brush, PlusRect rect, bool compressed = false);
    void drawEllipse(int penId, PlusRect rect, bool compressed = false);
    void fillPie(PlusBrush brush, float startAngle, float sweepAngle, PlusRect rect, bool compressed = false);
    void drawPie(int penId, float startAngle, float sweepAngle, PlusRect rect, bool compressed = false);
    void drawArc(int penId, float startAngle, float sweepAngle, PlusRect rect, bool compressed = false);
    void fillPath(int pathId, PlusBrush brush);
    void drawPath(int pathId, int penId);
    void fillRegion(int regionId, PlusBrush brush);
    void fillClosedCurve(PlusBrush brush, float tension, const std::vector<PlusPoint>& points, bool winding = false,
                         PlusPoints form = PlusPoints::Float);
    void drawClosedCurve(int penId, float tension, const std::vector<PlusPoint>& points,
                         PlusPoints form = PlusPoints::Float);
    void drawCurve(int penId, float tension, int offset, int segments, const std::vector<PlusPoint>& points,
                   PlusPoints form = PlusPoints::Float);
    void drawImage(int imageId, PlusRect src, PlusRect dest, int attributesId = -1, int srcUnit = 2);
    void drawImagePoints(int imageId, PlusRect src, const std::vector<PlusPoint>& dest, int attributesId = -1,
                         int srcUnit = 2, PlusPoints form = PlusPoints::Float);
    void drawString(int fontId, PlusBrush brush, PlusRect layout, const QString& text, int formatId = -1);
    void drawDriverString(int fontId, PlusBrush brush, const std::vector<std::uint16_t>& glyphs,
                          const std::vector<PlusPoint>& positions, std::uint32_t options = 1,
                          const std::optional<PlusMatrix>& transform = std::nullopt);

    void save(std::uint32_t stackIndex) { stack(0x4025, stackIndex); }
    void restore(std::uint32_t stackIndex) { stack(0x4026, stackIndex); }
    void beginContainer(int pageUnit, PlusRect dest, PlusRect src, std::uint32_t stackIndex);
    void beginContainerNoParams(std::uint32_t stackIndex) { stack(0x4028, stackIndex); }
    void endContainer(std::uint32_t stackIndex) { stack(0x4029, stackIndex); }
    void setWorldTransform(const PlusMatrix& m);
    void resetWorldTransform() { record(0x402B, 0); }
    void multiplyWorldTransform(const PlusMatrix& m, bool postMultiply = false);
    void translateWorldTransform(float dx, float dy, bool postMultiply = false);
    void scaleWorldTransform(float sx, float sy, bool postMultiply = false);
    void rotateWorldTransform(float angle, bool postMultiply = false);
    void setPageTransform(int unit, float scale);
    void resetClip() { record(0x4031, 0); }
    void setClipRect(int combineMode, PlusRect rect);
    void setClipPath(int combineMode, int pathId) { record(0x4033, std::uint16_t((combineMode << 8) | pathId)); }
    void setClipRegion(int combineMode, int regionId) { record(0x4034, std::uint16_t((combineMode << 8) | regionId)); }
    void offsetClip(float dx, float dy);
    // The property records, whose value is their flags word (SetAntiAliasMode: smoothing << 1 | on).
    void property(std::uint16_t type, std::uint16_t value) { record(type, value); }
    void setRenderingOrigin(int x, int y);

    // Object payloads.
    static Payload solidBrush(std::uint32_t argb);
    static Payload hatchBrush(int style, std::uint32_t fore, std::uint32_t back);
    static Payload linearGradientBrush(PlusRect rect, std::uint32_t start, std::uint32_t end, const PlusGradient& g = {});
    // A path gradient with a boundary of points, or of a path object when boundaryPath is given
    // (the kPath flag is then set); focus scales are written with flag 0x40.
    static Payload pathGradientBrush(std::uint32_t center, PlusPoint centerPoint,
                                     const std::vector<std::uint32_t>& surrounding,
                                     const std::vector<PlusPoint>& boundary, const PlusGradient& g = {},
                                     const std::optional<Payload>& boundaryPath = std::nullopt,
                                     std::optional<PlusPoint> focusScales = std::nullopt);
    static Payload textureBrush(const Payload& image, int wrapMode = 0, const std::optional<PlusMatrix>& transform = {});

    static Payload pen(float width, const Payload& brush, const PlusPenStyle& style = {});
    static Payload arrowCap(float width, float height, bool filled, float middleInset = 0);
    static Payload pathCap(const std::optional<Payload>& fillPath, const std::optional<Payload>& linePath,
                           float baseInset = 0);

    // A path; runLength writes the types as (run, type) words, one run per stretch of equal types.
    static Payload path(const std::vector<PlusPoint>& points, const std::vector<std::uint8_t>& types,
                        PlusPoints form = PlusPoints::Float, bool runLength = false);
    // Region nodes, and the region object around its root.
    static Payload regionRect(PlusRect rect);
    static Payload regionPath(const Payload& pathObject);
    static Payload regionEmpty();
    static Payload regionInfinite();
    static Payload regionCombine(int type, const Payload& left, const Payload& right); // 1 and .. 5 complement
    static Payload region(const Payload& root, int nodeCount = 0);

    static Payload pixelBitmap(int width, int height, int stride, std::uint32_t pixelFormat, const QByteArray& pixels,
                               const std::vector<std::uint32_t>& palette = {});
    static Payload compressedBitmap(int width, int height, const QByteArray& fileBytes);
    static Payload metafileImage(int type, const QByteArray& fileBytes);
    static Payload font(float emSize, int unit, int style, const QString& family);
    static Payload stringFormat(std::uint32_t flags = 0, int alignment = 0, int lineAlign = 0,
                                const std::vector<float>& tabStops = {},
                                const std::vector<std::pair<int, int>>& ranges = {});
    static Payload stringFormat(const PlusStringFormat& format);
    static Payload imageAttributes(int wrapMode = 0, std::uint32_t clampColor = 0, int objectClamp = 0);

private:
    void stack(std::uint16_t type, std::uint32_t stackIndex);
    void points(std::uint16_t type, std::uint16_t flags, const Payload& head, const std::vector<PlusPoint>& pts,
                PlusPoints form);

    EmfWriter& emf_;
};

// Appends points in a stored form (no count).
void writePoints(Payload& p, const std::vector<PlusPoint>& points, PlusPoints form);
// The C or P flag bit a point form takes.
std::uint16_t pointFlags(PlusPoints form);

} // namespace emfwriter
