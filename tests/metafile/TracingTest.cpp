// Playback traces every record under the logging category quorvel.emf.trace, which is off
// unless the logging rules turn it on.

#include "EmfWriter.h"
#include "Fixtures.h"
#include "PreviewRender.h"
#include "metafile/Metafile.h"
#include "playback/base/Logging.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Plays a small metafile with tracing off and then on, and looks for record names in the messages.
// Qt's message handler is a plain function without user data, so it hands its lines over through
// this shared list, which is cleared before each playback.
QStringList traced;

void collect(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // Messages of other categories are dropped, not passed on, while this handler is installed.
    if (QLatin1String(context.category) == QLatin1String("quorvel.emf.trace"))
        traced << message;
}

QStringList traceOfPlaying(const emf::Metafile& metafile)
{
    traced.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    testsupport::renderPreview(metafile, QSize(60, 85));
    qInstallMessageHandler(previous);
    return traced;
}

TEST(Tracing, IsOffByDefaultAndNamesEachRecordWhenOn)
{
    emfwriter::EmfWriter writer;
    writer.rectangle(10, 10, 50, 50);
    writer.record(0x7F, {1, 2}); // a type without a name
    const auto bytes = fixtures::toBytes(writer.finish());
    const auto metafile = emf::Metafile::fromBytes(fixtures::view(bytes));
    ASSERT_TRUE(metafile);

    EXPECT_FALSE(lcEmfTrace().isDebugEnabled());
    EXPECT_TRUE(traceOfPlaying(*metafile).isEmpty());

    QLoggingCategory::setFilterRules("quorvel.emf.trace.debug=true");
    const QStringList lines = traceOfPlaying(*metafile);
    // Filter rules hold for the whole process, so they are reset before the checks, and later
    // tests do not run with tracing on.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(lcEmfTrace().isDebugEnabled());
    const QString all = lines.join('\n');
    for (const char* name : {"EMR_HEADER", "EMR_RECTANGLE", "EMR_UNKNOWN", "EMR_EOF"})
        EXPECT_TRUE(all.contains(QLatin1String(name))) << name << " missing from:\n" << all.toStdString();
}

} // namespace
