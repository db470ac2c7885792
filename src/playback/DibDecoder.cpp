/*
 * Returns an empty optional for every bitmap, reading neither argument.
 */
#include "playback/DibDecoder.h"

#include "playback/RecordPlayer.h"

namespace emf {

std::optional<QImage> decodeDib(const DibBits&, const RecordPlayer&)
{
    return std::nullopt;
}

} // namespace emf
