#include "Main.h"

#include "ui_Main.h"

#include "Document.h"
#include <errors/Exception.h>
#include <forms/Application.h>
#include <forms/Bevel.h>
#include <forms/Image.h>
#include <forms/Label.h>
#include <forms/ListBox.h>
#include <forms/ListBoxItems.h>
#include <metafile/Metafile.h>
#include <paths/Paths.h>
#include <playback/PreviewBitmap.h>
#include <playback/text/FontResolver.h>
#include <shell/ShellOpen.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>

#include <new>
#include <optional>

namespace {

// The design's faces are Windows faces. Where one is not installed it is drawn with the face
// the page player stands in for it, chosen for its widths (a metric-compatible face where
// there is one), so that text runs as far as the design has it run; the designed family stays
// first, in case it is installed.
QFont StandInFont(QFont Font)
{
    emf::LogFont design;
    design.faceName = Font.family().toStdU16String();
    design.weight = Font.bold() ? 700 : 400;
    const emf::FontChoice& choice = emf::chooseFont(design);
    Font.setFamilies({Font.family(), choice.family});
    Font.setStretch(choice.stretch);
    return Font;
}

// The toolkit's default bitmap font, in which "No image" is written.
QFont DefaultBitmapFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return StandInFont(font);
}

// A string of the job, read in the description file's encoding.
QString JobText(const TDocProperties& Doc, const std::string& Text)
{
    const std::u32string Decoded = Doc.Text(Text);
    return QString::fromUcs4(Decoded.data(), static_cast<qsizetype>(Decoded.size()));
}

QString Number(std::int32_t Value)
{
    return QString::number(Value);
}

} // namespace

std::int32_t TItemTags::operator[](std::int32_t Row) const
{
    if (Row < FFirstPageRow || Row >= FSize)
        return 0;
    return PageItemFlag + (Row - FFirstPageRow);
}

void TItemTags::AddPageRows(std::int32_t FirstRow, std::int32_t Count)
{
    FFirstPageRow = FirstRow;
    FSize = FirstRow + Count;
}

void TItemTags::Clear()
{
    FSize = 0;
    FFirstPageRow = 0;
}

TMainForm::TMainForm(QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , FForm(std::make_unique<Ui::TMainForm>())
{
    setObjectName(QStringLiteral("MainForm"));
    FForm->setupUi(this);
    PreviewLabel = FForm->PreviewLabel;
    PreviewBevel = FForm->PreviewBevel;
    PreviewImage = FForm->PreviewImage;
    Label1 = FForm->Label1;
    ListBox = FForm->ListBox;
    Bevel1 = FForm->Bevel1;
    Label2 = FForm->Label2;
    CloseButton = FForm->CloseButton;
    ApplyDesign();
    BindKeys();
    NameControls();

    FDeferredRedraw.setSingleShot(true);
    FDeferredRedraw.setInterval(0);
    connect(&FDeferredRedraw, &QTimer::timeout, this, [this] { ShowPage(FCurrentPage, true); });

    FormCreate(this);
}

TMainForm::~TMainForm()
{
    FormDestroy(this);
}

void TMainForm::ApplyDesign()
{
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(StandInFont(font()));
    FAnchors = std::make_unique<TAnchorLayout>(size());
    for (QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QVariant anchors = control->property("anchors");
        if (anchors.isValid())
            FAnchors->Add(control, ParseAnchors(anchors.toString()));
    }
    FitHintText();
    for (TLabel* label : {PreviewLabel, Label1}) {
        connect(label, &TLabel::Resized, this, [this](QWidget* control) { FAnchors->ControlResized(control); });
        label->AdjustBounds();
    }
}

void TMainForm::BindKeys()
{
    // Ctrl+W and Ctrl+Q close the window, as in the desktop's other viewers. Esc stays unbound:
    // the window has no Cancel button, and the Close button is no default button for Enter.
    // Named, not taken from the platform's standard keys: a desktop without a keyboard scheme
    // of its own binds no key to Quit.
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_Q}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this] { CloseButtonClick(this); });
    }
}

