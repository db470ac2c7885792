#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace testsupport {

// A login session gives its processes a private runtime folder (XDG_RUNTIME_DIR). Without one
// (a build machine, a shell outside any session) Qt warns on stderr as every application
// starts, so a test process gets one as a session would give it, for itself and for the
// programs it starts. Call before the application object is made.
inline void provideSessionRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    static const QTemporaryDir runtime; // private to its owner, as the folder must be
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

} // namespace testsupport
