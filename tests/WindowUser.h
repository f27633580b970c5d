#pragma once
// The user at the window's message boxes, for the window's end-to-end tests: answers the
// set-up question as told, OKs every other box, and notes what each box said and how tall
// the window was while it was up.
#include "ui/BootLd_.h"
#include "ui/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include <string>
#include <vector>

// How the user answers the set-up question.
enum class TAnswer { Yes, No, Escape, CloseFromTitleBar };

// Stands in for the user at every message box: answers the set-up question, OKs the rest, and
// notes each box's text and the window's height while it was up.
class TUserAtBoxes final : public TMessageBoxRunner {
public:
    explicit TUserAtBoxes(const TDownloadForm &form, TAnswer answer = TAnswer::Yes)
        : form_(form), answer_(answer), previous_(setMessageBoxRunner(this))
    {
    }
    ~TUserAtBoxes() override { setMessageBoxRunner(previous_); }
    int run(QMessageBox &box) override
    {
        shown.push_back({box.text().toStdString(), form_.clientHeight()});
        if (box.buttons().size() < 2)
            return QMessageBox::Ok;
        box.show();  // a box finds its escape button when it is shown
        switch (answer_) {
        case TAnswer::Yes: clickButton(box, "&Yes"); break;
        case TAnswer::No: clickButton(box, "&No"); break;
        case TAnswer::Escape: {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&box, &escape);
            break;
        }
        case TAnswer::CloseFromTitleBar: box.close(); break;
        }
        box.hide();
        return QMessageBox::Ok;
    }

    struct TShown {
        std::string text;
        int windowHeight;
    };
    std::vector<TShown> shown;

private:
    static void clickButton(QMessageBox &box, const char *text)
    {
        for (QAbstractButton *button : box.buttons())
            if (button->text() == QLatin1String(text))
                button->click();
    }

    const TDownloadForm &form_;
    TAnswer answer_;
    TMessageBoxRunner *previous_;
};