void TMainForm::NameControls()
{
    // What assistive technology calls the list and the preview; the preview's description
    // (ShowPage) says which page it shows.
    ListBox->setAccessibleName(QStringLiteral("Print job details"));
    PreviewImage->setAccessibleName(QStringLiteral("Page preview"));
}

void TMainForm::FitHintText()
{
    // The hint was laid out for two lines of the design font; a wider substitute face would
    // cut off its end, so the label widens, up to the Close button, until its text fits.
    const int limit = CloseButton->x() - 8 - Label2->x();
    int width = Label2->width();
    while (width < limit && Label2->heightForWidth(width) > Label2->height())
        ++width;
    if (width != Label2->width()) {
        Label2->resize(width, Label2->height());
        FAnchors->ControlResized(Label2);
    }
}

void TMainForm::FormCreate(QObject*)
{
    Application::SetTitle(windowTitle());
    FDocProperties = std::make_unique<TDocProperties>();
    ShowPage(-1, true);
    try {
        const std::string fileName = Application::ParamStr(1);
        if (!FDocProperties->LoadFromFile(fileName)) {
            ListBox->Items()->Add(QStringLiteral("Invalid command line parameter!"));
            return;
        }
        ShowJobDetails();
        if (FDocProperties->Pages > 0)
            ShowPage(0, true);
    } catch (const Exception& error) {
        Application::ShowException(error);
    } catch (const std::bad_alloc&) {
        Application::ShowException(EOutOfMemory());
    }
}

void TMainForm::FormDestroy(QObject*)
{
    FDeferredRedraw.stop();
    FDocProperties.reset();
    FItemTags.Clear();
}

void TMainForm::CloseButtonClick(QObject*)
{
    close();
}

void TMainForm::resizeEvent(QResizeEvent* Event)
{
    // The controls take their anchored places before the handler draws at the new size.
    FAnchors->Realign(Event->size());
    QWidget::resizeEvent(Event);
    FormResize(this);
}

void TMainForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (FCentred)
        return;
    FCentred = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect frame = frameGeometry();
        const QPoint offset = pos() - frame.topLeft(); // the frame's left and top edges
        move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2) + offset);
    }
}

// The window has no maximize button, but some window managers (openbox among them) offer
// maximizing anyway, from the title bar's menu or a double click on it. The window stays at
// the size the user dragged it to.
void TMainForm::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

QString TMainForm::PageName(std::int32_t PageIndex) const
{
    const TDocProperties& doc = *FDocProperties;
    return QStringLiteral("Page %1: %2")
        .arg(Number(PageIndex + 1), JobText(doc, paths::ExtractFileName(doc.GetFile(PageIndex), doc.Encoding)));
}

QString TMainForm::PageRowText(std::int32_t PageIndex) const
{
    return QStringLiteral("    ") + PageName(PageIndex);
}

