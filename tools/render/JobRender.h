#pragma once

#include <QSize>
#include <QString>

#include <string>

// Renders every page of a print job (its description file) into outDir as page-0001.png,
// page-0002.png, ... with the preview rules, the job's orientation included. Shows a progress
// line when stderr is a terminal. Returns 0 when every page that names a file was drawn, 1 when
// the job cannot be read or some page is not a metafile (the other pages are still drawn).
// The application (fonts) is started once the job has been read, with argc and argv.
int renderJob(const std::string& jobFile, const QString& outDir, QSize size, int& argc, char** argv);
