/*
 * Opens the viewer's form on job files written for each case and checks what the list box, the row
 * tags, the current page and the preview label then hold. A job that loads gives fifteen rows
 * first, numbered 0 to 14, and then a row per page, so page index i sits at row 15 + i. Page
 * indexes count from zero, while the row texts and the preview label count from one. A current
 * page of -1 stands for no page. Later tests drive the list with keys and clicks, since selection
 * by program does not raise the list's Click signal.
 */
#include "JobFolder.h"

#include "Document.h"
#include "forms/Application.h"
#include "forms/Label.h"
#include "forms/ListBox.h"
#include "forms/ListBoxItems.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Rows 0 to 13 for ThreePageDocument, blank separator rows included. The two constants must change
// together, and another row here would move the first page away from row 15, a number the tests
// use directly.
const std::vector<std::string> InformationRows = {
    "Document name: Quarterly report",
    "Print job ID: 117",
    "",
    "Horizontal resolution: 600 dpi",
    "Vertical resolution: 300 dpi",
    "",
    "Paper size: A4 (215 x 297 mm)",
    "Paper bin: Tray 1",
    "Orientation: Portrait",
    "",
    "Pages: 3",
    "Copies: 2",
    "Collate: Yes",
    "",
};

// Paper sizes are in tenths of a millimetre: 2159 is listed as 215 mm and 2970 as 297 mm.
const char* const ThreePageDocument = "Name=Quarterly report\nJobID=117\nHorizontalResolution=600\nVerticalResolution=300\n"
                                      "PaperSizeName=A4\nPaperWidth=2159\nPaperLength=2970\nBinName=Tray 1\n"
                                      "Orientation=1\nPages=3\nCopies=2\nCollate=1\n";

TEST(JobDetails, ListsTheJobTagsItsPagesAndSelectsTheFirst)
{
    JobFolder job;
    const std::string emf = "File0=" + job.Page("one.emf") + "\nFile1=" + job.Page("two.emf") + "\nFile2="
        + job.Page("three.emf") + "\n";
    const auto form = OpenForm({job.Job(ThreePageDocument, emf)});

    std::vector<std::string> expected = InformationRows;
    expected.insert(expected.end(), {"Printed pages (click to preview):", "    Page 1: one.emf", "    Page 2: two.emf",
                                     "    Page 3: three.emf"});
    EXPECT_EQ(Rows(*form->ListBox), expected);

    // Information rows and the heading carry tag 0, page rows 0x8000 plus the page index. The
    // offset keeps the first page, index 0, distinct from a row that is no page.
    const TItemTags& tags = form->ItemTags();
    ASSERT_EQ(tags.Count(), 18);
    for (int row = 0; row < 15; ++row)
        EXPECT_EQ(tags[row], 0) << row;
    EXPECT_EQ(tags[15], 0x8000);
    EXPECT_EQ(tags[16], 0x8001);
    EXPECT_EQ(tags[17], 0x8002);

    // Opening the job already selects the first page, without any input from the user.
    EXPECT_EQ(form->ListBox->ItemIndex(), 15);
    EXPECT_EQ(form->CurrentPage(), 0);
    EXPECT_EQ(form->PreviewLabel->text(), "Page preview (page 1):");
}

TEST(JobDetails, RowsShowValuesAsTheyAre)
{
    // One job and the single row of it that is compared; the other rows are not looked at.
    struct Case {
        const char* name;
        std::string document;
        std::string emf;
        int row;
        std::string text;
    };
    // Tenths of a millimetre are cut, not rounded: 2794 gives 279, -5 gives 0 and -15 gives -1. A
    // page row shows what follows the last backslash, slash or drive colon of its path, so a path
    // ending in a separator leaves the name empty.
    const Case cases[] = {
        {"empty document name", "Pages=0\n", "", 0, "Document name: "},
        {"width rounds toward zero", "PaperSizeName=Letter\nPaperWidth=2159\nPaperLength=2794\n", "", 6,
         "Paper size: Letter (215 x 279 mm)"},
        {"negative width", "PaperWidth=-5\nPaperLength=-15\n", "", 6, "Paper size: Unknown (0 x -1 mm)"},
        {"landscape", "Orientation=2\n", "", 8, "Orientation: Landscape"},
        {"no collation", "Collate=0\n", "", 12, "Collate: No"},
        {"no pages", "Pages=0\n", "", 14, "There are no printed pages"},
        {"empty page path", "Pages=1\n", "", 15, "    Page 1: "},
        {"path ending in a backslash", "Pages=1\n", "File0=C:\\Spool\\\n", 15, "    Page 1: "},
        {"drive-relative path", "Pages=1\n", "File0=C:page.emf\n", 15, "    Page 1: page.emf"},
        {"path without separators", "Pages=1\n", "File0=page one.emf\n", 15, "    Page 1: page one.emf"},
        {"this system's separator", "Pages=1\n", "File0=spool/job/p1.emf\n", 15, "    Page 1: p1.emf"},
        {"non-ASCII name", "Pages=1\n", "File0=C:\\Spool\\r\xC3\xA9sum\xC3\xA9.emf\n", 15, "    Page 1: r\xC3\xA9sum\xC3\xA9.emf"},
    };
    JobFolder job;
    for (const Case& c : cases) {
        const auto form = OpenForm({job.Job(c.document, c.emf)});
        // Stops before Text is asked for a row past the end. With Pages=0 the last row is 14.
        ASSERT_GT(form->ListBox->Count(), c.row) << c.name;
        EXPECT_EQ(form->ListBox->Items()->Text(c.row).toStdString(), c.text) << c.name;
    }
}

