#include "forms/Application.h"

#include "errors/Exception.h"

#include <QApplication>
#include <QGridLayout>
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

// The width the standard error box keeps free for its title bar: the title in bold beside the
// window's icon and buttons.
int ErrorBoxTitleWidth(const QString& Title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Room for the title bar's icon and three buttons, each about two lines of its text high.
    return metrics.horizontalAdvance(Title) + 4 * 2 * metrics.height();
}

void ShowErrorBox(const QString& Title, const QString& Text, QWidget* Parent)
{
    QMessageBox box(QMessageBox::Critical, Title, Text, QMessageBox::Ok, Parent);
    box.setWindowModality(Qt::ApplicationModal);
    // The box sizes itself to its text, and allows its title only a few pixels more than the
    // title's width in a plain face: a window manager, drawing the title in bold beside the
    // window's icon and buttons, cut a short message's title ("Quorv...mple"). A strut
    // across the box's layout keeps it as wide as its title bar needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(ErrorBoxTitleWidth(Title), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

} // namespace

QString Title()
{
    return QApplication::applicationDisplayName();
}

void SetTitle(const QString& Title)
{
    QApplication::setApplicationDisplayName(Title);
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
