// What the window looks like once it is on the screen. These tests also run on a real X server,
// with and without a window manager (see CMakeLists.txt), as does the error box's test.

#include "JobFolder.h"

#include "forms/Label.h"
#include "forms/ListBox.h"
#include "playback/text/FontResolver.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QPushButton>
#include <QThread>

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

TEST(OnScreen, AskingToMaximizeLeavesTheWindowAtItsSize)
{
    const auto form = OpenForm({});
    const QSize before = form->size();
    form->setWindowState(Qt::WindowMaximized);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form->size(), before);
}

} // namespace
