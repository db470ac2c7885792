/*
 * Drives the preview with clicks, keys and resizes on real job files, then checks the current
 * page, the label and the pixels drawn. The list begins with 15 information rows, so page index n
 * is on row 15 + n; the row numbers in these tests rest on that. An unchanged cacheKey of the
 * bitmap serves as proof that nothing was drawn. Opening a page goes through QDesktopServices,
 * where a recorder takes the URL in place of the desktop.
 */
#include "JobFolder.h"

#include "forms/Application.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/ListBox.h"
#include "metafile/Metafile.h"
#include "playback/Player.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Records the URLs handed to the desktop's "open".
class OpenRecorder : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its slot name, which is why the class needs Q_OBJECT and the .moc
    // include at the end. It catches "file" URLs only. The tests create the recorder before the
    // form, so it is still registered when the form is destroyed.
    OpenRecorder() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    // The registration is global to the process; left in place, it would point to a destroyed
    // object in later tests.
    ~OpenRecorder() override { QDesktopServices::unsetUrlHandler("file"); }
    std::vector<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};

// Looks at the state and the label only. Tests that care whether the words "No image" are drawn
// check the bitmap's ink as well.
bool IsNoImage(const TMainForm& form)
{
    return form.CurrentPage() == -1 && form.PreviewLabel->text() == "Page preview:";
}

// Whether the player draws anything: plays a black page into a small bitmap.
bool PlayerDraws(const std::string& pagePath)
{
    const auto metafile = emf::Metafile::open(pagePath);
    if (!metafile)
        return false;
    QImage image(40, 40, QImage::Format_RGB32);
    // A new QImage has undefined pixels, which InkBounds could take for ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    emf::play(*metafile, painter, QRectF(0, 0, 40, 40));
    painter.end();
    return !InkBounds(image).isEmpty();
}

class Preview : public ::testing::Test {
protected:
    // The document lines are put in front of "Pages=3", so a text passed here must end in a
    // newline.
    std::unique_ptr<TMainForm> OpenThreePages(const std::string& document = "")
    {
        const std::string emf = "File0=" + job.Page("one.emf") + "\nFile1=" + job.Page("two.emf") + "\nFile2="
            + job.Page("three.emf") + "\n";
        return OpenForm({job.Job(document + "Pages=3\n", emf)});
    }
    // As a fixture member it outlives the forms made in a test body, so the page files are still
    // there whenever a form draws again.
    JobFolder job;
};

TEST_F(Preview, ChoosingPageRowsDrawsThem)
{
    const auto form = OpenThreePages();
    ASSERT_EQ(form->CurrentPage(), 0);
    ClickRow(*form->ListBox, 16);
    EXPECT_EQ(form->CurrentPage(), 1);
    EXPECT_EQ(form->PreviewLabel->text(), "Page preview (page 2):");
    QTest::keyClick(form->ListBox, Qt::Key_Down);
    EXPECT_EQ(form->CurrentPage(), 2);
    EXPECT_EQ(form->PreviewLabel->text(), "Page preview (page 3):");

    // Information rows and the row of the page shown draw nothing.
    const qint64 drawn = form->PreviewImage->Bitmap().cacheKey();
    for (int row : {17, 14, 0, 3}) {
        ClickRow(*form->ListBox, row);
        EXPECT_EQ(form->PreviewImage->Bitmap().cacheKey(), drawn) << "row " << row;
        EXPECT_EQ(form->CurrentPage(), 2);
    }
    EXPECT_EQ(form->ListBox->ItemIndex(), 3);
    // Goes from row 3 to row 2: moving by key between information rows keeps the last page as
    // well.
    QTest::keyClick(form->ListBox, Qt::Key_Up);
    EXPECT_EQ(form->CurrentPage(), 2);
}

TEST_F(Preview, StartUpDrawsTheFirstPageOnce)
{
    Application::SetCommandLine({"quorvel", job.Job("Pages=1\n", "File0=" + job.Page("one.emf") + "\n")});
    // Made by hand instead of with OpenForm, because the key has to be read between construction
    // and show. The constructor has drawn the page by then, and showing the window must not draw
    // it a second time.
    TMainForm form;
    ASSERT_EQ(form.CurrentPage(), 0);
    const qint64 drawn = form.PreviewImage->Bitmap().cacheKey();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.PreviewImage->Bitmap().cacheKey(), drawn) << "showing the window drew the page again";
    // One pixel wider than the design width of 491 is enough to need a new bitmap.
    form.resize(492, 401);
    EXPECT_NE(form.PreviewImage->Bitmap().cacheKey(), drawn) << "a resize draws";
}

