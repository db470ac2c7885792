#pragma once

#include <string>

class QWidget;

namespace shell {

// The shell's "open" action on a file: hands it to the desktop's default application for its
// type. The path is an 8-bit path, relative ones resolved against the current directory; it
// reaches the desktop as a file URL, never through a command interpreter. The outcome is left
// to the desktop, which reports its own failures.
void OpenFile(QWidget* Owner, const std::string& Path);

} // namespace shell
