#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>

namespace {

class TModalRunner final : public TMessageBoxRunner {
public:
    int run(QMessageBox &box) override { return box.exec(); }
};

TModalRunner modalRunner;
TMessageBoxRunner *currentRunner = &modalRunner;

void showTitledMessage(QMessageBox::Icon icon, const QString &text, const QString &informative = {})
{
    // Qt breaks lines at line feeds only; our messages break them with carriage returns.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon, applicationTitle(), shown, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    setPlainInformativeText(box, informative);
    runMessageBox(box);
}

}  // namespace

TMessageBoxRunner *setMessageBoxRunner(TMessageBoxRunner *runner)
{
    TMessageBoxRunner *const previous = currentRunner == &modalRunner ? nullptr : currentRunner;
    currentRunner = runner ? runner : &modalRunner;
    return previous;
}

int runMessageBox(QMessageBox &box)
{
    return currentRunner->run(box);
}

QString applicationTitle()
{
    // Until the entry sets the title, Qt's default (the executable's name) stands, as the
    // title of an application that has not named itself yet.
    return QCoreApplication::applicationName();
}

void setPlainInformativeText(QMessageBox &box, const QString &informative)
{
    box.setInformativeText(informative);
    // The box guesses the format of its informative text, and a byte shown as <XX> or a path
    // with an angle bracket would pass for markup: its label is told.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

void showPlainMessage(const QString &text, const QString &informative)
{
    showTitledMessage(QMessageBox::NoIcon, text, informative);
}

void showErrorMessage(const QString &text)
{
    showTitledMessage(QMessageBox::Critical, text);
}
