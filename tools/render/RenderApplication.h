#pragma once

#include <QGuiApplication>

namespace render {

// The application the drawing needs (fonts, the offscreen platform). Qt is handed the
// program's name alone: every argument is the renderer's, and none may be taken for one of
// Qt's own options.
class RenderApplication {
public:
    explicit RenderApplication(char* program) : argv_{program, nullptr}, application_(argc_, argv_) {}

private:
    int argc_ = 1;
    char* argv_[2];
    QGuiApplication application_;
};

} // namespace render
