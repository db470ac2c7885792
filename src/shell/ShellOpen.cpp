#include "shell/ShellOpen.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

namespace shell {

namespace {

// The file URL of an 8-bit path, made absolute against the current directory. The path's
// bytes are percent-encoded as they are, so a name that is not valid in the locale's
// encoding still names the same file.
QUrl FileUrl(const std::string& Path)
{
    QByteArray absolute = QByteArray::fromStdString(Path);
    if (!absolute.startsWith('/')) {
        QByteArray current = QFile::encodeName(QDir::currentPath());
        if (!current.endsWith('/'))
            current += '/';
        absolute.prepend(current);
    }
    return QUrl::fromEncoded("file://" + absolute.toPercentEncoding("/"), QUrl::StrictMode);
}

} // namespace

void OpenFile(QWidget*, const std::string& Path)
{
    QDesktopServices::openUrl(FileUrl(Path));
}

} // namespace shell
