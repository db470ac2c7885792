// Every record type has its EMR_ name; anything else is EMR_UNKNOWN.

#include "metafile/RecordType.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

// Checks emf::recordName against a name built from each enumerator's own spelling, so no second
// list of names has to be kept. The table pairs a value with its stringized enumerator, and the
// test upper-cases that spelling behind "EMR_" and compares. The values it meets are gathered in a
// set, which the rest of the test leans on: the numbers expected to have no name must be absent
// from it, its size must equal the table's length, and its largest value must be
// emf::kLastRecordType.
struct Named {
    emf::RecordType type;
    const char* enumerator;
};

// Each enumerator with its spelling: the record's name is "EMR_" and the spelling in capitals.
#define RECORD(name) Named{emf::RecordType::name, #name}
// Kept by hand: a new enumerator needs its entry here. The size check at the end catches one
// listed twice, the largest-value check one missing at the end of the numbering.
const Named kAllTypes[] = {
    RECORD(Header), RECORD(PolyBezier), RECORD(Polygon), RECORD(Polyline), RECORD(PolyBezierTo),
    RECORD(PolylineTo), RECORD(PolyPolyline), RECORD(PolyPolygon), RECORD(SetWindowExtEx),
    RECORD(SetWindowOrgEx), RECORD(SetViewportExtEx), RECORD(SetViewportOrgEx), RECORD(SetBrushOrgEx),
    RECORD(Eof), RECORD(SetPixelV), RECORD(SetMapperFlags), RECORD(SetMapMode), RECORD(SetBkMode),
    RECORD(SetPolyFillMode), RECORD(SetRop2), RECORD(SetStretchBltMode), RECORD(SetTextAlign),
    RECORD(SetColorAdjustment), RECORD(SetTextColor), RECORD(SetBkColor), RECORD(OffsetClipRgn),
    RECORD(MoveToEx), RECORD(SetMetaRgn), RECORD(ExcludeClipRect), RECORD(IntersectClipRect),
    RECORD(ScaleViewportExtEx), RECORD(ScaleWindowExtEx), RECORD(SaveDc), RECORD(RestoreDc),
    RECORD(SetWorldTransform), RECORD(ModifyWorldTransform), RECORD(SelectObject), RECORD(CreatePen),
    RECORD(CreateBrushIndirect), RECORD(DeleteObject), RECORD(AngleArc), RECORD(Ellipse), RECORD(Rectangle),
    RECORD(RoundRect), RECORD(Arc), RECORD(Chord), RECORD(Pie), RECORD(SelectPalette), RECORD(CreatePalette),
    RECORD(SetPaletteEntries), RECORD(ResizePalette), RECORD(RealizePalette), RECORD(ExtFloodFill),
    RECORD(LineTo), RECORD(ArcTo), RECORD(PolyDraw), RECORD(SetArcDirection), RECORD(SetMiterLimit),
    RECORD(BeginPath), RECORD(EndPath), RECORD(CloseFigure), RECORD(FillPath), RECORD(StrokeAndFillPath),
    RECORD(StrokePath), RECORD(FlattenPath), RECORD(WidenPath), RECORD(SelectClipPath), RECORD(AbortPath),
    RECORD(Comment), RECORD(FillRgn), RECORD(FrameRgn), RECORD(InvertRgn), RECORD(PaintRgn),
    RECORD(ExtSelectClipRgn), RECORD(BitBlt), RECORD(StretchBlt), RECORD(MaskBlt), RECORD(PlgBlt),
    RECORD(SetDiBitsToDevice), RECORD(StretchDiBits), RECORD(ExtCreateFontIndirectW), RECORD(ExtTextOutA),
    RECORD(ExtTextOutW), RECORD(PolyBezier16), RECORD(Polygon16), RECORD(Polyline16), RECORD(PolyBezierTo16),
    RECORD(PolylineTo16), RECORD(PolyPolyline16), RECORD(PolyPolygon16), RECORD(PolyDraw16),
    RECORD(CreateMonoBrush), RECORD(CreateDibPatternBrushPt), RECORD(ExtCreatePen), RECORD(PolyTextOutA),
    RECORD(PolyTextOutW), RECORD(SetIcmMode), RECORD(CreateColorSpace), RECORD(SetColorSpace),
    RECORD(DeleteColorSpace), RECORD(GlsRecord), RECORD(GlsBoundedRecord), RECORD(PixelFormat),
    RECORD(DrawEscape), RECORD(ExtEscape), RECORD(SmallTextOut), RECORD(ForceUfiMapping), RECORD(NamedEscape),
    RECORD(ColorCorrectPalette), RECORD(SetIcmProfileA), RECORD(SetIcmProfileW), RECORD(AlphaBlend),
    RECORD(SetLayout), RECORD(TransparentBlt), RECORD(GradientFill), RECORD(SetLinkedUfis),
    RECORD(SetTextJustification), RECORD(ColorMatchToTargetW), RECORD(CreateColorSpaceW),
};
#undef RECORD

TEST(RecordNames, EveryTypeHasItsName)
{
    std::set<std::uint32_t> known;
    for (const Named& named : kAllTypes) {
        std::string expected = "EMR_";
        // PolyBezier16 becomes EMR_POLYBEZIER16, since toupper leaves digits alone. A negative
        // char is not a valid argument for toupper, hence the cast to unsigned char first.
        for (const char* p = named.enumerator; *p; ++p)
            expected.push_back(char(std::toupper(static_cast<unsigned char>(*p))));
        const auto value = static_cast<std::uint32_t>(named.type);
        EXPECT_EQ(emf::recordName(value), expected) << "type " << value;
        known.insert(value);
    }
    // The gaps in the numbering, and everything past the last type, have no name.
    for (std::uint32_t value : {0u, 69u, 107u, 117u, emf::kLastRecordType + 1, 0xFFFFFFFFu}) {
        // Guards the list above: once a gap gets an enumerator and a table entry, this fails and
        // says that the number no longer belongs among the nameless.
        EXPECT_FALSE(known.count(value));
        EXPECT_EQ(emf::recordName(value), "EMR_UNKNOWN") << "type " << value;
    }
    EXPECT_EQ(known.size(), std::size(kAllTypes));
    // A std::set is sorted, so its last element is the largest type. This ties kLastRecordType to
    // the table, and so makes kLastRecordType + 1 above a number past every listed type.
    EXPECT_EQ(*known.rbegin(), emf::kLastRecordType);
}

} // namespace