TEST_F(Preview, BitmapHasTheControlsSizeAndStartsWhite)
{
    const auto form = OpenThreePages();
    const QImage& bitmap = form->PreviewImage->Bitmap();
    EXPECT_EQ(bitmap.deviceIndependentSize().toSize(), form->PreviewImage->size());
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
    form->resize(600, 500);
    // The image control grows with the window: 234 + 109 = 343 wide and 331 + 99 = 430 high.
    EXPECT_EQ(form->PreviewImage->Bitmap().deviceIndependentSize().toSize(), QSize(343, 430));
    EXPECT_EQ(form->CurrentPage(), 0);
}

TEST_F(Preview, PageThatCannotBeOpenedShowsNoImageAndIsTriedAgain)
{
    // Only the path is made here. The file is written further down, after the first attempt to
    // show it has failed.
    const std::string missing = job.Path("later.emf");
    const std::string foreign = job.Write("foreign.emf", "not a metafile at all, just some text");
    const auto form = OpenForm({job.Job("Pages=3\n", "File0=" + job.Page("one.emf") + "\nFile1=" + missing
                                                         + "\nFile2=" + foreign + "\n")});
    ClickRow(*form->ListBox, 16);
    EXPECT_TRUE(IsNoImage(*form));
    EXPECT_EQ(form->ListBox->ItemIndex(), 16);
    const QRect text = InkBounds(form->PreviewImage->Bitmap());
    EXPECT_FALSE(text.isEmpty()) << "\"No image\" is drawn";

    job.Page("later.emf");
    // The row is already selected, yet the click must load the page. A click on the selected row
    // is ignored only if its page is the one shown.
    ClickRow(*form->ListBox, 16);
    EXPECT_EQ(form->CurrentPage(), 1);
    EXPECT_EQ(form->PreviewLabel->text(), "Page preview (page 2):");

    QTest::keyClick(form->ListBox, Qt::Key_Down);
    EXPECT_TRUE(IsNoImage(*form)) << "a file that is no metafile";
}

TEST_F(Preview, NoImageIsCentredAndRedrawnAtEverySize)
{
    const auto form = OpenForm({});
    // The design size, a larger one and the smallest the window allows.
    for (const QSize size : {QSize(491, 401), QSize(700, 520), QSize(392, 246)}) {
        form->resize(size);
        const QImage& bitmap = form->PreviewImage->Bitmap();
        ASSERT_EQ(bitmap.deviceIndependentSize().toSize(), form->PreviewImage->size());
        const QRect text = InkBounds(bitmap);
        ASSERT_FALSE(text.isEmpty());
        // Taken from the bitmap's own pixels, as InkBounds counts in those too; the control's size
        // would be wrong at a ratio of 2.
        const QPointF centre = QRectF(QPointF(0, 0), QSizeF(bitmap.size())).center();
        EXPECT_LE(std::abs(text.center().x() - centre.x()), 2.0) << size.width();
        EXPECT_LE(std::abs(text.center().y() - centre.y()), 2.0) << size.height();
        EXPECT_LT(text.height(), 16 * bitmap.devicePixelRatio()) << "one line"; // in the bitmap's pixels
    }
}

TEST_F(Preview, DeletedPageTurnsToNoImageOnResize)
{
    const auto form = OpenThreePages();
    ASSERT_EQ(form->CurrentPage(), 0);
    QFile::remove(QString::fromStdString(job.Path("one.emf")));
    // A resize reads the page from disk again, so the deleted file is noticed here without any
    // click.
    form->resize(520, 420);
    EXPECT_TRUE(IsNoImage(*form));
    EXPECT_FALSE(InkBounds(form->PreviewImage->Bitmap()).isEmpty());
}

