#include "ui/tests/UiTestSupport.h"

#include "settings/SettingsPath.h"
#include "ui/BootLd_.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

namespace {

// How often the dialog hand looks for a dialog that has come up.
constexpr std::chrono::milliseconds kDialogPollInterval{10};
// A download of the examples takes seconds; one that has not ended after this never will.
constexpr std::chrono::minutes kLongestDownload{2};

void clickButton(QMessageBox &box, const char *text)
{
    for (QAbstractButton *button : box.buttons())
        if (button->text() == QLatin1String(text))
            button->click();
}

}  // namespace

TScratchSettings::TScratchSettings()
{
    setSettingsFilePath(path());
}

std::string TScratchSettings::path() const
{
    return folder_.file("Tarn_XP.ini");
}

void TScratchSettings::write(const std::string &content) const
{
    folder_.write("Tarn_XP.ini", content);
}

std::string TScratchSettings::read() const
{
    return folder_.read("Tarn_XP.ini");
}

TBoxRecorder::TBoxRecorder(std::vector<std::string> *events) : events_(events), previous_(setMessageBoxRunner(this))
{
}

TBoxRecorder::TBoxRecorder(const TDownloadForm &window, TAnswer answer) : TBoxRecorder(window, std::vector{answer})
{
}

TBoxRecorder::TBoxRecorder(const TDownloadForm &window, std::vector<TAnswer> answers)
    : window_(&window), answers_(std::move(answers)), previous_(setMessageBoxRunner(this))
{
}

TBoxRecorder::~TBoxRecorder()
{
    setMessageBoxRunner(previous_);
}

int TBoxRecorder::run(QMessageBox &box)
{
    boxes_.push_back({box.windowTitle(), box.text(), box.informativeText(), box.icon(), QApplication::clipboard()->text(),
                      window_ ? window_->clientHeight() : -1,
                      box.defaultButton() ? box.defaultButton()->text() : QString()});
    if (events_)
        events_->push_back("box: " + box.text().toStdString());
    if (look_)
        look_();
    if (box.buttons().size() >= 2)
        answer(box, answers_[std::min(choicesAnswered_++, answers_.size() - 1)]);
    return QMessageBox::Ok;
}

void TBoxRecorder::answer(QMessageBox &box, TAnswer answer) const
{
    box.show();  // a box finds its escape button when it is shown
    switch (answer) {
    case TAnswer::Yes: clickButton(box, "&Yes"); break;
    case TAnswer::No: clickButton(box, "&No"); break;
    case TAnswer::Escape:
    case TAnswer::Enter: {
        QKeyEvent key(QEvent::KeyPress, answer == TAnswer::Escape ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box.focusWidget() ? box.focusWidget() : &box, &key);
        break;
    }
    case TAnswer::CloseFromTitleBar: box.close(); break;
    case TAnswer::LeaveOpen: {
        QEventLoop loop;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (!box.isVisible())
                loop.quit();
        });
        watch.start(kDialogPollInterval);
        QTimer::singleShot(kLongestDownload, &loop, [&] {
            ADD_FAILURE() << "the box left open was never closed";
            loop.quit();
        });
        loop.exec();
        break;
    }
    }
    box.hide();
}

TUrlRecorder::TUrlRecorder(std::vector<std::string> *events) : events_(events), previous_(setUrlOpener(this))
{
}

TUrlRecorder::~TUrlRecorder()
{
    setUrlOpener(previous_);
}

void TUrlRecorder::open(const QUrl &url)
{
    events_->push_back("open: " + url.toString().toStdString());
}

void chooseFile(QDialog &fileDialog, const QString &file)
{
    // Typed into the name field: selectFile leaves a focused field alone.
    auto *name = fileDialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (name && !file.isEmpty())
        name->setText(file);
    fileDialog.accept();  // the Open button
}

void waitForDownloadEnd(TDownloadForm &window)
{
    if (!window.downloadRunning())
        return;
    QEventLoop loop;
    QObject::connect(&window, &TDownloadForm::downloadEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(kLongestDownload, &loop, [&] {
        ADD_FAILURE() << "the download did not end";
        loop.quit();
    });
    loop.exec();
}

int runAnsweringModalDialogs(const std::function<void()> &action, const std::function<void(QDialog &)> &answer)
{
    int shown = 0;
    QTimer watcher;
    watcher.setInterval(kDialogPollInterval);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            ++shown;
            answer(*dialog);
        }
    });
    watcher.start();
    action();
    return shown;
}

std::optional<Qt::DropAction> dropOn(QWidget &window, QPoint at, const QMimeData &data, Qt::DropActions offered)
{
    QWidget *target = window.childAt(at);
    if (!target)
        target = &window;
    while (!target->acceptDrops() && !target->isWindow())
        target = target->parentWidget();
    if (!target->acceptDrops())
        return std::nullopt;
    const QPoint there = target->mapFrom(&window, at);
    QDragEnterEvent enter(there, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return std::nullopt;
    QDropEvent drop(there, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? std::optional(drop.dropAction()) : std::nullopt;
}

QPoint centreOf(const QWidget &window, const char *name)
{
    const auto *child = window.findChild<QWidget *>(QString::fromLatin1(name));
    if (!child)
        throw std::runtime_error(std::string("no widget ") + name);
    return child->mapTo(&window, child->rect().center());
}
