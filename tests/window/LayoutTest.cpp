/*
 * Checks the window's geometry, stacking, keyboard handling and error text against fixed design
 * values. Each layout test opens its own window without a job, so no state passes from one to the
 * next. The table of placements serves both the opening layout and the resized one, which keeps
 * the two sets of rectangles in step. The numbers are device-independent pixels.
 */
#include "JobFolder.h"

#include "forms/Application.h"
#include "forms/Bevel.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/ListBox.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Placement {
    const char* name;
    QRect designed; // at the design size 491 x 401
    QRect grown;    // at 600 x 500: 109 wider, 99 higher
};

// The differences between the two columns show the anchors. The bevel and image stretch both ways,
// the list moves right and grows in height only, the line at the bottom moves down and widens, and
// the button just moves. For the list, x is 252 + 109 = 361 and the height 333 + 99 = 432. Each
// name must be the control's objectName, since findChild looks it up by that.
const Placement Placements[] = {
    {"PreviewBevel", {8, 21, 236, 333}, {8, 21, 345, 432}},
    {"PreviewImage", {9, 22, 234, 331}, {9, 22, 343, 430}},
    {"ListBox", {252, 21, 231, 333}, {361, 21, 231, 432}},
    {"Bevel1", {8, 362, 475, 2}, {8, 461, 584, 2}},
    {"CloseButton", {408, 371, 75, 23}, {517, 470, 75, 23}},
};

TEST(Layout, OpensAtItsDesignLayout)
{
    const auto form = OpenForm({});
    EXPECT_EQ(form->windowTitle(), "Quorvel example");
    EXPECT_EQ(Application::Title(), "Quorvel example");
    EXPECT_EQ(form->size(), QSize(491, 401));
    EXPECT_EQ(form->minimumSize(), QSize(392, 246));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowSystemMenuHint);

    for (const Placement& p : Placements)
        EXPECT_EQ(form->findChild<QWidget*>(p.name)->geometry(), p.designed) << p.name;
    // Labels keep their design corner; the two that size themselves fit their text.
    EXPECT_EQ(form->PreviewLabel->pos(), QPoint(8, 5));
    EXPECT_EQ(form->Label1->pos(), QPoint(252, 5));
    EXPECT_EQ(form->Label2->geometry().topLeft(), QPoint(8, 369));
    EXPECT_EQ(form->Label2->height(), 26);
    EXPECT_EQ(form->Label2->heightForWidth(form->Label2->width()) <= 26, true) << "the hint is cut off";
    EXPECT_EQ(form->Label1->text(), "Print job details:");
    EXPECT_EQ(form->Label2->text(), "* Double click on the preview to open it with the default application");
    EXPECT_EQ(form->CloseButton->text(), "Close");

    // Design font and row height at 96 dpi.
    EXPECT_EQ(form->font().family(), "MS Sans Serif");
    EXPECT_EQ(form->font().pointSize(), 8);
    // Stops the test at another resolution, where an 8-point font gives other pixel heights and
    // the 13 below would mean nothing.
    ASSERT_EQ(form->logicalDpiY(), 96);
    EXPECT_EQ(form->ListBox->ItemHeight(), 13);

    // Centred on the screen.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The sum of the horizontal and vertical offsets may be 2, which leaves room for rounding: a
    // centre between two pixels has no whole coordinate.
    EXPECT_LE((form->frameGeometry().center() - screenCentre).manhattanLength(), 2);
}

TEST(Layout, StacksAndTabsInDesignOrder)
{
    const auto form = OpenForm({});
    std::vector<std::string> stacking;
    // Qt keeps child widgets in stacking order, the lowest first, so this list also tells which
    // control covers which. Children that are not widgets are passed over.
    for (QObject* child : form->children()) {
        if (child->isWidgetType())
            stacking.push_back(child->objectName().toStdString());
    }
    EXPECT_EQ(stacking, (std::vector<std::string>{"PreviewBevel", "PreviewLabel", "Label1", "PreviewImage", "Bevel1",
                                                  "Label2", "ListBox", "CloseButton"}));

    form->activateWindow();
    EXPECT_EQ(QApplication::focusWidget(), form->ListBox);
    QTest::keyClick(form->ListBox, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->CloseButton);
    QTest::keyClick(form->CloseButton, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->ListBox);

    // Enter and Esc do not press Close.
    EXPECT_FALSE(form->CloseButton->isDefault());
    EXPECT_FALSE(form->CloseButton->autoDefault());
    QTest::keyClick(form->ListBox, Qt::Key_Return);
    QTest::keyClick(form->ListBox, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    // Comes last because it hides the window; the key presses above need it open.
    QTest::mouseClick(form->CloseButton, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

TEST(Layout, CtrlWAndCtrlQCloseTheWindowEscAndEnterDoNot)
{
    struct Case {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, true},
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, true},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, false},
        {"Enter", Qt::Key_Return, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        for (const char* focus : {"ListBox", "CloseButton"}) {
            SCOPED_TRACE(std::string(c.keys) + " in " + focus);
            // A new window for every pairing of key and focus, eight in all, because a closing key
            // leaves its window unusable for the next one.
            const auto form = OpenForm({});
            form->activateWindow();
            // Qt matches a window's shortcuts only while that window is active, so a key sent
            // earlier could be lost.
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            QWidget* target = form->findChild<QWidget*>(focus);
            target->setFocus();
            QTest::keyClick(target, c.key, c.modifiers);
            EXPECT_EQ(form->isVisible(), !c.closes);
        }
    }
}

TEST(Layout, ControlsFollowTheirAnchors)
{
    const auto form = OpenForm({});
    form->resize(600, 500);
    for (const Placement& p : Placements)
        EXPECT_EQ(form->findChild<QWidget*>(p.name)->geometry(), p.grown) << p.name;
    // The label over the list follows it sideways, 252 + 109; the hint below follows the bottom
    // edge, 369 + 99.
    EXPECT_EQ(form->Label1->pos(), QPoint(361, 5));
    EXPECT_EQ(form->Label2->pos(), QPoint(8, 468));

    // Not smaller than the minimum, and back at the design size everything is where it was.
    form->resize(100, 100);
    EXPECT_EQ(form->size(), QSize(392, 246));
    // Going back from the clamped minimum shows that anchoring does not build up an error over
    // several resizes.
    form->resize(491, 401);
    for (const Placement& p : Placements)
        EXPECT_EQ(form->findChild<QWidget*>(p.name)->geometry(), p.designed) << p.name;
}

TEST(Layout, ErrorBoxTextEndsWithAFullStopWhenTheMessageSortsAfterIt)
{
    // The last character decides. In "Range check error" it is "r" (0x72), which sorts after "."
    // (0x2E), so a full stop is added. "!" (0x21) and ")" (0x29) sort before it and "." is equal
    // to it, so those texts stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"Range check error", "Range check error."},
        {"Out of memory", "Out of memory."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(1)", "(1)"},
        {"", ""},
    };
    for (const auto& [message, text] : cases)
        EXPECT_EQ(Application::ErrorBoxText(message), text) << message;
}

} // namespace
