#pragma once
// Every message box of the program is run through one replaceable runner, so that tests can
// read and answer the boxes instead of a user, and the rest of the code stays unaware of it.
#include <QString>

class QMessageBox;

class TMessageBoxRunner {
public:
    virtual ~TMessageBoxRunner() = default;
    // Shows the box modally and returns what QMessageBox::exec would: the button chosen.
    virtual int run(QMessageBox &box) = 0;
};

// Installs a runner for every later box; nullptr brings back the real modal boxes. Returns the
// runner it replaces (nullptr for the real boxes), so a stand-in can put it back.
TMessageBoxRunner *setMessageBoxRunner(TMessageBoxRunner *runner);
int runMessageBox(QMessageBox &box);

// The program's title: the caption of its plain message boxes and of its error box.
QString applicationTitle();

// A box centred on the screen with the application title as caption, the text as given
// (carriage returns break lines), a single OK button and no icon; `informative`, when given,
// stands under the text as plain text, the lines that say why.
void showPlainMessage(const QString &text, const QString &informative = {});
// Sets the lines under a box's text, shown as plain text.
void setPlainInformativeText(QMessageBox &box, const QString &informative);
// The same with the error icon: the last-resort display of an exception's message.
void showErrorMessage(const QString &text);
