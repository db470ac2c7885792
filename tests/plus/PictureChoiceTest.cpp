// Which picture a page plays: the preview follows GDI for dual pages and EMF+ for pages whose
// picture is only there; the EMF+ picture skips GDI records except those after GetDC.

#include "PlusPage.h"

#include <gtest/gtest.h>

using namespace plustest;

namespace {

constexpr std::uint32_t kGdiBlue = 0x00FF0000; // a COLORREF
const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255), kWhite = qRgb(255, 255, 255);

// A blue GDI rectangle over the left half of the page.
void gdiRectangle(PlusPage& page, int left = 0, int right = 50)
{
    page.emf().createPen(1, 5, 0, 0); // PS_NULL
    page.emf().selectObject(1);
    page.emf().createBrush(2, 0, kGdiBlue);
    page.emf().selectObject(2);
    page.emf().rectangle(left, 0, right + 1, 101);
}

// A red EMF+ rectangle over the right half.
void plusRectangle(PlusPage& page) { page.fill({50, 0, 50, 100}, kOpaqueRed); }

TEST(PictureChoice, TheViewerPlaysADualPagesGdiRecordsAndPlusPlaysItsEmfPlusRecords)
{
    const auto page = [] {
        PlusPage p(100, 100, true);
        plusRectangle(p);
        gdiRectangle(p);
        return p;
    };
    const QImage preview = page().render(emf::Picture::Preview);
    EXPECT_EQ(rgbAt(preview, 25, 50), kBlue);
    EXPECT_EQ(rgbAt(preview, 75, 50), kWhite);
    const QImage plus = page().render(emf::Picture::Plus);
    EXPECT_EQ(rgbAt(plus, 25, 50), kWhite);
    EXPECT_EQ(rgbAt(plus, 75, 50), kRed);
    EXPECT_EQ(page().render(emf::Picture::Gdi), preview);
}

TEST(PictureChoice, TheViewerPlaysAnEmfPlusOnlyPageThroughItsEmfPlusRecords)
{
    PlusPage page(100, 100, false);
    plusRectangle(page);
    gdiRectangle(page);
    const QImage preview = page.render(emf::Picture::Preview);
    EXPECT_EQ(rgbAt(preview, 75, 50), kRed);
    EXPECT_EQ(rgbAt(preview, 25, 50), kWhite) << "a GDI record outside GetDC is skipped";
}

TEST(PictureChoice, ADualPageWhoseGdiRecordsDrawNothingPlaysItsEmfPlusRecords)
{
    PlusPage page(100, 100, true);
    plusRectangle(page);
    page.emf().setBkColor(0); // GDI records that change state but draw nothing
    page.emf().setMapMode(1);
    EXPECT_EQ(rgbAt(page.render(emf::Picture::Preview), 75, 50), kRed);
}

TEST(PictureChoice, APageWithoutEmfPlusRecordsPlaysItsGdiRecordsWhateverIsAskedFor)
{
    emfwriter::EmfWriter emf(10001, 10001, 100, 100, 100, 100);
    emf.createBrush(1, 0, kGdiBlue);
    emf.selectObject(1);
    emf.rectangle(0, 0, 101, 101);
    const QByteArray bytes = emf.finish();
    const auto metafile =
        emf::Metafile::fromBytes(std::as_bytes(std::span<const char>(bytes.constData(), std::size_t(bytes.size()))));
    ASSERT_TRUE(metafile);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    emf::play(*metafile, painter, QRectF(0, 0, 100, 100), emf::Picture::Plus);
    EXPECT_EQ(rgbAt(image, 50, 50), kBlue);
}

TEST(PictureChoice, GdiRecordsAfterGetDcAreDrawnUpToTheNextEmfPlusRecord)
{
    PlusPage page(100, 100, false);
    page.plus().getDc();
    gdiRectangle(page, 0, 30);          // after GetDC: drawn
    page.fill({90, 90, 10, 10}, kOpaqueRed);
    gdiRectangle(page, 40, 60);         // after another EMF+ record: the fallback, skipped
    const QImage image = page.render(emf::Picture::Plus);
    EXPECT_EQ(rgbAt(image, 15, 50), kBlue);
    EXPECT_EQ(rgbAt(image, 50, 50), kWhite);
    EXPECT_EQ(rgbAt(image, 95, 95), kRed);
}

} // namespace
