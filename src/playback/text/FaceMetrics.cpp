/*
 * Measures a font in fractions of its em, so the figures hold at any size. The engine's pixel
 * figures fill the result first, then the font's own tables replace them group by group, wherever
 * a table is long enough and its values are usable. A group that fails its test keeps the earlier
 * figures, so a font with missing or short tables still gets a complete result.
 */
#include "playback/text/FaceMetrics.h"

#include <QByteArray>
#include <QRawFont>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace emf {

namespace {

// Big-endian fields of an sfnt table, nothing when the table is too short.
std::optional<int> u16At(const QByteArray& table, int offset)
{
    if (offset < 0 || offset + 2 > table.size())
        return std::nullopt;
    return (std::uint8_t(table[offset]) << 8) | std::uint8_t(table[offset + 1]);
}

std::optional<int> i16At(const QByteArray& table, int offset)
{
    const auto value = u16At(table, offset);
    if (!value)
        return std::nullopt;
    // Two's complement by hand: the bytes FF 38 read as 65336 and become -200.
    return *value >= 0x8000 ? *value - 0x10000 : *value;
}

} // namespace

FaceMetrics readFaceMetrics(const QRawFont& font)
{
    FaceMetrics m;
    // A size of zero or less would spoil the divisions below, so 1 takes its place.
    const double pixelSize = font.pixelSize() > 0 ? font.pixelSize() : 1.0;
    // The engine's own figures first, in case the tables are missing (Type 1 faces).
    m.ascent = font.ascent() / pixelSize;
    m.descent = font.descent() / pixelSize;
    m.averageCharWidth = font.averageCharWidth() / pixelSize;
    m.underlinePosition = font.underlinePosition() / pixelSize;
    m.underlineThickness = font.lineThickness() / pixelSize;
    m.strikeoutPosition = m.ascent / 3;
    m.strikeoutThickness = m.underlineThickness;
    m.lineSpacing = m.cellHeight() + font.leading() / pixelSize;

    const auto unitsPerEm = u16At(font.fontTable("head"), 18);
    // All later figures are divided by the em, so zero must not pass; 16 is the smallest em the
    // format allows.
    if (!unitsPerEm || *unitsPerEm < 16)
        return m;
    const double em = *unitsPerEm;

    const QByteArray hhea = font.fontTable("hhea");
    const auto hheaAscender = i16At(hhea, 4);
    const auto hheaDescender = i16At(hhea, 6);
    const auto lineGap = i16At(hhea, 8);

    const QByteArray os2 = font.fontTable("OS/2");
    const auto winAscent = u16At(os2, 74);
    const auto winDescent = u16At(os2, 76);
    if (winAscent && winDescent && *winAscent + *winDescent > 0) {
        m.ascent = *winAscent / em;
        m.descent = *winDescent / em;
    } else if (hheaAscender && hheaDescender && *hheaAscender - *hheaDescender > 0) {
        m.ascent = *hheaAscender / em;
        // hhea gives depths below the baseline as negative, descent is positive downwards: -434 of
        // 2048 units becomes 0.21.
        m.descent = -*hheaDescender / em;
    }
    m.lineSpacing = m.cellHeight();
    // A negative gap counts as zero. With 1854, -434 and 67 of 2048 units the spacing is 2355 /
    // 2048, about 1.15.
    if (hheaAscender && hheaDescender && lineGap && *hheaAscender - *hheaDescender > 0)
        m.lineSpacing = (*hheaAscender - *hheaDescender + std::max(0, *lineGap)) / em;
    if (const auto average = i16At(os2, 2); average && *average > 0)
        m.averageCharWidth = *average / em;
    const auto strikeSize = i16At(os2, 26);
    const auto strikePosition = i16At(os2, 28);
    if (strikeSize && strikePosition && *strikeSize > 0) {
        m.strikeoutThickness = *strikeSize / em;
        m.strikeoutPosition = *strikePosition / em;
    }

    const QByteArray post = font.fontTable("post");
    const auto underlinePosition = i16At(post, 8);
    const auto underlineThickness = i16At(post, 10);
    if (underlinePosition && underlineThickness && *underlineThickness > 0) {
        // The table measures upwards from the baseline, the result downwards, hence the sign.
        m.underlinePosition = -*underlinePosition / em;
        m.underlineThickness = *underlineThickness / em;
    }
    return m;
}

} // namespace emf
