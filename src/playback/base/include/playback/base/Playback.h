#pragma once

// What every playback shares, whichever player plays the records: what it reports, how long
// it may take, and which of a page's pictures it plays.

#include <chrono>

namespace emf {

struct PlaybackStats {
    int records = 0;     // records walked, header and EOF included
    int unsupported = 0; // records skipped because the player does not draw their type
    int malformed = 0;   // records of a known type skipped because their contents do not fit
    bool timedOut = false; // the time limit passed: the records after the last one walked were not played
};

// What a record handler answers: whether the record's contents were well-formed. A record
// that was not is skipped, and counted in PlaybackStats::malformed.
using WellFormed = bool;

// How long one playback may take. No real page comes near it; a hostile one that would take
// longer stops there and shows what was drawn, the way a broken record ends a page.
inline constexpr std::chrono::milliseconds kPlaybackTimeLimit = std::chrono::seconds(10);

// Which of a page's pictures is played. A page written through GDI+ carries its picture in
// EMF+ records; a dual page carries it twice, in GDI records as well.
enum class Picture {
    // What the viewer shows: the GDI records, as the printer received them, unless the page's
    // picture is only in its EMF+ records (an EMF+-only page, or a dual page whose GDI records
    // draw nothing).
    Preview,
    // The EMF+ records of any page that has them, as GDI+ plays them; a page without any plays
    // its GDI records.
    Plus,
    // The GDI records alone, EMF+ comments skipped: what GDI's own playback shows of any page.
    Gdi,
};

} // namespace emf
