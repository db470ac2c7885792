#include "forms/Application.h"

#include "errors/Exception.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace Application {

namespace {

ErrorReporter& Reporter()
{
    static ErrorReporter reporter;
    return reporter;
}

std::vector<std::string>& Arguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

void ShowErrorBox(const QString& Title, const QString& Text, QWidget* Parent)
{
    QMessageBox box(QMessageBox::Critical, Title, Text, QMessageBox::Ok, Parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

QString Title()
{
    return QGuiApplication::applicationDisplayName();
}

void SetTitle(const QString& Title)
{
    QGuiApplication::setApplicationDisplayName(Title);
}

QString ErrorBoxText(const QString& Message)
{
    if (!Message.isEmpty() && Message.back() > QLatin1Char('.'))
        return Message + QLatin1Char('.');
    return Message;
}

void ShowException(const Exception& Error, QWidget* Parent)
{
    const QString text = ErrorBoxText(QString::fromLocal8Bit(Error.what()));
    if (Reporter())
        Reporter()(Title(), text);
    else
        ShowErrorBox(Title(), text, Parent);
}

void SetErrorReporter(ErrorReporter NewReporter)
{
    Reporter() = std::move(NewReporter);
}

void SetCommandLine(std::vector<std::string> NewArguments)
{
    Arguments() = std::move(NewArguments);
}

std::string ParamStr(int Index)
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= Arguments().size())
        return std::string();
    return Arguments()[static_cast<std::size_t>(Index)];
}

} // namespace Application
