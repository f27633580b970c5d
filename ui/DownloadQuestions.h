#pragma once
// The questions the window asks about a download: whether the board is ready in bootstrap
// mode, whether to send a file with problems or program a risky CONFIG value, and whether to
// stop a download that is running when the user closes the window. Each runs through
// runMessageBox, so tests answer it.
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

// The bootstrap-mode question. Escape answers No, as the No button does, but closing the box
// from its title bar is no answer at all, and the command goes on as for Yes.
class TSetupQuestionBox final : public QMessageBox {
public:
    TSetupQuestionBox(const QString &text, QWidget *parent);
    bool answeredNo() const { return clickedButton() == no_ && !closedFromTitleBar_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *no_;
    bool closedFromTitleBar_ = false;
};

// The question before sending a file with problems (damaged records, bytes where they cannot
// land), or programming a CONFIG value that turns on security or the watchdog: No is the default
// and the escape.
class TProblemsQuestionBox final : public QMessageBox {
public:
    TProblemsQuestionBox(const QString &text, QWidget *parent);
    bool answeredYes() const { return clickedButton() == yes_; }

private:
    QPushButton *yes_;
};

// Asked when the window is closed while a download runs; true for Yes. No, the default and
// the escape, lets the download go on: a stray Enter must not cut a burn short. `open` points
// at the box while it is up, so that a download that ends first can withdraw it (as No).
bool askToStopDownload(QWidget *parent, QPointer<QMessageBox> &open);
