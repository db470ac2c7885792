#pragma once

// Runs build/quorvel-render as a process, the way a batch user runs it.

#include "PlayTimeout.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rendertest {

struct Outcome {
    int exitCode = -1; // -1 when the process crashed or did not finish
    QString out;
    QString err;
};

// The environment of a user's session. A login session gives its processes a private runtime
// folder; without one (a build machine, a shell outside any session) Qt warns about it on
// stderr as the renderer starts, so the renderer gets a folder here as a session would give it.
inline QProcessEnvironment sessionEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.value(QStringLiteral("XDG_RUNTIME_DIR")).isEmpty()) {
        static const QTemporaryDir runtime; // private to its owner, as the folder must be
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }
    return environment;
}

inline Outcome runRenderer(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(sessionEnvironment());
    process.start(QStringLiteral(QUORVEL_RENDER), arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(int(testsupport::playTimeout().count()) * 1000)) << "the renderer hangs";
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace rendertest
