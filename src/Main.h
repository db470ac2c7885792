#pragma once

#include <forms/Anchors.h>

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class TBevel;
class TDocProperties;
class TImage;
class TLabel;
class TListBox;
class QPushButton;

namespace Ui {
class TMainForm;
}

// A row tag: 0 for an information row, PageItemFlag plus the page index for a page row.
constexpr std::int32_t PageItemFlag = 0x8000;
constexpr std::int32_t PageIndexMask = 0x7FFF;

// Whether a tag marks a page row, and the page it names. Up to page index 32767 the index is
// the tag masked with PageIndexMask; past it the sum PageItemFlag + index no longer fits the
// mask, so the index is taken as the tag less PageItemFlag, which gives the same result below
// that limit and the right page above it.
inline bool IsPageTag(std::int32_t Tag)
{
    return Tag >= PageItemFlag;
}
inline std::int32_t PageIndexOfTag(std::int32_t Tag)
{
    return Tag <= (PageItemFlag | PageIndexMask) ? (Tag & PageIndexMask) : Tag - PageItemFlag;
}

// The tag of every list row up to the last page row. The page rows form one run starting at
// a known row, so the tags are computed from the row rather than stored: a list of half a
// billion pages costs a few bytes.
class TItemTags {
public:
    std::int32_t Count() const { return FSize; }
    bool Empty() const { return FSize == 0; }
    std::int32_t operator[](std::int32_t Row) const;

    // Grows the list to cover FirstRow + Count rows: the rows before FirstRow are information
    // rows (tag 0), and row FirstRow + i is tagged PageItemFlag + i.
    void AddPageRows(std::int32_t FirstRow, std::int32_t Count);
    void Clear();

private:
    std::int32_t FSize = 0;
    std::int32_t FFirstPageRow = 0;
};

// The previewer's main window: the job's properties and page list on the right, the page
// preview on the left.
class TMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

    // The components, in declaration order.
    TLabel* PreviewLabel = nullptr;
    TBevel* PreviewBevel = nullptr;
    TImage* PreviewImage = nullptr;
    TLabel* Label1 = nullptr;
    TListBox* ListBox = nullptr;
    TBevel* Bevel1 = nullptr;
    TLabel* Label2 = nullptr;
    QPushButton* CloseButton = nullptr;

    // Read access for tests and tools.
    const TDocProperties* DocProperties() const { return FDocProperties.get(); }
    const TItemTags& ItemTags() const { return FItemTags; }
    std::int32_t CurrentPage() const { return FCurrentPage; }

    // A resize redraws the preview at once unless the last drawing took longer than this;
    // then the redraw waits until the pending resize steps are through, and draws the size
    // the window ends up with.
    void SetResizeDrawBudget(std::int64_t Nanoseconds) { FResizeDrawBudgetNs = Nanoseconds; }
    // Nanoseconds the last ShowPage took.
    std::int64_t LastDrawNanoseconds() const { return FLastDrawNs; }

public slots:
    void FormCreate(QObject* Sender = nullptr);
    void FormDestroy(QObject* Sender = nullptr);
    void FormResize(QObject* Sender = nullptr);
    void ListBoxClick(QObject* Sender = nullptr);
    void ListBoxActivate(QObject* Sender = nullptr);
    void PreviewImageDblClick(QObject* Sender = nullptr);
    void CloseButtonClick(QObject* Sender = nullptr);

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void ShowJobDetails();
    void ShowPage(std::int32_t PageIndex, bool RepaintNow);
    QString PageName(std::int32_t PageIndex) const;
    QString PageRowText(std::int32_t PageIndex) const;
    void ApplyDesign();
    void BindKeys();
    void NameControls();
    void FitHintText();

    std::unique_ptr<Ui::TMainForm> FForm;
    std::unique_ptr<TAnchorLayout> FAnchors;
    std::unique_ptr<TDocProperties> FDocProperties;
    TItemTags FItemTags;
    std::int32_t FCurrentPage = -1;

    bool FCentred = false;
    QTimer FDeferredRedraw;
    std::int64_t FResizeDrawBudgetNs = 16'000'000;
    std::int64_t FLastDrawNs = 0;
};
