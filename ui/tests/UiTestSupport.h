#pragma once
// What the window tests share: a settings file of their own, and recorders that stand in for
// the user at message boxes and for the desktop at links, writing what happened in order.
#include "ui/MessageBoxes.h"
#include "ui/UrlOpener.h"

#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>

class QDialog;

#include <functional>
#include <string>
#include <vector>

// Points the settings at "Tarn_XP.ini" in a fresh folder that goes away with the fixture.
class TScratchSettings {
public:
    TScratchSettings();
    QString path() const;
    bool exists() const;
    void write(const std::string &content) const;
    std::string read() const;

private:
    QTemporaryDir folder_;
};

struct TShownBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QString clipboardWhileShown;  // what the clipboard held while the box was up
};

// Answers every box with OK and keeps what was shown; puts the previous runner back at the end.
class TBoxRecorder final : public TMessageBoxRunner {
public:
    explicit TBoxRecorder(std::vector<std::string> *events = nullptr);
    ~TBoxRecorder() override;
    int run(QMessageBox &box) override;
    const std::vector<TShownBox> &boxes() const { return boxes_; }

private:
    std::vector<TShownBox> boxes_;
    std::vector<std::string> *events_;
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

// Runs an action that shows modal dialogs; each dialog, once up, is handed to inspect and
// closed. Returns how many dialogs came up.
int runClosingModalDialogs(const std::function<void()> &action, const std::function<void(QDialog &)> &inspect);
