#include "ui/tests/UiTestSupport.h"

#include "settings/SettingsPath.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

TScratchSettings::TScratchSettings()
{
    setSettingsFilePath(path().toStdString());
}

QString TScratchSettings::path() const
{
    return folder_.filePath(QStringLiteral("Tarn_XP.ini"));
}

bool TScratchSettings::exists() const
{
    return QFile::exists(path());
}

void TScratchSettings::write(const std::string &content) const
{
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
}

std::string TScratchSettings::read() const
{
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

TBoxRecorder::TBoxRecorder(std::vector<std::string> *events) : events_(events), previous_(setMessageBoxRunner(this))
{
}

TBoxRecorder::~TBoxRecorder()
{
    setMessageBoxRunner(previous_);
}

int TBoxRecorder::run(QMessageBox &box)
{
    boxes_.push_back({box.windowTitle(), box.text(), box.icon(), QApplication::clipboard()->text()});
    if (events_)
        events_->push_back("box: " + box.text().toStdString());
    return QMessageBox::Ok;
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

int runClosingModalDialogs(const std::function<void()> &action, const std::function<void(QDialog &)> &inspect)
{
    int shown = 0;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            ++shown;
            inspect(*dialog);
            dialog->reject();
        }
    });
    watcher.start();
    action();
    return shown;
}