TEST_F(Preview, SlowPagesRedrawOnceTheResizeStepsAreThrough)
{
    const auto form = OpenThreePages();
    form->SetResizeDrawBudget(-1); // every drawing counts as slow
    // The drawing is put off until events are processed, so both resizes leave the first bitmap of
    // 234 x 331 in place. The one seen afterwards fits the last size: 234 + (560 - 491) = 303 and
    // 331 + (460 - 401) = 390.
    form->resize(520, 420);
    form->resize(560, 460);
    EXPECT_EQ(form->PreviewImage->Bitmap().deviceIndependentSize().toSize(), QSize(234, 331)) << "not drawn yet";
    QCoreApplication::processEvents();
    EXPECT_EQ(form->PreviewImage->Bitmap().deviceIndependentSize().toSize(), QSize(303, 390));
    EXPECT_EQ(form->CurrentPage(), 0);
}

TEST_F(Preview, LandscapePagesFillTheTopHalf)
{
    const auto form = OpenThreePages("Orientation=2\n");
    // Checked first so that a fault in the player is not mistaken for one in how the form places
    // the page.
    ASSERT_TRUE(PlayerDraws(job.Path("one.emf"))) << "the metafile player draws a black page blank";
    // At a ratio of 1 the two heights give bitmaps 331 and 332 pixels high, so halving is tested
    // on an odd and an even number: 165 and 166.
    for (const QSize size : {QSize(491, 401), QSize(491, 402)}) {
        form->resize(size);
        const QImage& bitmap = form->PreviewImage->Bitmap();
        const int halfHeight = bitmap.height() / 2; // half the bitmap's own pixels, at any ratio
        EXPECT_EQ(InkBounds(bitmap), QRect(0, 0, bitmap.width(), halfHeight)) << size.height();
    }
}

TEST_F(Preview, PortraitPagesFillTheWholeBitmap)
{
    const auto form = OpenThreePages();
    ASSERT_TRUE(PlayerDraws(job.Path("one.emf"))) << "the metafile player draws a black page blank";
    const QImage& bitmap = form->PreviewImage->Bitmap();
    // An exact match: one white row or column left at an edge fails the test.
    EXPECT_EQ(InkBounds(bitmap), bitmap.rect());
}

TEST_F(Preview, DrawsAtTheDevicePixelRatio)
{
    const auto form = OpenThreePages();
    const QImage& bitmap = form->PreviewImage->Bitmap();
    const qreal ratio = form->PreviewImage->devicePixelRatioF();
    // Without this, a run meant for doubled scaling would also pass at a ratio of 1, since the
    // other checks follow whatever ratio they find.
    if (qgetenv("QT_SCALE_FACTOR") == "2") {
        EXPECT_EQ(ratio, 2.0);
    }
    EXPECT_EQ(bitmap.devicePixelRatio(), ratio);
    // At a ratio of 2 this is 468 x 662.
    EXPECT_EQ(bitmap.size(), QSize(qRound(234 * ratio), qRound(331 * ratio)));
    EXPECT_EQ(form->size(), QSize(491, 401)) << "sizes are in device-independent pixels";
}

TEST_F(Preview, DoubleClickOpensTheShownPage)
{
    OpenRecorder recorder;
    const auto form = OpenThreePages();
    ClickRow(*form->ListBox, 17);
    QTest::mouseDClick(form->PreviewImage, Qt::LeftButton);
    ASSERT_EQ(recorder.urls.size(), 1u);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(QString::fromStdString(job.Path("three.emf"))));

    // Nothing while "No image" is shown.
    QFile::remove(QString::fromStdString(job.Path("one.emf")));
    // Selecting the page whose file is gone clears the third page from the preview, so the double
    // click has nothing to open.
    ClickRow(*form->ListBox, 15);
    ASSERT_TRUE(IsNoImage(*form));
    QTest::mouseDClick(form->PreviewImage, Qt::LeftButton);
    EXPECT_EQ(recorder.urls.size(), 1u);
}

