// The EMF+ reader on files the project's writer makes: the walk over the records inside and
// across comments, the header's dual flag, every point form, and the typed readers of the
// drawing, state, clip and property records, each of which refuses every cut of its record.

#include "PlusFixtures.h"
#include "metafile/plus/DrawingRecords.h"
#include "metafile/plus/StateRecords.h"
#include "metafile/plus/TextRecords.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace emf::plus;
using emfwriter::PlusBrush;
using emfwriter::PlusPoints;
using emfwriter::PlusWriter;
using plusfixtures::onePlusRecord;
using plusfixtures::plusPage;
using plusfixtures::plusRecordsOf;

// The page holds three EMF+ comments, parted first by a foreign comment and then by a GDI record.
// The walk must hand out the EMF+ records in file order, as if those two were not there, while
// still telling which comment each one came from.
TEST(PlusWalk, FindsRecordsInsideAndAcrossCommentsAndSkipsOtherComments)
{
    emfwriter::EmfWriter emf;
    PlusWriter plus(emf);
    plus.header(false);
    plus.clear(0xFFFFFFFF);
    // Closing the comment here keeps Header and Clear together in a carrier of their own. The Save
    // written further down then has to land in a new one.
    plus.flush();
    emf.record(70, emfwriter::Payload().u32(8).u32(0x43494447).u32(0)); // a public comment
    plus.save(1);
    emf.rectangle(0, 0, 10, 10); // a GDI record ends the comment too
    plus.restore(1);
    plus.endOfFile();
    // The file's bytes stay in a local because the callback below compares them with what the walk
    // reports at each offset.
    const auto bytes = fixtures::toBytes(emf.finish());
    const auto page = emf::Metafile::fromBytes(fixtures::view(bytes));
    ASSERT_TRUE(page);

    // Both vectors grow by one entry per record, so the same index in each names the same record.
    std::vector<PlusRecordType> kinds;
    std::vector<std::size_t> carriers;
    forEachPlusRecord(*page, [&](const emf::Record& carrier, const PlusRecord& r) {
        kinds.push_back(r.kind());
        carriers.push_back(carrier.offset);
        // The offset names the record's own header inside the file.
        std::uint16_t type = 0;
        // The type is the first two bytes of a record header. It is copied out rather than read
        // through a cast pointer, since nothing promises that data() plus the offset is aligned
        // for a 16-bit read.
        std::memcpy(&type, bytes.data() + r.offset, 2);
        EXPECT_EQ(type, r.type);
    });
    using T = PlusRecordType;
    EXPECT_EQ(kinds, (std::vector{T::Header, T::Clear, T::Save, T::Restore, T::EndOfFile}));
    // Carriers run A, A, B, C, C: Header and Clear share the first comment, Save sits alone in the
    // second, Restore and EndOfFile share the third.
    EXPECT_EQ(carriers[0], carriers[1]);
    EXPECT_NE(carriers[1], carriers[2]);
    EXPECT_NE(carriers[2], carriers[3]);
    EXPECT_EQ(carriers[3], carriers[4]);
}

// Pages whose writer callback adds nothing are enough here, because the answer depends on the
// header record alone. The four files cover both values of the flag and both ways of having no
// header.
TEST(PlusWalk, TellsDualFilesFromEmfPlusOnlyOnesAndPlainOnes)
{
    const auto dual = plusPage([](PlusWriter&) {}, true);
    const auto only = plusPage([](PlusWriter&) {}, false);
    // Both results are dereferenced below, so a missing header has to end the test here.
    ASSERT_TRUE(findPlusHeader(*dual) && findPlusHeader(*only));
    EXPECT_TRUE(findPlusHeader(*dual)->dual);
    EXPECT_FALSE(findPlusHeader(*only)->dual);
    EXPECT_EQ(findPlusHeader(*dual)->logicalDpiX, 96u);

    emfwriter::EmfWriter plain;
    plain.rectangle(0, 0, 10, 10);
    const auto bytes = fixtures::toBytes(plain.finish());
    EXPECT_FALSE(findPlusHeader(*emf::Metafile::fromBytes(fixtures::view(bytes))));

    // EMF+ records that do not open with a header say nothing about the file.
    emfwriter::EmfWriter headless;
    // The writer is a temporary, so it is destroyed at the end of this statement, before finish()
    // builds the file from the same EmfWriter.
    PlusWriter(headless).clear(0);
    const auto headlessBytes = fixtures::toBytes(headless.finish());
    EXPECT_FALSE(findPlusHeader(*emf::Metafile::fromBytes(fixtures::view(headlessBytes))));
}