TEST(JobDetails, JobWithoutPagesShowsNoImage)
{
    JobFolder job;
    // File0 names a page although Pages is 0: the count decides how many rows there are, not the
    // file entries.
    const auto form = OpenForm({job.Job("Pages=0\n", "File0=" + job.Page("p.emf") + "\n")});
    EXPECT_EQ(form->ListBox->Count(), 15);
    // Without pages there are no tags at all, rather than fifteen zeros, so a row number is not
    // always a valid tag index.
    EXPECT_TRUE(form->ItemTags().Empty());
    EXPECT_EQ(form->ListBox->ItemIndex(), -1);
    EXPECT_EQ(form->CurrentPage(), -1);
    EXPECT_EQ(form->PreviewLabel->text(), "Page preview:");
}

TEST(JobDetails, InvalidArgumentShowsTheSingleRow)
{
    JobFolder job;
    // Makes a directory with a job file's name, a path that exists but cannot be read as a job.
    QDir().mkpath(QString::fromStdString(job.Path("folder.ini")));
    const std::vector<std::vector<std::string>> commandLines = {
        {}, {""}, {job.Path("missing.ini")}, {job.Path("folder.ini")}};
    for (const auto& arguments : commandLines) {
        const auto form = OpenForm(arguments);
        EXPECT_EQ(Rows(*form->ListBox), std::vector<std::string>{"Invalid command line parameter!"});
        EXPECT_TRUE(form->ItemTags().Empty());
        EXPECT_EQ(form->CurrentPage(), -1);
        EXPECT_EQ(form->PreviewLabel->text(), "Page preview:");
        EXPECT_TRUE(form->isVisible());
    }
}

TEST(JobDetails, OnlyTheFirstArgumentCounts)
{
    JobFolder job;
    // The second argument names a missing file, which would give the single error row if it were
    // the one used.
    const auto form = OpenForm({job.Job("Pages=0\n", "", "job with blanks.ini"), job.Path("missing.ini")});
    EXPECT_EQ(form->ListBox->Count(), 15);
}

TEST(JobDetails, PageCountErrorsGoToTheErrorBox)
{
    JobFolder job;
    // The values just outside the accepted range: 0 and 536870911 both load in other tests.
    for (const char* pages : {"-1", "536870912"}) {
        std::vector<std::pair<QString, QString>> reports;
        Application::SetErrorReporter([&](const QString& title, const QString& text) { reports.emplace_back(title, text); });
        const auto form = OpenForm({job.Job(std::string("Name=Big\nPages=") + pages + "\n", "")});
        // The reporter holds a reference to reports, which ends with this pass of the loop, so it
        // is replaced before then.
        Application::SetErrorReporter({});

        ASSERT_EQ(reports.size(), 1u) << pages;
        EXPECT_EQ(reports[0].first, "Quorvel example");
        EXPECT_EQ(reports[0].second, "Range check error.");
        // The remaining steps did not run: no rows, no page.
        EXPECT_EQ(form->ListBox->Count(), 0);
        EXPECT_EQ(form->CurrentPage(), -1);
        EXPECT_EQ(form->PreviewLabel->text(), "Page preview:");
        EXPECT_TRUE(form->isVisible());
    }
}

