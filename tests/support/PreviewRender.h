#pragma once

// Renders a metafile the way the viewer's preview does: a white RGB32 image, the picture frame
// stretched onto the whole image (a landscape page onto its top half). The picture is the one
// the preview shows unless another is asked for.

#include "playback/Player.h"

#include <QImage>
#include <QSize>

#include <optional>
#include <string>


namespace testsupport {

constexpr QSize kReferenceSize(600, 848);

QImage renderPreview(const emf::Metafile& metafile, QSize size = kReferenceSize, bool landscape = false,
                     emf::PlaybackStats* stats = nullptr, emf::Picture picture = emf::Picture::Preview);
// Nothing when the file does not open as a metafile.
std::optional<QImage> renderPreview(const std::string& path, QSize size = kReferenceSize, bool landscape = false,
                                    emf::Picture picture = emf::Picture::Preview);

} // namespace testsupport