// An inner size that lies costs one record, while an outer size that lies costs the rest of its
// comment. The walk steps by Size, so a bad DataSize inside a sound Size leaves the next header
// reachable. A Size past the comment leaves no next position to step to.
TEST(PlusWalk, SkipsARecordWhoseDataOverrunsItAndStopsAtASizePastTheComment)
{
    const auto page = plusPage([](PlusWriter& plus) {
        plus.save(1);
        // DataSize 8 in a 16-byte record: skipped, the next record is still found.
        plus.raw(emfwriter::Payload().u16(0x4026).u16(0).u32(16).u32(8).u32(7).data());
        // The record before this one has a 12-byte header and 4 bytes of data, which makes its
        // Size of 16 right. Its DataSize of 8 would reach 4 bytes into this Restore.
        plus.restore(2);
        // A size that runs past the comment: nothing after it can be found.
        plus.raw(emfwriter::Payload().u16(0x4025).u16(0).u32(400).u32(4).u32(3).data());
        plus.restore(3);
        // Ending the comment limits the damage: the 400-byte claim spoils only the comment it
        // stands in, so the record with index 3 is lost and the one with index 4 is found.
        plus.flush();
        plus.restore(4); // the next comment starts afresh
    });
    std::vector<std::uint32_t> indexes;
    // Save and Restore carry the same single stack index, so one reader serves both. The malformed
    // records hold 7 and 3 as their data, so letting either through would put an extra number in
    // the list.
    for (const PlusRecord& r : plusRecordsOf(*page))
        if (r.kind() != PlusRecordType::Header)
            indexes.push_back(readStackRecord(r)->stackIndex);
    // Index 7 is missing because its record was skipped, and 3 because both the oversized record
    // and the Restore after it lie beyond the point where the walk stops.
    EXPECT_EQ(indexes, (std::vector<std::uint32_t>{1, 2, 4}));
}