TEST(JobDetails, TheStandardErrorBoxIsModalWithTitleIconAndOk)
{
    JobFolder job;
    const std::string path = job.Job("Pages=-1\n", "");
    bool seen = false;
    // The modal box holds up OpenForm until it is closed, so the checks are queued beforehand and
    // run from the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just this lambda, not the test; seen then stays false and is
        // checked after OpenForm returns.
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->windowTitle(), "Quorvel example");
        EXPECT_EQ(box->text(), "Range check error.");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        EXPECT_TRUE(box->isModal());
        // Wide enough for a window manager's title bar (the title in bold beside the window's
        // icon and three buttons, each about two lines of its text wide) and for the text.
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        const QFontMetrics title(titleFont);
        EXPECT_GE(box->width(), title.horizontalAdvance(box->windowTitle()) + 4 * 2 * title.height());
        const auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(text, nullptr);
        EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(text->text()));
        // Closes the box; without this click OpenForm would not return.
        box->button(QMessageBox::Ok)->click();
    });
    const auto form = OpenForm({path});
    EXPECT_TRUE(seen);
    EXPECT_EQ(form->ListBox->Count(), 0);
}

TEST(JobDetails, OnlyUserSelectionRunsTheClickHandler)
{
    JobFolder job;
    const auto form = OpenForm({job.Job("Pages=3\n", "")});
    QSignalSpy clicks(form->ListBox, &TListBox::Click);
    // Moves the selection to the last row without a Click, so the Up key below goes from 17 to 16
    // and gives the first one.
    form->ListBox->SetItemIndex(17);
    EXPECT_EQ(clicks.count(), 0);
    QTest::keyClick(form->ListBox, Qt::Key_Up);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(form->ListBox->ItemIndex(), 16);
    ClickRow(*form->ListBox, 3);
    EXPECT_EQ(clicks.count(), 2);
    // Choosing the selected row again is a choice too.
    ClickRow(*form->ListBox, 3);
    EXPECT_EQ(clicks.count(), 3);
    // Below the last row there is nothing to choose.
    QTest::mouseClick(form->ListBox->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 300));
    // The click at y = 300 misses all 18 rows of the unscrolled list as long as a row is at most
    // 16 pixels high (18 * 16 = 288).
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(form->ListBox->ItemIndex(), 3);
}

TEST(JobDetails, LargestJobListsEveryPageAndEachRowShowsItsPage)
{
    JobFolder job;
    // Four pages have files; the rest are still listed, with an empty name.
    const std::string emf = "File0=" + job.Page("first.emf") + "\nFile32767=" + job.Page("a.emf") + "\nFile32768="
        + job.Page("b.emf") + "\nFile536870910=" + job.Page("last.emf") + "\n";
    const auto form = OpenForm({job.Job("Pages=536870911\n", emf)});
    TListBox& list = *form->ListBox;
    const std::int32_t pages = 536870911;
    ASSERT_EQ(list.Count(), 15 + pages);
    ASSERT_EQ(form->ItemTags().Count(), 15 + pages);
    EXPECT_EQ(list.Items()->Text(15 + 32768).toStdString(), "    Page 32769: b.emf");
    EXPECT_EQ(list.Items()->Text(15 + pages - 2).toStdString(), "    Page 536870910: ");
    EXPECT_EQ(list.Items()->Text(15 + pages - 1).toStdString(), "    Page 536870911: last.emf");
    // The offset is added, not combined bitwise. The last index, 0x1FFFFFFE, already has bit 15
    // set, so the sum is 0x20007FFE, while an OR would leave the index unchanged.
    EXPECT_EQ(form->ItemTags()[15 + pages - 1], 0x8000 + pages - 1);

    // Pages on both sides of the 15-bit limit, reached with the keyboard.
    list.SetItemIndex(15 + 32766);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(form->CurrentPage(), 32767);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(form->CurrentPage(), 32768);
    EXPECT_EQ(form->PreviewLabel->text(), "Page preview (page 32769):");

    // The list scrolls to its very last row.
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.ItemIndex(), list.Count() - 1);
    EXPECT_EQ(form->CurrentPage(), pages - 1);
    // Integer division drops a partly visible row: a viewport 100 pixels high with rows of 16
    // shows 6 full rows, and the top row is then Count() - 6.
    const int fullRows = list.viewport()->height() / list.ItemHeight();
    EXPECT_EQ(list.TopIndex(), list.Count() - fullRows);
    ClickRow(list, list.Count() - 2);
    EXPECT_EQ(list.ItemIndex(), list.Count() - 2);
    // A selected page row can still leave the current page at -1, here because no file is given
    // for that page.
    EXPECT_EQ(form->CurrentPage(), -1) << "page 536870910 has no file";
}

} // namespace
