#pragma once

#include "PngFile.h"

#include <QSize>
#include <QString>

#include <string>

// Renders every page of a print job (its description file) into outDir as page-0001.png,
// page-0002.png, ... with the preview rules, the job's orientation included. Shows a progress
// line when stderr is a terminal, and a line for every page that fails; the other pages are
// still drawn. Returns one of the render::Exit statuses: ExitNotWritten when the folder or an
// image cannot be written, else ExitNotDrawn when the job cannot be read or some page is not a
// metafile. The application (fonts) is started once the job has been read.
int renderJob(const std::string& jobFile, const QString& outDir, QSize size, render::PngCompression png, char* program);
