#pragma once
// What the window tests share: a settings file of their own, a stand-in for the user at the
// message boxes and one for the desktop at links, each writing down what happened in order, and
// a hand for the modal dialogs. The test program's main (UiTestMain.cpp) comes with them.
#include "tests/support/ScratchFolder.h"
#include "ui/MessageBoxes.h"
#include "ui/UrlOpener.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QMimeData;
class QWidget;
class TDownloadForm;

// Points the settings at "Tarn_XP.ini" in a fresh folder that goes away with the object.
class TScratchSettings {
public:
    TScratchSettings();
    std::string path() const;
    void write(const std::string &content) const;
    std::string read() const;

private:
    ScratchFolder folder_;
};

// How the user answers a box that offers a choice. Enter presses the default button. LeaveOpen
// answers nothing: the box stays up until the program closes it.
enum class TAnswer { Yes, No, Escape, Enter, CloseFromTitleBar, LeaveOpen };

struct TShownBox {
    QString caption;
    QString text;
    QString informativeText;  // the lines under the text
    QMessageBox::Icon icon;
    QString clipboardWhileShown;  // what the clipboard held while the box was up
    int windowHeight;             // the watched window's client height then; -1 when none is watched
    QString defaultButton;        // the text of the button Enter presses; empty when none
};

// Stands in for the user at every message box: answers a box with a choice as told, OKs every
// other one, and keeps what each box showed; puts the previous stand-in back at the end.
class TBoxRecorder final : public TMessageBoxRunner {
public:
    // `events`, when given, gets "box: " and each box's text, in order with other happenings.
    explicit TBoxRecorder(std::vector<std::string> *events = nullptr);
    // Also notes the window's client height while each box is up.
    explicit TBoxRecorder(const TDownloadForm &window, TAnswer answer = TAnswer::Yes);
    // Answers the boxes that offer a choice with these, in turn; the last one answers any more.
    TBoxRecorder(const TDownloadForm &window, std::vector<TAnswer> answers);
    ~TBoxRecorder() override;
    int run(QMessageBox &box) override;
    const std::vector<TShownBox> &boxes() const { return boxes_; }
    // Runs `look` while each later box is up, before it is answered.
    void whileEachBoxShows(std::function<void()> look) { look_ = std::move(look); }

private:
    void answer(QMessageBox &box, TAnswer answer) const;

    std::vector<TShownBox> boxes_;
    std::vector<std::string> *events_ = nullptr;
    const TDownloadForm *window_ = nullptr;
    std::vector<TAnswer> answers_{TAnswer::Yes};
    std::size_t choicesAnswered_ = 0;
    std::function<void()> look_;
    TMessageBoxRunner *previous_;
};

// Keeps every link that would have been opened.
class TUrlRecorder final : public TUrlOpener {
public:
    explicit TUrlRecorder(std::vector<std::string> *events);
    ~TUrlRecorder() override;
    void open(const QUrl &url) override;

private:
    std::vector<std::string> *events_;
    TUrlOpener *previous_;
};

// Names `file` in the window's file dialog, typed into its name field as a user would (an empty
// name keeps the file the dialog offers), and opens it.
void chooseFile(QDialog &fileDialog, const QString &file);

// Runs the event loop until the window's download command has ended, its last message closed;
// returns at once when none runs.
void waitForDownloadEnd(TDownloadForm &window);

// Runs an action that opens modal dialogs; each dialog, once up, is handed to `answer`, which
// must close it. Returns how many dialogs came up.
int runAnsweringModalDialogs(const std::function<void()> &action, const std::function<void(QDialog &)> &answer);

// A drop from outside the program, delivered as Qt delivers one from the system: to the widget
// at `at` (in the window's coordinates), or the nearest one above it that takes drops; the drag
// enters there first and is dropped only when the widget took it as it entered. Returns the
// action the widget took, or nothing when it refused the drag.
std::optional<Qt::DropAction> dropOn(QWidget &window, QPoint at, const QMimeData &data,
                                     Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
// The centre of the window's child of that name, in the window's coordinates.
QPoint centreOf(const QWidget &window, const char *name);