TEST_F(Preview, EnterOnAPageRowOpensThatPageAsTheDoubleClickDoes)
{
    OpenRecorder recorder;
    const auto form = OpenThreePages();
    form->ListBox->setFocus();
    // The first page's row, 15, is selected at the start, so the two Down keys reach rows 16 and
    // 17, the second and third pages.
    QTest::keyClick(form->ListBox, Qt::Key_Down);
    QTest::keyClick(form->ListBox, Qt::Key_Return);
    QTest::keyClick(form->ListBox, Qt::Key_Down);
    // The keypad's Enter is a key code of its own in Qt, apart from Key_Return, so both are tried.
    QTest::keyClick(form->ListBox, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(recorder.urls.size(), 2u);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(QString::fromStdString(job.Path("two.emf"))));
    EXPECT_EQ(recorder.urls[1], QUrl::fromLocalFile(QString::fromStdString(job.Path("three.emf"))));

    // Information rows open nothing, and neither does a page row that shows "No image".
    QTest::keyClick(form->ListBox, Qt::Key_Home);
    // The preview still holds the third page here, so Enter has to go by the selected row and not
    // by the page shown.
    QTest::keyClick(form->ListBox, Qt::Key_Return);
    QFile::remove(QString::fromStdString(job.Path("one.emf")));
    ClickRow(*form->ListBox, 15);
    ASSERT_TRUE(IsNoImage(*form));
    QTest::keyClick(form->ListBox, Qt::Key_Return);
    EXPECT_EQ(recorder.urls.size(), 2u);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Preview, PagePathsReachTheShellByteForByte)
{
    OpenRecorder recorder;
    const std::string latin1Name = "r\xE9sum\xE9 page.emf"; // not valid UTF-8
    const std::string path = job.Page(latin1Name);
    const auto form = OpenForm({job.Job("Pages=1\n", "File0=" + path + "\n")});
    ASSERT_EQ(form->CurrentPage(), 0);
    QTest::mouseDClick(form->PreviewImage, Qt::LeftButton);
    ASSERT_EQ(recorder.urls.size(), 1u);
    // Compared as raw bytes: the lone E9 travels as %E9 and comes back unchanged, while decoding
    // the path to a QString would lose it, as it is not valid UTF-8.
    EXPECT_EQ(QByteArray::fromPercentEncoding(recorder.urls[0].path(QUrl::FullyEncoded).toLatin1()).toStdString(), path);
}

TEST_F(Preview, JobsInAWindowsCodePageShowTheirNamesAndOpenTheirPages)
{
    OpenRecorder recorder;
    // Windows-1252 text. Page 1 keeps the name the driver wrote; page 2 had its name converted
    // to UTF-8 on its way here.
    const std::string written = job.Page("\xDC" "berweisung.emf");
    // On disk the "ü" is C3 BC, but the job below names the file with the single byte FC. The form
    // has to find it under the converted name.
    const std::string converted = job.Page("M\xC3\xBC" "ller.emf");
    // The literals are split after \xDC because "b" and "e" are hex digits and would be read as
    // part of the escape.
    const auto form = OpenForm({job.Job("Name=\xDC" "berweisung f\xFC" "r M\xFC" "ller\nPaperSizeName=A4 \x96 Recycling\nPages=2\n",
                                        "File0=" + written + "\nFile1=" + job.Path("M\xFC" "ller.emf") + "\n")});
    const std::vector<std::string> rows = Rows(*form->ListBox);
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[0], "Document name: Überweisung für Müller");
    EXPECT_EQ(rows[6], "Paper size: A4 – Recycling (0 x 0 mm)");
    EXPECT_EQ(rows[15], "    Page 1: Überweisung.emf");
    EXPECT_EQ(rows[16], "    Page 2: Müller.emf");
    EXPECT_EQ(form->CurrentPage(), 0);
    ClickRow(*form->ListBox, 16);
    EXPECT_EQ(form->CurrentPage(), 1);
    QTest::mouseDClick(form->PreviewImage, Qt::LeftButton);
    ASSERT_EQ(recorder.urls.size(), 1u);
    // The URL carries the name found on disk, not the one written in the job.
    EXPECT_EQ(recorder.urls[0].toLocalFile(), QString::fromStdString(converted));
}

TEST_F(Preview, RelativePagePathsOpenAgainstTheCurrentFolder)
{
    OpenRecorder recorder;
    job.Page("rel.emf");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(job.Path("")));
    const auto form = OpenForm({job.Job("Pages=1\n", "File0=rel.emf\n")});
    QTest::mouseDClick(form->PreviewImage, Qt::LeftButton);
    // Put back before the first ASSERT, which leaves the test when it fails and would strand later
    // tests in a deleted folder. It must not come before the double click either, so that the
    // relative path is resolved in the job's folder throughout.
    QDir::setCurrent(previous);
    ASSERT_EQ(form->CurrentPage(), 0);
    ASSERT_EQ(recorder.urls.size(), 1u);
    EXPECT_EQ(recorder.urls[0].toLocalFile(), QString::fromStdString(job.Path("rel.emf")));
}

} // namespace

#include "PreviewTest.moc"