// The coordinates are whole numbers that fit 16 bits, so the integer and relative forms lose
// nothing and exact equality with the float form is fair. The steps between points are (63, -63),
// (927, 0), (-4000, 5043) and (-1, -63), which puts both relative widths and both signs into one
// list.
TEST(PlusPoints, EveryStoredFormGivesTheSamePoints)
{
    // Relative steps of 7 bits (up to +-63), 15 bits and negative ones of both.
    const std::vector<emfwriter::PlusPoint> points = {{10, 20}, {73, -43}, {1000, -43}, {-3000, 5000}, {-3001, 4937}};
    for (PlusPoints form : {PlusPoints::Float, PlusPoints::Integer, PlusPoints::Relative}) {
        // The point form is the one thing that changes between rounds, so pen, closed flag and
        // coordinates must come out the same each time.
        const auto owned = onePlusRecord([&](PlusWriter& w) { w.drawLines(3, points, true, form); });
        const auto lines = readDrawLines(owned.record());
        ASSERT_TRUE(lines) << int(form);
        EXPECT_EQ(lines->penId, 3);
        EXPECT_TRUE(lines->closed);
        // The loop below indexes both lists by the same i, so unequal lengths must end the test
        // first.
        ASSERT_EQ(lines->points.size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(lines->points[i], (PointF{points[i].x, points[i].y})) << "form " << int(form) << " point " << i;
    }
}

// One row of the tables below. The write callback must make a single record, since onePlusRecord
// hands back just one. The check both reads the record and compares its values, which lets the
// same function serve for the whole record and for its cuts.
struct RecordCase {
    const char* name;
    plusfixtures::Write write;
    std::function<bool(const PlusRecord&)> check; // false when the reader refuses or reads wrongly
};

// Callers have to spell out T, because it can't be deduced from a lambda passed where a
// std::function is expected. With T given, the lambda converts and its auto& parameter binds to a
// const T.
template <typename T> bool is(const std::optional<T>& value, const std::function<bool(const T&)>& check)
{
    // An empty optional stops at the left operand, so the check never sees a refused record.
    return value && check(*value);
}

// This is the writer's form of the colour and kRedArgb below is the reader's. The two values must
// change together, because redBrush compares what was written through one with the other.
const PlusBrush kRed = PlusBrush::color(0xFFFF0000);
constexpr Argb kRedArgb{0xFFFF0000};
// Four points are the fewest that make a whole Bezier curve, one start and three more. They also
// leave room for a DrawCurve that starts at point 1 and runs for 2 segments, ending on point 3.
const std::vector<emfwriter::PlusPoint> kFour = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// The size test comes first and guards p[2]. In the relative form that point is the sum of the
// steps (0, 0), (10, 0) and (0, 10), so a mistake in an earlier step shows up in it.
bool fourPoints(const std::vector<PointF>& p) { return p.size() == 4 && p[2] == PointF{10, 10}; }
// A brush reference is either an inline colour or an object id, so the colour counts only when
// isColor is set.
bool redBrush(const BrushRef& b) { return b.isColor && b.color == kRedArgb; }

// The table is a function-local static, built on the first call and alive until the program ends.
// That is what lets the test below keep a pointer to it. The lambdas capture nothing and use just
// the constants above.
const std::vector<RecordCase>& drawingCases()
{
    static const std::vector<RecordCase> cases = {
        {"Clear", [](PlusWriter& w) { w.clear(0x80FFFFFF); },
         [](const PlusRecord& r) { return is<ClearRecord>(readClear(r), [](auto& v) { return v.color.alpha() == 0x80; }); }},
        {"FillRects", [](PlusWriter& w) { w.fillRects(PlusBrush::object(5), {{1, 2, 3, 4}, {5, 6, 7, 8}}, true); },
         [](const PlusRecord& r) {
             // Object id 5 must not be taken for a colour. Looking at the second rectangle proves
             // the reader steps by the right element size.
             return is<FillRectsRecord>(readFillRects(r), [](auto& v) {
                 return !v.brush.isColor && v.brush.objectId == 5 && v.rects.size() == 2 && v.rects[1] == RectF{5, 6, 7, 8};
             });
         }},
        {"DrawRects", [](PlusWriter& w) { w.drawRects(2, {{1.5f, 2, 3, 4}}); },
         [](const PlusRecord& r) {
             // 1.5 would not survive storage as an integer, so this row pins the float form of a
             // rectangle.
             return is<DrawRectsRecord>(readDrawRects(r), [](auto& v) { return v.penId == 2 && v.rects[0].x == 1.5f; });
         }},
        {"FillPolygon", [](PlusWriter& w) { w.fillPolygon(kRed, kFour, PlusPoints::Relative); },
         [](const PlusRecord& r) {
             return is<FillPolygonRecord>(readFillPolygon(r), [](auto& v) { return redBrush(v.brush) && fourPoints(v.points); });
         }},
        {"DrawBeziers", [](PlusWriter& w) { w.drawBeziers(4, kFour, PlusPoints::Integer); },
         [](const PlusRecord& r) {
             return is<DrawBeziersRecord>(readDrawBeziers(r), [](auto& v) { return v.penId == 4 && fourPoints(v.points); });
         }},
        {"FillEllipse", [](PlusWriter& w) { w.fillEllipse(kRed, {1, 2, 30, 40}); },
         [](const PlusRecord& r) {
             return is<FillEllipseRecord>(readFillEllipse(r), [](auto& v) { return redBrush(v.brush) && v.rect.height == 40; });
         }},
        {"DrawEllipse", [](PlusWriter& w) { w.drawEllipse(1, {1, 2, 30, 40}, true); },
         [](const PlusRecord& r) {
             return is<DrawEllipseRecord>(readDrawEllipse(r), [](auto& v) { return v.penId == 1 && v.rect.width == 30; });
         }},
        {"FillPie", [](PlusWriter& w) { w.fillPie(kRed, 30, 120, {0, 0, 50, 50}); },
         [](const PlusRecord& r) {
             return is<FillPieRecord>(readFillPie(r), [](auto& v) { return v.startAngle == 30 && v.sweepAngle == 120; });
         }},
        {"DrawPie", [](PlusWriter& w) { w.drawPie(6, -90, 45, {0, 0, 50, 50}, true); },
         [](const PlusRecord& r) {
             // DrawPie and DrawArc share one reader and one result type. The negative start angle
             // shows that the sign is kept.
             return is<DrawArcRecord>(readDrawArc(r), [](auto& v) { return v.penId == 6 && v.startAngle == -90; });
         }},
        {"DrawArc", [](PlusWriter& w) { w.drawArc(7, 10, 350, {0, 0, 50, 50}); },
         [](const PlusRecord& r) {
             return is<DrawArcRecord>(readDrawArc(r), [](auto& v) { return v.sweepAngle == 350 && v.rect.width == 50; });
         }},
        {"FillPath", [](PlusWriter& w) { w.fillPath(9, PlusBrush::object(2)); },
         [](const PlusRecord& r) {
             // FillPath and FillRegion share a result type as well. The object id 9 and the brush
             // id 2 differ, so a reader that swapped them would fail.
             return is<FillObjectRecord>(readFillPath(r), [](auto& v) { return v.objectId == 9 && v.brush.objectId == 2; });
         }},
        {"DrawPath", [](PlusWriter& w) { w.drawPath(9, 3); },
         [](const PlusRecord& r) {
             return is<DrawPathRecord>(readDrawPath(r), [](auto& v) { return v.pathId == 9 && v.penId == 3; });
         }},
        {"FillRegion", [](PlusWriter& w) { w.fillRegion(11, kRed); },
         [](const PlusRecord& r) {
             return is<FillObjectRecord>(readFillRegion(r), [](auto& v) { return v.objectId == 11 && redBrush(v.brush); });
         }},
        {"FillClosedCurve", [](PlusWriter& w) { w.fillClosedCurve(kRed, 0.5f, kFour, true, PlusPoints::Integer); },
         [](const PlusRecord& r) {
             return is<FillClosedCurveRecord>(readFillClosedCurve(r), [](auto& v) {
                 return v.winding && v.tension == 0.5f && fourPoints(v.points);
             });
         }},
        {"DrawClosedCurve", [](PlusWriter& w) { w.drawClosedCurve(2, 0.25f, kFour, PlusPoints::Relative); },
         [](const PlusRecord& r) {
             return is<DrawClosedCurveRecord>(readDrawClosedCurve(r), [](auto& v) { return v.tension == 0.25f && fourPoints(v.points); });
         }},
        {"DrawCurve", [](PlusWriter& w) { w.drawCurve(2, 0.5f, 1, 2, kFour); },
         [](const PlusRecord& r) {
             // Offset and segment count have different values, so reading them in the wrong order
             // is noticed.
             return is<DrawCurveRecord>(readDrawCurve(r), [](auto& v) { return v.offset == 1 && v.segments == 2 && fourPoints(v.points); });
         }},
        {"DrawImage", [](PlusWriter& w) { w.drawImage(4, {0, 0, 16, 8}, {10, 20, 160, 80}, 5); },
         [](const PlusRecord& r) {
             // The call passes no source unit, so the 2 expected here is what the writer fills in
             // by itself.
             return is<DrawImageRecord>(readDrawImage(r), [](auto& v) {
                 return v.imageId == 4 && v.attributesId == 5 && v.srcUnit == 2 && v.dest == RectF{10, 20, 160, 80};
             });
         }},
        {"DrawImagePoints",
         [](PlusWriter& w) { w.drawImagePoints(4, {0, 0, 16, 8}, {{0, 0}, {100, 10}, {-10, 50}}, -1, 2, PlusPoints::Relative); },
         [](const PlusRecord& r) {
             // The writer's -1 for the attributes comes back as the unsigned 0xFFFFFFFF. The steps
             // between the corners are (100, 10) and (-110, 40), and both have an x too large for
             // the 7-bit form.
             return is<DrawImagePointsRecord>(readDrawImagePoints(r), [](auto& v) {
                 return v.attributesId == 0xFFFFFFFF && v.dest[1] == PointF{100, 10} && v.dest[2] == PointF{-10, 50};
             });
         }},
        {"DrawString", [](PlusWriter& w) { w.drawString(1, kRed, {5, 6, 200, 0}, QStringLiteral("Größe ∑!"), 3); },
         [](const PlusRecord& r) {
             // The text is eight UTF-16 units, three of them outside ASCII, so a reader that
             // narrowed characters or counted bytes instead of units would not match.
             return is<DrawStringRecord>(readDrawString(r), [](auto& v) {
                 return v.fontId == 1 && v.formatId == 3 && v.layout.width == 200 && v.text == u"Größe ∑!";
             });
         }},
        {"DrawDriverString",
         [](PlusWriter& w) { w.drawDriverString(2, kRed, {36, 72}, {{1, 2}, {11, 2}}, 1, emfwriter::PlusMatrix{2, 0, 0, 2, 5, 5}); },
         [](const PlusRecord& r) {
             // The matrix is optional in this record, so its presence is tested before m11 is
             // read. The 1 passed to the writer is the options word and must equal kCmapLookup.
             return is<DrawDriverStringRecord>(readDrawDriverString(r), [](auto& v) {
                 return v.glyphs == std::vector<std::uint16_t>{36, 72} && v.positions[1] == PointF{11, 2} && v.transform
                        && v.transform->m11 == 2 && v.options == driverstring::kCmapLookup;
             });
         }},
    };
    return cases;
}

const std::vector<RecordCase>& stateCases()
{
    static const std::vector<RecordCase> cases = {
        {"Save", [](PlusWriter& w) { w.save(7); },
         [](const PlusRecord& r) { return is<StackRecord>(readStackRecord(r), [](auto& v) { return v.stackIndex == 7; }); }},
        {"BeginContainer", [](PlusWriter& w) { w.beginContainer(2, {0, 0, 100, 50}, {0, 0, 10, 5}, 3); },
         [](const PlusRecord& r) {
             // The record names the destination before the source. Width 100 belongs to the first
             // rectangle and height 5 to the second, so an exchange of the two fails.
             return is<BeginContainerRecord>(readBeginContainer(r), [](auto& v) {
                 return v.pageUnit == 2 && v.dest.width == 100 && v.src.height == 5 && v.stackIndex == 3;
             });
         }},
        {"SetWorldTransform", [](PlusWriter& w) { w.setWorldTransform({1, 2, 3, 4, 5, 6}); },
         [](const PlusRecord& r) {
             // Six different values make the order of the matrix elements visible: m21 is the
             // third written and dy the last.
             return is<TransformRecord>(readSetWorldTransform(r), [](auto& v) { return v.matrix.m21 == 3 && v.matrix.dy == 6; });
         }},
        {"MultiplyWorldTransform", [](PlusWriter& w) { w.multiplyWorldTransform({2, 0, 0, 2, 0, 0}, true); },
         [](const PlusRecord& r) {
             return is<TransformRecord>(readMultiplyWorldTransform(r), [](auto& v) { return v.postMultiply && v.matrix.m22 == 2; });
         }},
        {"TranslateWorldTransform", [](PlusWriter& w) { w.translateWorldTransform(5, -6); },
         [](const PlusRecord& r) {
             // With no third argument the writer leaves the post-multiply flag clear. The
             // Multiply, Scale and Rotate rows set it, so both states are covered.
             return is<TranslateScaleRecord>(readTranslateWorldTransform(r), [](auto& v) { return !v.postMultiply && v.y == -6; });
         }},
        {"ScaleWorldTransform", [](PlusWriter& w) { w.scaleWorldTransform(0.5f, 3, true); },
         [](const PlusRecord& r) {
             return is<TranslateScaleRecord>(readScaleWorldTransform(r), [](auto& v) { return v.postMultiply && v.x == 0.5f; });
         }},
        {"RotateWorldTransform", [](PlusWriter& w) { w.rotateWorldTransform(30, true); },
         [](const PlusRecord& r) {
             return is<RotateRecord>(readRotateWorldTransform(r), [](auto& v) { return v.postMultiply && v.angle == 30; });
         }},
        {"SetPageTransform", [](PlusWriter& w) { w.setPageTransform(6, 0.5f); },
         [](const PlusRecord& r) {
             return is<PageTransformRecord>(readSetPageTransform(r), [](auto& v) { return v.unit == 6 && v.scale == 0.5f; });
         }},
        {"SetClipRect", [](PlusWriter& w) { w.setClipRect(4, {1, 2, 3, 4}); },
         [](const PlusRecord& r) {
             // Mode 4 must read as Exclude. The clip object records in the last test cover modes 1
             // and 5.
             return is<SetClipRectRecord>(readSetClipRect(r), [](auto& v) {
                 return v.mode == CombineMode::Exclude && v.rect == RectF{1, 2, 3, 4};
             });
         }},
        {"OffsetClip", [](PlusWriter& w) { w.offsetClip(-2, 3.5f); },
         [](const PlusRecord& r) {
             return is<OffsetClipRecord>(readOffsetClip(r), [](auto& v) { return v.dx == -2 && v.dy == 3.5f; });
         }},
        {"SetRenderingOrigin", [](PlusWriter& w) { w.setRenderingOrigin(-4, 9); },
         [](const PlusRecord& r) {
             return is<RenderingOriginRecord>(readSetRenderingOrigin(r), [](auto& v) { return v.x == -4 && v.y == 9; });
         }},
    };
    return cases;
}

TEST(PlusRecordReaders, ReadEachFamilyAndRefuseEveryCut)
{
    // Both tables go through the same loop by pointer, so a row added to either is also tested
    // against every cut without further code.
    for (const auto* cases : {&drawingCases(), &stateCases()}) {
        for (const RecordCase& c : *cases) {
            SCOPED_TRACE(c.name);
            const auto owned = onePlusRecord(c.write);
            EXPECT_TRUE(c.check(owned.record()));
            // Cuts run from no bytes at all up to one byte short. The cut copy is a temporary that
            // lives to the end of the full expression, which is long enough for the check to read
            // from it.
            for (std::size_t cut = 0; cut < owned.data.size(); ++cut)
                EXPECT_FALSE(c.check(owned.cut(cut).record())) << "cut to " << cut << " bytes";
        }
    }
}

// These readers return plain values rather than optionals, because the 16 flag bits hold
// everything they need and there is no data that could be too short.
TEST(PlusRecordReaders, TakeTheValuesOfPropertyAndClipObjectRecordsFromTheirFlags)
{
    const auto page = plusPage([](PlusWriter& w) {
        // The flags come to 11: the lowest bit is the on switch and the bits above it hold mode 5.
        w.property(0x401E, (5 << 1) | 1); // SetAntiAliasMode: 8x8 antialiasing, on
        w.property(0x401F, 5);            // SetTextRenderingHint: ClearType grid fit
        w.property(0x4020, 1400);         // SetTextContrast
        w.property(0x4021, 7);            // SetInterpolationMode: high-quality bicubic
        w.property(0x4022, 4);            // SetPixelOffsetMode: half
        w.property(0x4023, 1);            // SetCompositingMode: source copy
        w.property(0x4024, 3);            // SetCompositingQuality: high quality
        w.setClipPath(1, 12);
        w.setClipRegion(5, 13);
    });
    const auto r = plusRecordsOf(*page);
    // One header, seven properties and two clip records make ten. The header takes index 0, so the
    // records written above start at r[1], and the indexes below are in bounds only if this holds.
    ASSERT_EQ(r.size(), 10u);
    const AntiAliasMode aa = readSetAntiAliasMode(r[1]);
    EXPECT_TRUE(aa.antiAlias);
    EXPECT_EQ(aa.smoothing, SmoothingMode::AntiAlias8x8);
    EXPECT_EQ(readSetTextRenderingHint(r[2]), TextRenderingHint::ClearTypeGridFit);
    EXPECT_EQ(readSetTextContrast(r[3]), 1400);
    EXPECT_EQ(readSetInterpolationMode(r[4]), InterpolationMode::HighQualityBicubic);
    EXPECT_EQ(readSetPixelOffsetMode(r[5]), PixelOffsetMode::Half);
    EXPECT_EQ(readSetCompositingMode(r[6]), CompositingMode::SourceCopy);
    EXPECT_EQ(readSetCompositingQuality(r[7]), CompositingQuality::HighQuality);
    // One reader serves both clip records: the combine mode and the object id come from the flags,
    // here mode 1 with path 12 and then mode 5 with region 13.
    const SetClipObjectRecord path = readSetClipObject(r[8]);
    EXPECT_EQ(path.mode, CombineMode::Intersect);
    EXPECT_EQ(path.objectId, 12);
    EXPECT_EQ(readSetClipObject(r[9]).mode, CombineMode::Complement);
}

} // namespace
