#pragma once

// Runs build/quorvel-render as a process, the way a batch user runs it.

#include "PlayTimeout.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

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

// Runs it with stderr on a pseudo-terminal, as in an interactive shell; err is what the
// terminal received.
inline Outcome runRendererOnTerminal(const QStringList& arguments)
{
    int terminal = -1, stderrSide = -1;
    if (::openpty(&terminal, &stderrSide, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {};
    }
    QProcess process;
    process.setChildProcessModifier([stderrSide] { ::dup2(stderrSide, STDERR_FILENO); });
    process.start(QStringLiteral(QUORVEL_RENDER), arguments);
    process.closeWriteChannel();
    ::close(stderrSide);
    EXPECT_TRUE(process.waitForFinished(60000));
    // Once the renderer has ended, its side is closed: the terminal gives what it holds, then fails.
    QByteArray received;
    char buffer[4096];
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
        received.append(buffer, n);
    ::close(terminal);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()), QString::fromLocal8Bit(received)};
}

} // namespace rendertest