void TMainForm::ShowJobDetails()
{
    const TDocProperties& doc = *FDocProperties;
    TListBoxItems* items = ListBox->Items();
    items->Add(QStringLiteral("Document name: ") + JobText(doc, doc.DocumentName));
    items->Add(QStringLiteral("Print job ID: ") + Number(doc.JobID));
    items->Add(QString());
    items->Add(QStringLiteral("Horizontal resolution: %1 dpi").arg(Number(doc.HorizontalResolution)));
    items->Add(QStringLiteral("Vertical resolution: %1 dpi").arg(Number(doc.VerticalResolution)));
    items->Add(QString());
    items->Add(QStringLiteral("Paper size: %1 (%2 x %3 mm)")
                   .arg(JobText(doc, doc.PaperSizeName), Number(doc.PaperWidth / 10), Number(doc.PaperLength / 10)));
    items->Add(QStringLiteral("Paper bin: ") + JobText(doc, doc.BinName));
    items->Add(QStringLiteral("Orientation: ") + (doc.Landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait")));
    items->Add(QString());
    items->Add(QStringLiteral("Pages: ") + Number(doc.Pages));
    items->Add(QStringLiteral("Copies: ") + Number(doc.Copies));
    items->Add(QStringLiteral("Collate: ") + (doc.Collate ? QStringLiteral("Yes") : QStringLiteral("No")));
    items->Add(QString());

    if (doc.Pages == 0) {
        items->Add(QStringLiteral("There are no printed pages"));
        return;
    }
    items->Add(QStringLiteral("Printed pages (click to preview):"));

    // One row per page, its text made when the row is shown: the list holds any page count
    // the record accepts without a string or a tag per page.
    const std::int32_t firstPageRow =
        items->AddComputed(doc.Pages, [this](std::int32_t PageIndex) { return PageRowText(PageIndex); });
    FItemTags.AddPageRows(firstPageRow, doc.Pages);
    ListBox->SetItemIndex(firstPageRow);
}

void TMainForm::ShowPage(std::int32_t PageIndex, bool RepaintNow)
{
    QElapsedTimer clock;
    clock.start();
    FDeferredRedraw.stop();

    std::optional<emf::Metafile> metafile;
    if (PageIndex >= 0)
        metafile = emf::Metafile::open(FDocProperties->FindFile(PageIndex));

    QImage& bitmap = PreviewImage->Bitmap();
    emf::drawPreview(bitmap, PreviewImage->size(), PreviewImage->devicePixelRatioF(), metafile ? &*metafile : nullptr,
                     FDocProperties->Landscape);
    if (!metafile && !bitmap.isNull()) {
        QPainter canvas(&bitmap);
        canvas.setFont(DefaultBitmapFont());
        canvas.setPen(palette().color(QPalette::WindowText));
        canvas.drawText(PreviewImage->rect(), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("No image"));
    }
    if (metafile) {
        FCurrentPage = PageIndex;
        PreviewLabel->SetCaption(QStringLiteral("Page preview (page %1):").arg(Number(PageIndex + 1)));
        PreviewImage->setAccessibleDescription(PageName(PageIndex));
    } else {
        FCurrentPage = -1;
        PreviewLabel->SetCaption(QStringLiteral("Page preview:"));
        PreviewImage->setAccessibleDescription(QStringLiteral("No image"));
    }
    metafile.reset(); // the page file is released within the call

    // Otherwise the control shows the new bitmap when it next paints (a resized one does).
    if (RepaintNow)
        PreviewImage->repaint();
    FLastDrawNs = clock.nsecsElapsed();
}

void TMainForm::FormResize(QObject*)
{
    if (!FDocProperties)
        return;
    // Showing the window delivers the size the first page was just drawn at.
    if (emf::previewHasSize(PreviewImage->Bitmap(), PreviewImage->size(), PreviewImage->devicePixelRatioF()))
        return;
    if (FLastDrawNs > FResizeDrawBudgetNs) {
        // Drawing this page is slow: let the queued resize steps through first and draw the
        // size the window ends up with.
        FDeferredRedraw.start();
        return;
    }
    ShowPage(FCurrentPage, false);
}

void TMainForm::ListBoxClick(QObject*)
{
    const std::int32_t row = ListBox->ItemIndex();
    if (row < 0 || row >= FItemTags.Count())
        return;
    const std::int32_t tag = FItemTags[row];
    if (IsPageTag(tag) && PageIndexOfTag(tag) != FCurrentPage)
        ShowPage(PageIndexOfTag(tag), true);
}

void TMainForm::ListBoxActivate(QObject*)
{
    // Enter on the row of the page shown opens it as a double click on the preview does, so
    // that the keyboard alone reaches everything. A row whose page shows "No image" does
    // nothing, as the double click does then.
    const std::int32_t row = ListBox->ItemIndex();
    if (row < 0 || row >= FItemTags.Count())
        return;
    const std::int32_t tag = FItemTags[row];
    if (IsPageTag(tag) && PageIndexOfTag(tag) == FCurrentPage)
        PreviewImageDblClick(this);
}

void TMainForm::PreviewImageDblClick(QObject*)
{
    if (FCurrentPage >= 0)
        shell::OpenFile(this, FDocProperties->FindFile(FCurrentPage));
}
