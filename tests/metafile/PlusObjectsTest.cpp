// The EMF+ object readers on objects the writer makes: every brush, pen option, path form,
// region node, image kind, font, string format, image attributes and custom line cap, each of
// which refuses every cut of its bytes.

#include "PlusFixtures.h"
#include "metafile/plus/Objects.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace emf::plus;
using emfwriter::Payload;
using emfwriter::PlusPoints;
using emfwriter::PlusWriter;
namespace kind = emfwriter::plusobject;

// Gives the object as a T, or null when reading failed or gave another kind. The pointer leads
// into the optional, so it must not outlive it.
template <typename T> const T* as(const std::optional<PlusObject>& object)
{
    return object ? std::get_if<T>(&*object) : nullptr;
}

// The second step, for a brush that is itself a variant. Null passes through, so it can wrap
// as<Brush>() directly, and it also takes the address of a pen's brush.
template <typename T, typename Brushlike> const T* brushAs(const Brushlike* brush)
{
    return brush ? std::get_if<T>(brush) : nullptr;
}

// One type per point. The last carries the close flag on top of the line type, so the square
// closes without a fifth point.
const std::vector<emfwriter::PlusPoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<std::uint8_t> kSquareTypes = {pathpoint::kStart, pathpoint::kLine, pathpoint::kLine,
                                               pathpoint::kLine | pathpoint::kCloseSubpath};

// The same square in a chosen coordinate form and with plain or run-length types, so that one
// check, isSquare, serves the different encodings.
Payload squarePath(PlusPoints form = PlusPoints::Float, bool runLength = false)
{
    return PlusWriter::path(kSquare, kSquareTypes, form, runLength);
}

// Samples the path: both counts, the corner opposite the start, and the first and last types. The
// sizes are tested before the elements are touched, so a short path gives false.
bool isSquare(const Path& path)
{
    return path.points.size() == 4 && path.points[2] == PointF{10, 10} && path.types.size() == 4
           && path.types[0] == pathpoint::kStart && path.types[3] == (pathpoint::kLine | pathpoint::kCloseSubpath);
}

// A 2 x 2 bitmap of 24-bit pixels, rows padded to 8 bytes.
Payload smallBitmap() { return PlusWriter::pixelBitmap(2, 2, 8, 0x00021808, QByteArray(16, '\x40')); }

// Flag 0x02 announces the transform and 0x04 the preset colours. Flags and filled fields must
// agree, and there is one colour for each position.
emfwriter::PlusGradient presetGradient()
{
    emfwriter::PlusGradient g;
    g.flags = 0x02 | 0x04;
    g.transform = {2, 0, 0, 1, 5, 0};
    g.blendPositions = {0, 0.5f, 1};
    g.presetColors = {0xFF000000, 0xFF808080, 0xFFFFFFFF};
    return g;
}

// The caller's flags choose the blend: 0x08 horizontal, 0x10 vertical, or both, each with these
// same positions and factors.
emfwriter::PlusGradient factorGradient(std::uint32_t flags)
{
    emfwriter::PlusGradient g;
    g.flags = flags;
    g.blendPositions = {0, 1};
    g.blendValues = {0.25f, 0.75f};
    return g;
}

// Sets values that can be told from a plain pen's, such as a miter limit of 4 where the plain pen
// reads back 10. The start cap is both a named kind and a custom cap, and the pen check expects
// both to survive.
emfwriter::PlusPenStyle everyPenOption()
{
    emfwriter::PlusPenStyle s;
    s.unit = 2;
    s.transform = emfwriter::PlusMatrix{1, 0, 0, 3, 0, 0};
    s.startCap = 2;
    // 0xFF is the code that reads back as LineCap::Custom.
    s.endCap = 0xFF;
    s.join = 1;
    s.miterLimit = 4;
    s.lineStyle = 5;
    s.dashedLineCap = 2;
    s.dashOffset = 1.5f;
    s.dashPattern = {3, 1, 1, 1};
    s.alignment = 1;
    s.compoundLine = {0, 0.25f, 0.75f, 1};
    s.customStartCap = PlusWriter::arrowCap(3, 4, true, 1);
    s.customEndCap = PlusWriter::pathCap(squarePath(), squarePath(PlusPoints::Integer), 0.5f);
    return s;
}

