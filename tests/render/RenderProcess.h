#pragma once

// Runs build/quorvel-render as a process, the way a batch user runs it.

#include "PlayTimeout.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace rendertest {

struct Outcome {
    int exitCode = -1; // -1 when the process crashed or did not finish
    QString out;
    QString err;
};

inline Outcome runRenderer(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUORVEL_RENDER), arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(int(testsupport::playTimeout().count()) * 1000)) << "the renderer hangs";
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace rendertest
