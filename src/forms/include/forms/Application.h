#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

class Exception;
class QWidget;

// The application object's services the window relies on: its title, the standard error
// box and the command line as the program received it (8-bit, unchanged).
namespace Application {

QString Title();
// Shown on the taskbar and as the title of the standard error box.
void SetTitle(const QString& Title);

// The standard error box's text for an error message: the message, with a full stop added
// when its last character sorts after ".".
QString ErrorBoxText(const QString& Message);

// Reports an error in the standard error box: modal, titled with the application title, the
// message, an error icon and an OK button. Returns once the box is dismissed.
void ShowException(const Exception& Error, QWidget* Parent = nullptr);

// Replaces the box, for tests: the reporter receives the box's title and text. An empty
// function brings the box back.
using ErrorReporter = std::function<void(const QString& Title, const QString& Text)>;
void SetErrorReporter(ErrorReporter Reporter);

// The command line: argument 0 is the program, argument 1 the first parameter.
void SetCommandLine(std::vector<std::string> Arguments);
// The Index-th argument, or an empty string when there are fewer.
std::string ParamStr(int Index);

} // namespace Application
