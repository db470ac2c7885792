// What assistive technology reads of the window, through Qt's accessibility interfaces: the
// list's rows, their texts and the selected row, and the preview's name and description.

#include "JobFolder.h"

#include "forms/Image.h"
#include "forms/ListBox.h"

#include <QAccessible>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QAccessibleInterface* Accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

std::string RowText(QAccessibleInterface* list, int row)
{
    QAccessibleInterface* item = list->child(row);
    return item ? item->text(QAccessible::Name).toStdString() : "(no row " + std::to_string(row) + ")";
}

// The rows the list's table interface calls selected, and those whose own state says so,
// among the given ones.
std::vector<int> SelectedRows(QAccessibleInterface* list, const std::vector<int>& among)
{
    std::vector<int> selected;
    for (int row : among) {
        if (list->child(row)->state().selected)
            selected.push_back(row);
    }
    const QList<int> tableSays = list->tableInterface()->selectedRows();
    EXPECT_EQ(std::vector<int>(tableSays.begin(), tableSays.end()), selected);
    return selected;
}

TEST(Accessibility, ListShowsItsRowsTheirTextsAndTheSelectedRow)
{
    JobFolder job;
    const auto form = OpenForm({job.Job("Pages=3\n", "File0=" + job.Page("one.emf") + "\nFile1=" + job.Page("two.emf")
                                                         + "\nFile2=" + job.Path("missing.emf") + "\n")});
    QAccessibleInterface* list = Accessible(form->ListBox);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "Print job details");
    ASSERT_EQ(list->childCount(), 18);
    ASSERT_NE(list->tableInterface(), nullptr);
    EXPECT_EQ(list->tableInterface()->rowCount(), 18);
    EXPECT_EQ(list->tableInterface()->columnCount(), 1);

    const std::vector<std::string> rows = Rows(*form->ListBox);
    std::vector<int> all;
    for (int row = 0; row < 18; ++row) {
        all.push_back(row);
        QAccessibleInterface* item = list->child(row);
        ASSERT_NE(item, nullptr) << row;
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name).toStdString(), rows[row]);
        EXPECT_EQ(item->parent(), list);
        EXPECT_EQ(list->indexOfChild(item), row);
        EXPECT_EQ(item->tableCellInterface()->rowIndex(), row);
        EXPECT_EQ(list->tableInterface()->cellAt(row, 0), item) << "one interface per row";
    }
    EXPECT_EQ(list->child(18), nullptr);
    EXPECT_EQ(list->child(-1), nullptr);

    // The selected row follows the keyboard, the mouse and the program.
    EXPECT_EQ(SelectedRows(list, all), std::vector<int>{15});
    form->ListBox->setFocus();
    QTest::keyClick(form->ListBox, Qt::Key_Down);
    EXPECT_EQ(SelectedRows(list, all), std::vector<int>{16});
    EXPECT_TRUE(list->child(16)->state().focused);
    EXPECT_EQ(list->focusChild(), list->child(16));
    ClickRow(*form->ListBox, 3);
    EXPECT_EQ(SelectedRows(list, all), std::vector<int>{3});
    form->ListBox->SetItemIndex(-1);
    EXPECT_EQ(SelectedRows(list, all), std::vector<int>{});

    // A row chosen through the interface is the user's choice: its page is drawn.
    EXPECT_TRUE(list->tableInterface()->selectRow(16));
    EXPECT_EQ(form->ListBox->ItemIndex(), 16);
    EXPECT_EQ(form->CurrentPage(), 1);

    // A point on a row finds that row.
    const QRect shown = list->child(16)->rect();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(list->childAt(shown.center().x(), shown.center().y()), list->child(16));
    EXPECT_TRUE(shown.intersects(list->rect()));
}

TEST(Accessibility, PreviewSaysWhichPageItShowsOrNoImage)
{
    JobFolder job;
    const auto form = OpenForm({job.Job("Pages=2\n", "File0=" + job.Page("one.emf") + "\nFile1=" + job.Path("gone.emf") + "\n")});
    QAccessibleInterface* preview = Accessible(form->PreviewImage);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->text(QAccessible::Name), "Page preview");
    EXPECT_EQ(preview->text(QAccessible::Description), "Page 1: one.emf");
    ClickRow(*form->ListBox, 16);
    EXPECT_EQ(preview->text(QAccessible::Description), "No image");

    const auto empty = OpenForm({});
    EXPECT_EQ(Accessible(empty->PreviewImage)->text(QAccessible::Description), "No image");
}

TEST(Accessibility, HalfABillionRowsAreReadOnDemand)
{
    JobFolder job;
    const std::string emf = "File0=" + job.Page("first.emf") + "\nFile536870910=" + job.Page("last.emf") + "\n";
    const auto form = OpenForm({job.Job("Pages=536870911\n", emf)});
    QAccessibleInterface* list = Accessible(form->ListBox);
    const int rows = 15 + 536870911;
    ASSERT_EQ(list->childCount(), rows);
    EXPECT_EQ(list->tableInterface()->rowCount(), rows);
    EXPECT_EQ(RowText(list, 15), "    Page 1: first.emf");
    EXPECT_EQ(RowText(list, rows - 2), "    Page 536870910: ");
    EXPECT_EQ(RowText(list, rows - 1), "    Page 536870911: last.emf");
    EXPECT_EQ(list->indexOfChild(list->child(rows - 1)), rows - 1);
    EXPECT_EQ(SelectedRows(list, {14, 15, 16, rows - 1}), std::vector<int>{15});

    form->ListBox->setFocus();
    QTest::keyClick(form->ListBox, Qt::Key_End);
    EXPECT_EQ(SelectedRows(list, {15, rows - 2, rows - 1}), std::vector<int>{rows - 1});
    EXPECT_FALSE(list->child(rows - 1)->state().offscreen) << "the last row is scrolled into view";
    EXPECT_TRUE(list->child(15)->state().offscreen);
    EXPECT_EQ(Accessible(form->PreviewImage)->text(QAccessible::Description), "Page 536870911: last.emf");

    // A reader walking the rows one by one keeps only the last few hundred of them: the walk
    // ends with the rows it read last still there, and the first ones made again on demand.
    for (int row = 0; row < 2000; ++row)
        ASSERT_EQ(RowText(list, row).empty(), row == 2 || row == 5 || row == 9 || row == 13) << row;
    EXPECT_EQ(RowText(list, 16), "    Page 2: ");
}

} // namespace
