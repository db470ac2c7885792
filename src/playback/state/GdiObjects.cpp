/*
 * Turns a stock object index into a ready-made pen, brush, font or palette. The small make
 * functions each fill a fresh shared object, and the lookup keeps the results in function statics,
 * so the set is built on the first call and later calls run only the switch. Callers asking for
 * the same index share one object, so a change made through one reference would show in all of
 * them. An index with no case yields std::monostate, which callers have to tell apart from a real
 * object.
 */
#include "playback/state/GdiObjects.h"

namespace emf {

namespace {

PenRef makePen(std::uint32_t style, ColorRef color)
{
    auto pen = std::make_shared<LogPen>();
    pen->style = style;
    // Width 0 is GDI's cosmetic width: a line one device pixel wide whatever the transform.
    pen->width = 0;
    pen->color = color;
    return pen;
}

BrushRef makeBrush(std::uint32_t style, ColorRef color)
{
    auto brush = std::make_shared<BrushObject>();
    brush->log.style = style;
    brush->log.color = color;
    return brush;
}

// In GDI a positive height is that of the character cell and a negative one that of the characters
// without internal leading, so the sign passed here matters as much as the size.
FontRef makeFont(const char16_t* face, std::int32_t height, std::int32_t weight, std::uint8_t pitchAndFamily)
{
    auto font = std::make_shared<FontObject>();
    font->log.faceName = face;
    font->log.height = height;
    font->log.weight = weight;
    font->log.pitchAndFamily = pitchAndFamily;
    return font;
}

constexpr ColorRef rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return ColorRef{r, g, b, 0}; }

// The default palette: the twenty static colours of the system palette.
PaletteRef makeDefaultPalette()
{
    auto palette = std::make_shared<PaletteObject>();
    // A palette index selects an entry by position, so the order counts: index 13 gives {255, 0,
    // 0} and index 19 gives white.
    palette->entries = {{0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
                        {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
                        {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
                        {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
                        {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};
    return palette;
}

} // namespace

namespace stock {

GdiObject object(std::uint32_t index)
{
    // Built once: the stock objects never change.
    static const PenRef whitePen = makePen(pen::kSolid, rgb(255, 255, 255));
    static const PenRef blackPen = makePen(pen::kSolid, rgb(0, 0, 0));
    // The null style draws nothing, so the colour is only a filler.
    static const PenRef nullPen = makePen(pen::kNull, rgb(0, 0, 0));
    static const BrushRef whiteBrush = makeBrush(brush::kSolid, rgb(255, 255, 255));
    static const BrushRef ltGrayBrush = makeBrush(brush::kSolid, rgb(192, 192, 192));
    static const BrushRef grayBrush = makeBrush(brush::kSolid, rgb(128, 128, 128));
    static const BrushRef dkGrayBrush = makeBrush(brush::kSolid, rgb(64, 64, 64));
    static const BrushRef blackBrush = makeBrush(brush::kSolid, rgb(0, 0, 0));
    static const BrushRef nullBrush = makeBrush(brush::kNull, rgb(0, 0, 0));
    static const FontRef systemFont = makeFont(u"System", 16, 700, 0x22);
    static const FontRef fixedFont = makeFont(u"Courier New", 12, 400, 0x31);
    static const FontRef varFont = makeFont(u"MS Sans Serif", 12, 400, 0x22);
    static const FontRef guiFont = makeFont(u"MS Shell Dlg", -11, 400, 0x22);
    static const PaletteRef defaultPalette = makeDefaultPalette();
    // No record sets the DC pen and brush colours: they keep their defaults.
    static const PenRef dcPen = makePen(pen::kSolid, rgb(0, 0, 0));
    static const BrushRef dcBrush = makeBrush(brush::kSolid, rgb(255, 255, 255));

    switch (index) {
    case kWhiteBrush: return whiteBrush;
    case kLtGrayBrush: return ltGrayBrush;
    case kGrayBrush: return grayBrush;
    case kDkGrayBrush: return dkGrayBrush;
    case kBlackBrush: return blackBrush;
    case kNullBrush: return nullBrush;
    case kWhitePen: return whitePen;
    case kBlackPen: return blackPen;
    case kNullPen: return nullPen;
    // Indexes that share a case share one object, so the object does not tell which index asked
    // for it.
    case kOemFixedFont:
    case kAnsiFixedFont:
    case kSystemFixedFont: return fixedFont;
    case kAnsiVarFont: return varFont;
    case kSystemFont:
    case kDeviceDefaultFont: return systemFont;
    case kDefaultGuiFont: return guiFont;
    case kDefaultPalette: return defaultPalette;
    case kDcPen: return dcPen;
    case kDcBrush: return dcBrush;
    default: return std::monostate{};
    }
}

} // namespace stock

} // namespace emf
