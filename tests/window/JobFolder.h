#pragma once

#include "Main.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class TListBox;

// A temporary folder holding a job description file and its page files.
class JobFolder {
public:
    JobFolder();

    std::string Path(const std::string& name) const;
    // Writes a text file (the description file, usually) and returns its path.
    std::string Write(const std::string& name, const std::string& text) const;
    // Writes a page: a metafile whose whole picture frame is black.
    std::string Page(const std::string& name) const;
    // A description file with the given [Document] lines and [EMF] lines.
    std::string Job(const std::string& documentLines, const std::string& emfLines, const std::string& name = "job.ini") const;

private:
    QTemporaryDir dir_;
};

// Creates the main window started with these arguments (after the program name) and shows it.
std::unique_ptr<TMainForm> OpenForm(const std::vector<std::string>& arguments);

// Every row text of the list.
std::vector<std::string> Rows(const TListBox& list);

// Clicks a row of the list with the mouse; the row must be visible.
void ClickRow(TListBox& list, int row);

// The bounding box of the pixels darker than mid-grey; empty when there are none.
QRect InkBounds(const QImage& image);
