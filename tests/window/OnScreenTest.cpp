// What the window looks like once it is on the screen. These tests also run on a real X server,
// with and without a window manager (see CMakeLists.txt): mapping a window there sends the
// resize and show events in another order than the offscreen platform does.

#include "JobFolder.h"

#include "forms/Label.h"
#include "forms/ListBox.h"
#include "playback/FontResolver.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(OnScreen, TheListOpensAtItsTopWithTheFirstPageSelected)
{
    for (const int pages : {12, 30, 100'000}) {
        JobFolder job;
        const auto form = OpenForm({job.Job("Pages=" + std::to_string(pages) + "\n", "")});
        const TListBox& list = *form->ListBox;
        ASSERT_EQ(list.Count(), 15 + pages);
        EXPECT_EQ(list.ItemIndex(), 15) << pages << " pages";
        EXPECT_EQ(list.TopIndex(), 0) << pages << " pages";
    }
}

TEST(OnScreen, TheDesignFaceIsDrawnWithThePagePlayersStandInAtTheDesignSizes)
{
    const auto form = OpenForm({});
    emf::LogFont design;
    design.faceName = u"MS Sans Serif";
    design.weight = 400;
    const QString standIn = emf::chooseFont(design).family;
    for (const QWidget* control : std::initializer_list<const QWidget*>{form.get(), form->ListBox, form->Label1,
                                                                         form->Label2, form->CloseButton})
        EXPECT_EQ(QFontInfo(control->font()).family().toStdString(), standIn.toStdString())
            << control->objectName().toStdString();

    // The hint wraps into its designed box, two lines in 185 x 26, and rows keep their height.
    EXPECT_EQ(form->Label2->size(), QSize(185, 26));
    EXPECT_LE(form->Label2->heightForWidth(185), 26);
    EXPECT_EQ(form->ListBox->ItemHeight(), 13);
}

TEST(OnScreen, TheErrorBoxIsWideEnoughForItsTitleAndItsText)
{
    JobFolder job;
    const std::string path = job.Job("Pages=-1\n", "");
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        // A window manager's title bar: the title in bold beside the window's icon and three
        // buttons, each about as wide as the bar is high (two lines of its text).
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        const QFontMetrics title(titleFont);
        EXPECT_GE(box->width(), title.horizontalAdvance(box->windowTitle()) + 4 * 2 * title.height());
        const auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), "Range check error.");
        EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(text->text()));
        box->button(QMessageBox::Ok)->click();
    });
    OpenForm({path});
    EXPECT_TRUE(seen);
}

} // namespace
