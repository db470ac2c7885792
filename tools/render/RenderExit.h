#pragma once

// quorvel-render's exit statuses, as its manual page gives them.
namespace render {

constexpr int ExitDrawn = 0;
// The input is missing or not a metafile; a job cannot be read or some page is not a metafile.
constexpr int ExitNotDrawn = 1;
constexpr int ExitUsage = 2;
// An image or the output folder cannot be written. It wins over ExitNotDrawn in a job.
constexpr int ExitNotWritten = 3;

} // namespace render
