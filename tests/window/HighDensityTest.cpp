// The preview on a high-density screen: the window's bitmap has the image control's size in
// device pixels and holds the same picture quorvel-render draws at that pixel size. Run at
// QT_SCALE_FACTOR 2 and 1.5 (see CMakeLists.txt); at 1 it compares the plain preview.

#include "JobFolder.h"

#include "Corpus.h"
#include "PageMetric.h"
#include "RenderProcess.h"
#include "forms/Image.h"
#include "forms/ListBox.h"

#include <QTemporaryDir>

#include <iostream>

#include <gtest/gtest.h>

namespace {

TEST(HighDensity, PreviewIsTheRenderingAtTheDevicePixelSize)
{
    std::vector<std::string> pages;
    for (const char* name : {"letter.emf", "invoice.emf", "chart.emf"})
        pages.push_back(std::string(QUORVEL_SAMPLES_DIR) + "/pages/" + name);
    if (testsupport::corpusDir())
        pages.push_back((*testsupport::corpusDir() / "emf/gdi/sink_newsletter.emf").string()); // mostly text
    else
        std::cout << "note: " << testsupport::corpusMissingMessage() << ", only the sample pages are compared\n";

    JobFolder job;
    std::string files;
    for (std::size_t i = 0; i < pages.size(); ++i)
        files += "File" + std::to_string(i) + "=" + pages[i] + "\n";
    const auto form = OpenForm({job.Job("Pages=" + std::to_string(pages.size()) + "\n", files)});
    const qreal ratio = form->PreviewImage->devicePixelRatioF();
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    if (!scale.isEmpty()) {
        ASSERT_EQ(ratio, scale.toDouble());
    }

    QTemporaryDir out;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        ClickRow(*form->ListBox, 15 + int(i));
        ASSERT_EQ(form->CurrentPage(), int(i)) << pages[i];
        const QImage& bitmap = form->PreviewImage->Bitmap();
        const QSize pixels(qRound(form->PreviewImage->width() * ratio), qRound(form->PreviewImage->height() * ratio));
        ASSERT_EQ(bitmap.size(), pixels);
        EXPECT_EQ(bitmap.devicePixelRatio(), ratio);

        const QString rendered = out.filePath(QStringLiteral("page%1.png").arg(i));
        const auto outcome = rendertest::runRenderer(
            {QStringLiteral("--size"), QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height()),
             QString::fromStdString(pages[i]), rendered});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_GE(testsupport::inkIou(bitmap, testsupport::loadPage(rendered)), 0.99) << pages[i];
    }
}

} // namespace
