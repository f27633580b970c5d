#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

class TModalRunner final : public TMessageBoxRunner {
public:
    int run(QMessageBox &box) override { return box.exec(); }
};

TModalRunner modalRunner;
TMessageBoxRunner *currentRunner = &modalRunner;

void showTitledMessage(QMessageBox::Icon icon, const QString &text)
{
    // Qt breaks lines at line feeds only; our messages break them with carriage returns.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon, applicationTitle(), shown, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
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

void showPlainMessage(const QString &text)
{
    showTitledMessage(QMessageBox::NoIcon, text);
}

void showErrorMessage(const QString &text)
{
    showTitledMessage(QMessageBox::Critical, text);
}