// One object's bytes with the object type to read them as. The check receives the reader's result
// even when that is empty, so it must test for null before looking at fields.
struct ObjectCase {
    const char* name;
    int type;
    Payload payload;
    std::function<bool(const std::optional<PlusObject>&)> check;
    bool everyCutRefused = true; // false where the last field runs to the end (compressed images)
};

// The expected values repeat the writer's arguments, so change both together. Most cases leave
// everyCutRefused at true; set it to false only for an object whose shorter form is still valid.
std::vector<ObjectCase> objectCases()
{
    return {
        {"solid brush", kind::kBrush, PlusWriter::solidBrush(0x80123456),
         [](const auto& o) {
             const auto* b = brushAs<SolidBrush>(as<Brush>(o));
             // The colour is ARGB: 0x80123456 splits into alpha 80, red 12, green 34 and blue 56.
             return b && b->color.alpha() == 0x80 && b->color.red() == 0x12 && b->color.blue() == 0x56;
         }},
        {"hatch brush", kind::kBrush, PlusWriter::hatchBrush(5, 0xFF000000, 0xFFFFFFFF),
         [](const auto& o) {
             const auto* b = brushAs<HatchBrush>(as<Brush>(o));
             return b && b->style == 5 && b->backColor.value == 0xFFFFFFFF;
         }},
        {"texture brush", kind::kBrush, PlusWriter::textureBrush(smallBitmap(), 3, emfwriter::PlusMatrix{1, 0, 0, 1, 4, 4}),
         [](const auto& o) {
             const auto* b = brushAs<TextureBrush>(as<Brush>(o));
             // The brush's image is a variant too and needs its own get_if, guarded in case the
             // brush was not a texture.
             const auto* bitmap = b ? std::get_if<Bitmap>(&b->image) : nullptr;
             return b && b->wrapMode == 3 && b->transform && b->transform->dx == 4 && bitmap && bitmap->width == 2;
         }},
        {"linear gradient with preset colours", kind::kBrush,
         PlusWriter::linearGradientBrush({0, 0, 100, 10}, 0xFF0000FF, 0xFFFF0000, presetGradient()),
         [](const auto& o) {
             const auto* b = brushAs<LinearGradientBrush>(as<Brush>(o));
             // With preset colours there must be no blend factors; the next case checks the
             // reverse.
             return b && b->rect.width == 100 && b->endColor.value == 0xFFFF0000 && b->transform && b->transform->m11 == 2
                    && b->presetColors && b->presetColors->colors[1].value == 0xFF808080 && !b->blendHorizontal;
         }},
        {"linear gradient with both blends", kind::kBrush,
         PlusWriter::linearGradientBrush({0, 0, 100, 10}, 0xFF0000FF, 0xFFFF0000, factorGradient(0x08 | 0x10)),
         [](const auto& o) {
             const auto* b = brushAs<LinearGradientBrush>(as<Brush>(o));
             // Both blends were written from one table, so factors[1] is the 0.75 of
             // factorGradient.
             return b && b->blendHorizontal && b->blendVertical && b->blendVertical->factors[1] == 0.75f && !b->presetColors;
         }},
        {"path gradient over points", kind::kBrush,
         PlusWriter::pathGradientBrush(0xFFFFFFFF, {5, 5}, {0xFF000000, 0xFF0000FF}, kSquare, factorGradient(0x08),
                                       std::nullopt, emfwriter::PlusPoint{0.5f, 0.25f}),
         [](const auto& o) {
             const auto* b = brushAs<PathGradientBrush>(as<Brush>(o));
             // Two surrounding colours go with four boundary points: the counts need not match. A
             // boundary made of points must leave boundaryPath empty.
             return b && b->center == PointF{5, 5} && b->surroundingColors.size() == 2 && b->boundaryPoints.size() == 4
                    && !b->boundaryPath && b->blend && b->focusScales && b->focusScales->y == 0.25f;
         }},
        {"path gradient over a path", kind::kBrush,
         PlusWriter::pathGradientBrush(0xFFFFFFFF, {5, 5}, {0xFF000000}, {}, presetGradient(), squarePath()),
         [](const auto& o) {
             const auto* b = brushAs<PathGradientBrush>(as<Brush>(o));
             // No points are passed here, so the outline has to come from the path.
             return b && b->boundaryPath && isSquare(*b->boundaryPath) && b->transform && b->presetColors;
         }},
        {"plain pen", kind::kPen, PlusWriter::pen(2.5f, PlusWriter::solidBrush(0xFF00FF00)),
         [](const auto& o) {
             const auto* p = as<Pen>(o);
             // No style was passed, so these are the values a pen has by default.
             return p && p->width == 2.5f && p->lineStyle == LineStyle::Solid && p->miterLimit == 10
                    && brushAs<SolidBrush>(&p->brush) && !p->customStartCap;
         }},
        {"pen with every option", kind::kPen, PlusWriter::pen(3, PlusWriter::hatchBrush(1, 0, 0), everyPenOption()),
         [](const auto& o) {
             const auto* p = as<Pen>(o);
             if (!p)
                 return false;
             // A custom cap is an optional holding a variant: first see that it is there, then
             // which kind it is.
             const auto* arrow = p->customStartCap ? std::get_if<ArrowLineCap>(&*p->customStartCap) : nullptr;
             const auto* cap = p->customEndCap ? std::get_if<PathLineCap>(&*p->customEndCap) : nullptr;
             // The path cap's fill path was written with float points and its line path with
             // integer ones, so isSquare on both covers two encodings inside one pen.
             return p->unit == Unit::Pixel && p->transform && p->transform->m22 == 3 && p->startCap == LineCap::Round
                    && p->endCap == LineCap::Custom && p->join == LineJoin::Bevel && p->miterLimit == 4
                    && p->lineStyle == LineStyle::Custom && p->dashedLineCap == 2 && p->dashOffset == 1.5f
                    && p->dashPattern == std::vector<float>{3, 1, 1, 1} && p->alignment == PenAlignment::Inset
                    && p->compoundLine.size() == 4 && arrow && arrow->height == 4 && arrow->filled
                    && arrow->middleInset == 1 && cap && cap->baseInset == 0.5f && cap->fillPath
                    && isSquare(*cap->fillPath) && cap->linePath && isSquare(*cap->linePath)
                    && brushAs<HatchBrush>(&p->brush);
         }},
        {"float path", kind::kPath, squarePath(), [](const auto& o) { return as<Path>(o) && isSquare(*as<Path>(o)); }},
        {"integer path", kind::kPath, squarePath(PlusPoints::Integer),
         [](const auto& o) { return as<Path>(o) && isSquare(*as<Path>(o)); }},
        {"run-length path types", kind::kPath,
         // Points whose relative form and runs fill whole words: 4 points of 2 bytes, 2 runs.
         PlusWriter::path(kSquare, {0, 1, 1, 1}, PlusPoints::Relative, true),
         [](const auto& o) {
             const auto* p = as<Path>(o);
             // isSquare does not fit here, because these types leave out the close flag. points[3]
             // is the sum of all the relative steps, so an error in any one of them would move it.
             return p && p->points[3] == PointF{0, 10} && p->types == std::vector<std::uint8_t>{0, 1, 1, 1};
         }},
        {"region tree", kind::kRegion,
         PlusWriter::region(PlusWriter::regionCombine(
             4, PlusWriter::regionCombine(2, PlusWriter::regionRect({0, 0, 10, 10}), PlusWriter::regionPath(squarePath())),
             PlusWriter::regionCombine(1, PlusWriter::regionInfinite(), PlusWriter::regionEmpty()))),
         [](const auto& o) {
             const auto* r = as<Region>(o);
             // Three combining nodes and four leaves make 7. The size is checked before any child
             // is looked up.
             if (!r || r->nodes.size() != 7 || r->root().type != RegionNodeType::Exclude)
                 return false;
             // Children are indexes into the nodes list, not pointers. Combine code 4 reads back
             // as Exclude, 2 as Union and 1 as And, and the left and right operands must keep
             // their order, since Exclude is not symmetric.
             const RegionNode& unite = r->nodes[std::size_t(r->root().left)];
             const RegionNode& intersect = r->nodes[std::size_t(r->root().right)];
             return unite.type == RegionNodeType::Union && r->nodes[std::size_t(unite.left)].rect.width == 10
                    && isSquare(r->nodes[std::size_t(unite.right)].path) && intersect.type == RegionNodeType::And
                    && r->nodes[std::size_t(intersect.left)].type == RegionNodeType::Infinite
                    && r->nodes[std::size_t(intersect.right)].type == RegionNodeType::Empty;
         }},
        {"pixel bitmap", kind::kImage, smallBitmap(),
         [](const auto& o) {
             const auto* image = as<Image>(o);
             const auto* b = image ? std::get_if<Bitmap>(image) : nullptr;
             // Two pixels of 3 bytes make 6, padded to a stride of 8; two rows give 16 bytes. A
             // format without indexes has no palette.
             return b && b->dataType == BitmapDataType::Pixel && b->stride == 8 && b->data.size() == 16 && !b->palette;
         }},
        {"indexed bitmap", kind::kImage,
         PlusWriter::pixelBitmap(3, 2, 4, 0x00030803, QByteArray(8, '\x01'), {0xFF000000, 0xFFFF0000}),
         [](const auto& o) {
             const auto* image = as<Image>(o);
             const auto* b = image ? std::get_if<Bitmap>(image) : nullptr;
             // Three one-byte pixels padded to a stride of 4, times two rows, give 8 bytes. The
             // palette comes before them, so a wrong palette length would shift the pixel data.
             return b && b->palette && b->palette->entries[1].value == 0xFFFF0000 && b->data.size() == 8;
         }},
        {"compressed bitmap", kind::kImage, PlusWriter::compressedBitmap(4, 4, QByteArray("\x89PNG\r\n\x1a\n-rest", 13)),
         [](const auto& o) {
             const auto* image = as<Image>(o);
             const auto* b = image ? std::get_if<Bitmap>(image) : nullptr;
             // The 8-byte PNG signature and "-rest" make 13 bytes. Nothing records the length of
             // compressed data, so a cut inside it still reads as a shorter image and this case
             // opts out of the cut test.
             return b && b->dataType == BitmapDataType::Compressed && b->data.size() == 13
                    && b->data[1] == std::byte('P');
         },
         false},
        {"metafile", kind::kImage, PlusWriter::metafileImage(3, QByteArray(" EMF-bytes", 10)),
         [](const auto& o) {
             const auto* image = as<Image>(o);
             const auto* m = image ? std::get_if<MetafileImage>(image) : nullptr;
             // Unlike a compressed bitmap, a metafile carries its size, so this case keeps the cut
             // test.
             return m && m->type == MetafileType::Emf && m->data.size() == 10;
         }},
        // GDI+ gives a placeable WMF's size without its 24-byte placeable header.
        {"placeable wmf", kind::kImage,
         Payload().u32(0xDBC01002).u32(2).u32(2).u32(8).bytes(QByteArray(32, '\x07')),
         [](const auto& o) {
             const auto* image = as<Image>(o);
             const auto* m = image ? std::get_if<MetafileImage>(image) : nullptr;
             // The size word says 8, yet 32 bytes are expected: 24 for the placeable header plus
             // 8.
             return m && m->type == MetafileType::WmfPlaceable && m->data.size() == 32;
         },
         false}, // the header's bytes past the size are taken when they are there
        {"font", kind::kFont, PlusWriter::font(12.5f, 3, fontstyle::kBold | fontstyle::kItalic, QStringLiteral("Arial")),
         [](const auto& o) {
             const auto* f = as<Font>(o);
             // Bold and italic are separate bits, 1 and 2, which add up to 3.
             return f && f->emSize == 12.5f && f->sizeUnit == 3 && f->styleFlags == 3 && f->family == u"Arial";
         }},
        {"string format", kind::kStringFormat,
         PlusWriter::stringFormat(stringformat::kNoWrap, 1, 2, {36, 72}, {{0, 3}, {5, 2}}),
         [](const auto& o) {
             const auto* f = as<StringFormat>(o);
             // Tab stops and ranges are two lists of variable length in one object. Checking the
             // second range shows that the reader stepped over the first by the right amount.
             return f && f->flags == stringformat::kNoWrap && f->alignment == StringAlignment::Center
                    && f->lineAlign == StringAlignment::Far && f->tabStops == std::vector<float>{36, 72}
                    && f->ranges.size() == 2 && f->ranges[1].first == 5 && f->ranges[1].length == 2;
         }},
        {"image attributes", kind::kImageAttributes, PlusWriter::imageAttributes(4, 0xFF00FF00, 1),
         [](const auto& o) {
             const auto* a = as<ImageAttributes>(o);
             return a && a->wrapMode == 4 && a->clampColor.green() == 0xFF && a->objectClamp == 1;
         }},
        {"custom line cap", kind::kCustomLineCap, PlusWriter::arrowCap(5, 6, false),
         [](const auto& o) {
             const auto* cap = as<CustomLineCap>(o);
             const auto* arrow = cap ? std::get_if<ArrowLineCap>(cap) : nullptr;
             // Only the unfilled form is tested here; the pen with every option covers a filled
             // arrow.
             return arrow && arrow->width == 5 && !arrow->filled;
         }},
    };
}

