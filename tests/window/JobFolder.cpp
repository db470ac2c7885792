/*
 * Builds the input for the window tests and reads back what the window shows. Job and page files
 * go into a temporary folder, a form is started on them through the command line, and its rows and
 * pixels come back as plain values. A page's returned path goes into the lines given to Job, whose
 * own path goes to OpenForm.
 */
#include "JobFolder.h"

#include "EmfWriter.h"
#include "forms/Application.h"
#include "forms/ListBox.h"
#include "forms/ListBoxItems.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

JobFolder::JobFolder() = default;

std::string JobFolder::Path(const std::string& name) const
{
    // Byte for byte: names need not be valid in the locale's encoding.
    return QFile::encodeName(dir_.path()).toStdString() + "/" + name;
}

std::string JobFolder::Write(const std::string& name, const std::string& text) const
{
    const std::string path = Path(name);
    // The unnamed stream dies at the end of this statement, so the file is closed before its path
    // is handed out.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string JobFolder::Page(const std::string& name) const
{
    emfwriter::EmfWriter page;
    page.selectObject(0x80000000u | 4); // BLACK_BRUSH
    page.rectangle(0, 0, 794, 1123); // the picture frame, 210 x 297 mm at 96 dpi
    const QByteArray bytes = page.finish();
    return Write(name, bytes.toStdString());
}

std::string JobFolder::Job(const std::string& documentLines, const std::string& emfLines, const std::string& name) const
{
    // The parts are joined as they stand: documentLines must end in a newline, or "[EMF]" would
    // run on from its last line.
    return Write(name, "[Device]\nDeviceName=Test printer\n[Document]\n" + documentLines + "[EMF]\n" + emfLines);
}

std::unique_ptr<TMainForm> OpenForm(const std::vector<std::string>& arguments)
{
    std::vector<std::string> commandLine{"quorvel"};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    // Must come before the form is made: its constructor already loads the job.
    Application::SetCommandLine(commandLine);
    auto form = std::make_unique<TMainForm>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        ADD_FAILURE() << "window not exposed";
    return form;
}

std::vector<std::string> Rows(const TListBox& list)
{
    std::vector<std::string> rows;
    for (int row = 0; row < list.Count(); ++row)
        rows.push_back(list.Items()->Text(row).toStdString());
    return rows;
}

void ClickRow(TListBox& list, int row)
{
    // Middle of the row in viewport coordinates: row 16 of an unscrolled list with 13-pixel rows
    // is at 16 * 13 + 6 = 214.
    const int y = (row - list.TopIndex()) * list.ItemHeight() + list.ItemHeight() / 2;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, y));
}

QRect InkBounds(const QImage& image)
{
    QRect bounds;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (qGray(line[x]) < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}
