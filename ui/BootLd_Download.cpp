// The download command of the window's two action buttons, run on a thread of its own
// (TDownloadRun), and what closing the window does while it runs.
#include "settings/DownloadSettings.h"
#include "settings/IniFile.h"
#include "ui/BoardTerminal.h"
#include "ui/BootLd_.h"
#include "ui/DownloadQuestions.h"
#include "ui/DownloadRun.h"
#include "ui/MessageBoxes.h"
#include "ui/TerminalOffer.h"
#include "ui_BootLd_.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

void TDownloadForm::DownloadButtonClick()
{
    DownloadFile(false);
}

void TDownloadForm::BurnButtonClick()
{
    DownloadFile(true);
}

void TDownloadForm::DownloadFile(bool burn)
{
    startDownload(burn, std::nullopt);
}

void TDownloadForm::FileDropped(bool burn, const QString &path)
{
    if (download_)
        return;
    offerFileNextTime(path);
    startDownload(burn, path.toStdString());
}

void TDownloadForm::startDownload(bool burn, std::optional<std::string> file)
{
    // A second command would reload the image under the running transfer.
    if (download_)
        return;
    offer_->hide();
    raise();  // in front of the terminal, which a low screen may have put over the progress areas
    // Read at every download: FastLane=0, written into the file by hand, applies at once.
    const bool fastLane = TDownloadSettings::Load(*IniFile).FastLane;
    download_ = std::make_unique<TDownloadRun>(
        *this, *terminalLine_, *Mem, burn, fastLane, std::move(file),
        [this](TDownloadOutcome outcome, const std::optional<std::string> &escaped, const std::string &stoppedAt) {
            endDownload(outcome, escaped, stoppedAt);
        });
    showRunning(true);
}

// While a download runs, the buttons that would start another and the port list, whose port the
// download holds, do nothing: they are shown so.
void TDownloadForm::showRunning(bool running)
{
    ui->StopBtn->setEnabled(running);
    stopKey_->setEnabled(running);
    ui->DLoadBitBtn->setEnabled(!running);
    ui->BurnBtn->setEnabled(!running);
    ui->cboPort->setEnabled(!running);
    if (running) {
        // What the last download left in the progress areas is not this one's.
        ui->MonitorGauge->setValue(ui->MonitorGauge->minimum());
        ui->ProgramGauge->setValue(ui->ProgramGauge->minimum());
        showDownloadTarget({}, {});
    }
}

void TDownloadForm::showDownloadTarget(const QString &file, const QString &port)
{
    const auto show = [](QLabel &label, const QString &text, const QString &whole) {
        label.setText(label.fontMetrics().elidedText(text, Qt::ElideMiddle, label.width()));
        label.setToolTip(whole);
    };
    show(*ui->PortLabel, port, port);
    show(*ui->FileLabel, QFileInfo(file).fileName(), QDir::toNativeSeparators(file));
}

void TDownloadForm::StopButtonClick()
{
    if (download_)
        download_->Stop();
}

void TDownloadForm::endDownload(TDownloadOutcome outcome, const std::optional<std::string> &escaped,
                                const std::string &stoppedAt)
{
    download_.reset();
    showRunning(false);
    withdrawQuitQuestion();
    // The user's stop: where it stopped is what the board holds now.
    if (outcome == TDownloadOutcome::Interrupted && !closeWhenDownloadEnds_)
        showPlainMessage(QStringLiteral("Download stopped."), QString::fromStdString(stoppedAt));
    // An exception that escaped the command goes to the error box, as from any handler; not
    // while the window is on its way out.
    if (escaped && !closeWhenDownloadEnds_)
        showErrorMessage(QString::fromStdString(*escaped));
    // The program is on the board now: what it sends is worth a look, unless it is shown already.
    if (outcome == TDownloadOutcome::Downloaded && !closeWhenDownloadEnds_ && isVisible() &&
        !(terminal_ && terminal_->isVisible()))
        offer_->offer();
    emit downloadEnded();
    if (closeWhenDownloadEnds_)
        close();
}

void TDownloadForm::withdrawQuitQuestion()
{
    if (quitQuestion_)
        quitQuestion_->reject();
}

void TDownloadForm::stopDownloadForClosing()
{
    closeWhenDownloadEnds_ = true;
    if (download_)
        download_->Stop();
}

void TDownloadForm::closeEvent(QCloseEvent *event)
{
    if (!mayCloseNow()) {
        event->ignore();
        return;
    }
    // The terminal and the offer belong to this window: they go with it.
    offer_->hide();
    if (terminal_)
        terminal_->close();
    QWidget::closeEvent(event);
}

// With no download running the window closes at once. During one, a close asks whether to stop
// it, unless a stop for closing was asked already: No lets it go on, Yes stops it, and the
// window closes once it has ended, its port closed. The question runs an event loop of its own,
// in which the download may end, or a termination signal ask for the stop.
bool TDownloadForm::mayCloseNow()
{
    if (!download_)
        return true;
    if (!closeWhenDownloadEnds_ && !askToStopDownload(this, quitQuestion_) && !closeWhenDownloadEnds_)
        return false;
    stopDownloadForClosing();
    return !download_;
}
