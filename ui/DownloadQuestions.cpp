#include "ui/DownloadQuestions.h"

#include "ui/MessageBoxes.h"

#include <QPushButton>

namespace {

const QString kYes = QStringLiteral("&Yes");
const QString kNo = QStringLiteral("&No");

// Yes, then No as the default and the escape, for a question whose Yes is the risky answer.
// Returns the Yes button.
QPushButton *addYesAndCautiousNo(QMessageBox &box)
{
    QPushButton *yes = box.addButton(kYes, QMessageBox::YesRole);
    QPushButton *no = box.addButton(kNo, QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    return yes;
}

}  // namespace

TSetupQuestionBox::TSetupQuestionBox(const QString &text, QWidget *parent)
    : QMessageBox(QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::NoButton, parent)
{
    QPushButton *yes = addButton(kYes, QMessageBox::YesRole);
    no_ = addButton(kNo, QMessageBox::NoRole);
    setDefaultButton(yes);
    setEscapeButton(no_);
}

void TSetupQuestionBox::closeEvent(QCloseEvent *event)
{
    closedFromTitleBar_ = true;
    QMessageBox::closeEvent(event);
}

TProblemsQuestionBox::TProblemsQuestionBox(const QString &text, QWidget *parent)
    : QMessageBox(QMessageBox::Warning, applicationTitle(), text, QMessageBox::NoButton, parent)
{
    setTextFormat(Qt::PlainText);
    yes_ = addYesAndCautiousNo(*this);
}

bool askToStopDownload(QWidget *parent, QPointer<QMessageBox> &open)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(),
                    QStringLiteral("A download to the board is still running.\n\n"
                                   "Stop it and quit? The board keeps only what it has received so far."),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = addYesAndCautiousNo(box);
    open = &box;
    runMessageBox(box);
    return box.clickedButton() == yes;
}
