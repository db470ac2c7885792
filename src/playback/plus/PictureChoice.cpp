/*
 * Decides whether a metafile is played from its EMF+ records or its GDI records, then plays it.
 * playPicture asks playsPlusRecords, which weighs the caller's choice, the EMF+ header and, for a
 * dual file, whether a GDI record draws. That last test scans the records against a table built at
 * compile time.
 */
#include "playback/plus/PictureChoice.h"

#include "PlusPlayer.h"
#include "metafile/Metafile.h"
#include "metafile/plus/PlusWalk.h"
#include "playback/gdi/RecordPlayer.h"

#include <array>

namespace emf::plus {

namespace {

using T = RecordType;

constexpr T kDrawingTypes[] = {
    T::PolyBezier, T::Polygon, T::Polyline, T::PolyBezierTo, T::PolylineTo, T::PolyPolyline, T::PolyPolygon,
    T::SetPixelV, T::AngleArc, T::Ellipse, T::Rectangle, T::RoundRect, T::Arc, T::Chord, T::Pie,
    T::ExtFloodFill, T::LineTo, T::ArcTo, T::PolyDraw, T::FillPath, T::StrokeAndFillPath, T::StrokePath,
    T::FillRgn, T::FrameRgn, T::InvertRgn, T::PaintRgn, T::BitBlt, T::StretchBlt, T::MaskBlt, T::PlgBlt,
    T::SetDiBitsToDevice, T::StretchDiBits, T::ExtTextOutA, T::ExtTextOutW, T::PolyBezier16, T::Polygon16,
    T::Polyline16, T::PolyBezierTo16, T::PolylineTo16, T::PolyPolyline16, T::PolyPolygon16, T::PolyDraw16,
    T::PolyTextOutA, T::PolyTextOutW, T::SmallTextOut, T::AlphaBlend, T::TransparentBlt, T::GradientFill,
};

// Indexed by record type, so a lookup costs one read; types left out of the list stay false.
constexpr auto kDraws = [] {
    std::array<bool, kLastRecordType + 1> table{};
    for (const T type : kDrawingTypes)
        table[static_cast<std::uint32_t>(type)] = true;
    return table;
}();

bool gdiRecordsDraw(const Metafile& metafile)
{
    for (const Record& record : metafile.records()) {
        if (gdiRecordDraws(record.type))
            return true;
    }
    return false;
}

} // namespace

bool gdiRecordDraws(std::uint32_t type)
{
    // The bounds test comes first because the type is a raw number that may exceed the table; such
    // types count as not drawing.
    return type < kDraws.size() && kDraws[type];
}

bool playsPlusRecords(const Metafile& metafile, Picture picture)
{
    if (picture == Picture::Gdi)
        return false;
    // Without an EMF+ header even Picture::Plus falls back to the GDI records.
    const auto header = findPlusHeader(metafile);
    if (!header)
        return false;
    // The record scan runs last, and just for a dual file with no explicit choice: one drawing GDI
    // record is enough to pick GDI.
    return picture == Picture::Plus || !header->dual || !gdiRecordsDraw(metafile);
}

PlaybackStats playPicture(const Metafile& metafile, QPainter& painter, const QRectF& destination, Picture picture,
                          std::chrono::milliseconds timeLimit)
{
    if (!painter.isActive())
        return {};
    if (playsPlusRecords(metafile, picture))
        return playPlus(metafile, painter, destination, timeLimit);
    RecordPlayer player(metafile, painter, destination, timeLimit);
    return player.play();
}

} // namespace emf::plus
