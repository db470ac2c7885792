#include "Main.h"

#include "ui_Main.h"

#include "Document.h"
#include "errors/Exception.h"
#include "forms/Application.h"
#include "forms/Bevel.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/ListBox.h"
#include "forms/ListBoxItems.h"
#include "metafile/Metafile.h"
#include "paths/Paths.h"
#include "playback/Player.h"
#include "shell/ShellOpen.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include <new>
#include <optional>

namespace {

// The toolkit's default bitmap font, in which "No image" is written.
QFont DefaultBitmapFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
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

void TItemTags::clear()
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
    FItemTags.clear();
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

QString TMainForm::PageRowText(std::int32_t PageIndex) const
{
    const TDocProperties& doc = *FDocProperties;
    return QStringLiteral("    Page %1: %2")
        .arg(Number(PageIndex + 1), JobText(doc, paths::ExtractFileName(doc.GetFile(PageIndex), doc.Encoding)));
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

    const int W = PreviewImage->width();
    const int H = PreviewImage->height();
    const qreal ratio = PreviewImage->devicePixelRatioF();
    QImage& bitmap = PreviewImage->Bitmap();
    bitmap = QImage(qMax(0, qRound(W * ratio)), qMax(0, qRound(H * ratio)), QImage::Format_RGB32);
    bitmap.setDevicePixelRatio(ratio);

    std::optional<emf::Metafile> metafile;
    if (PageIndex >= 0)
        metafile = emf::Metafile::open(FDocProperties->FindFile(PageIndex));

    bitmap.fill(Qt::white);
    if (!bitmap.isNull()) {
        QPainter canvas(&bitmap);
        if (metafile) {
            // A landscape page goes across the full width into the top half.
            const int bottom = FDocProperties->Landscape ? H / 2 : H;
            emf::play(*metafile, canvas, QRectF(0, 0, W, bottom));
        } else {
            canvas.setFont(DefaultBitmapFont());
            canvas.setPen(palette().color(QPalette::WindowText));
            canvas.drawText(QRect(0, 0, W, H), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("No image"));
        }
    }
    if (metafile) {
        FCurrentPage = PageIndex;
        PreviewLabel->SetCaption(QStringLiteral("Page preview (page %1):").arg(Number(PageIndex + 1)));
    } else {
        FCurrentPage = -1;
        PreviewLabel->SetCaption(QStringLiteral("Page preview:"));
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
    if (row < 0 || row >= FItemTags.size())
        return;
    const std::int32_t tag = FItemTags[row];
    if (IsPageTag(tag) && PageIndexOfTag(tag) != FCurrentPage)
        ShowPage(PageIndexOfTag(tag), true);
}

void TMainForm::PreviewImageDblClick(QObject*)
{
    if (FCurrentPage >= 0)
        shell::OpenFile(this, FDocProperties->FindFile(FCurrentPage));
}