// Each object must first read back correctly, then be refused at every shorter length, from 0
// bytes up to one less than its full size.
TEST(PlusObjectReaders, ReadEachObjectAndRefuseEveryCut)
{
    for (const ObjectCase& c : objectCases()) {
        // Adds the case's name to any failure below, which would otherwise show only a shared
        // line.
        SCOPED_TRACE(c.name);
        const auto object = plusfixtures::ownedObject(c.type, c.payload);
        EXPECT_TRUE(c.check(readObject(object.bytes())));
        if (!c.everyCutRefused)
            continue;
        // The cut copy is a temporary that lives until the end of the statement, long enough for
        // the view that bytes() gives. Do not keep that view in a variable.
        for (std::size_t cut = 0; cut < object.data.size(); ++cut)
            EXPECT_FALSE(readObject(object.cut(cut).bytes())) << "cut to " << cut << " bytes";
    }
}

// Kinds the reader does not know must give an empty result: brush type 9, image type 0, and object
// types 0 and 42.
TEST(PlusObjectReaders, RefuseUnknownKinds)
{
    // The first word is the same version word as in the placeable WMF case, which reads well, so
    // the refusal comes from what follows it.
    const Payload unknownBrush = Payload().u32(0xDBC01002).u32(9).u32(0);
    EXPECT_FALSE(readObject(plusfixtures::ownedObject(kind::kBrush, unknownBrush).bytes()));
    const Payload unknownImage = Payload().u32(0xDBC01002).u32(0).u32(0);
    EXPECT_FALSE(readObject(plusfixtures::ownedObject(kind::kImage, unknownImage).bytes()));
    // The payload is a proper solid brush, so only the object type can be the reason for refusing
    // it.
    EXPECT_FALSE(readObject(plusfixtures::ownedObject(0, PlusWriter::solidBrush(0)).bytes()));
    EXPECT_FALSE(readObject(plusfixtures::ownedObject(42, PlusWriter::solidBrush(0)).bytes()));
}

} // namespace
