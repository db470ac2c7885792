#include "shell/ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

namespace shell {

void OpenFile(QWidget*, const std::string& Path)
{
    const QString localPath = QFile::decodeName(QByteArray::fromStdString(Path));
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(localPath)));
}

} // namespace shell
