/*
 * Gives the printable name of an EMF+ record type. The names stand in the order of the type
 * values, without gaps, and are found by plain indexing. A type outside the known range gets a
 * fixed name instead, so callers can pass whatever a file holds.
 */
#include "metafile/plus/PlusRecordType.h"

#include <array>

namespace emf::plus {

namespace {

// The position is the meaning: a name put in, left out or moved shifts the names of the types
// after it. The size comes from the first and last type, so a name too many doesn't compile, but
// one too few does and leaves an empty name at the end.
constexpr std::array<std::string_view, kLastPlusRecordType - kFirstPlusRecordType + 1> kNames = {
    "EmfPlusHeader",
    "EmfPlusEndOfFile",
    "EmfPlusComment",
    "EmfPlusGetDC",
    "EmfPlusMultiFormatStart",
    "EmfPlusMultiFormatSection",
    "EmfPlusMultiFormatEnd",
    "EmfPlusObject",
    "EmfPlusClear",
    "EmfPlusFillRects",
    "EmfPlusDrawRects",
    "EmfPlusFillPolygon",
    "EmfPlusDrawLines",
    "EmfPlusFillEllipse",
    "EmfPlusDrawEllipse",
    "EmfPlusFillPie",
    "EmfPlusDrawPie",
    "EmfPlusDrawArc",
    "EmfPlusFillRegion",
    "EmfPlusFillPath",
    "EmfPlusDrawPath",
    "EmfPlusFillClosedCurve",
    "EmfPlusDrawClosedCurve",
    "EmfPlusDrawCurve",
    "EmfPlusDrawBeziers",
    "EmfPlusDrawImage",
    "EmfPlusDrawImagePoints",
    "EmfPlusDrawString",
    "EmfPlusSetRenderingOrigin",
    "EmfPlusSetAntiAliasMode",
    "EmfPlusSetTextRenderingHint",
    "EmfPlusSetTextContrast",
    "EmfPlusSetInterpolationMode",
    "EmfPlusSetPixelOffsetMode",
    "EmfPlusSetCompositingMode",
    "EmfPlusSetCompositingQuality",
    "EmfPlusSave",
    "EmfPlusRestore",
    "EmfPlusBeginContainer",
    "EmfPlusBeginContainerNoParams",
    "EmfPlusEndContainer",
    "EmfPlusSetWorldTransform",
    "EmfPlusResetWorldTransform",
    "EmfPlusMultiplyWorldTransform",
    "EmfPlusTranslateWorldTransform",
    "EmfPlusScaleWorldTransform",
    "EmfPlusRotateWorldTransform",
    "EmfPlusSetPageTransform",
    "EmfPlusResetClip",
    "EmfPlusSetClipRect",
    "EmfPlusSetClipPath",
    "EmfPlusSetClipRegion",
    "EmfPlusOffsetClip",
    "EmfPlusDrawDriverString",
    "EmfPlusStrokeFillPath",
    "EmfPlusSerializableObject",
    "EmfPlusSetTSGraphics",
    "EmfPlusSetTSClip",
};

} // namespace

std::string_view plusRecordName(std::uint16_t type)
{
    // The range test must come before the subtraction, which would otherwise give an index outside
    // the table. The first type gives index 0, EmfPlusHeader, and the type seven above it
    // EmfPlusObject.
    if (type < kFirstPlusRecordType || type > kLastPlusRecordType)
        return "EmfPlusUnknown";
    return kNames[type - kFirstPlusRecordType];
}

} // namespace emf::plus
