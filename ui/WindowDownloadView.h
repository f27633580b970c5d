#pragma once
// The window's side of a download that runs on a thread of its own (TDownloadRun): each call
// of the download is handed to the window's thread through TGuiCalls; gauges and heights go on
// without waiting, the questions and the closing message wait for the user. A file dropped on
// a button stands in for the file dialog's answer. Before the port is opened, the board's
// terminal lets it go.
// Once stopped, a question still open is closed, every later question is answered so that the
// download goes no further, and no message shows any more.
// A failure's message box says why under its message, in the lines the command line prints
// there; the set-up question names the file and the port.
#include "download/DownloadView.h"
#include "link/CommandPortMap.h"
#include "ui/GuiCalls.h"

#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QProgressBar;
class TDownloadForm;
class TTerminalLine;

// A progress bar of the window, set from the download's thread.
class TBarGauge final : public TProgressGauge {
public:
    TBarGauge(TGuiCalls &calls, QProgressBar &bar) : calls_(calls), bar_(bar) {}
    void SetMax(int max) override;
    void SetPosition(int position) override;

private:
    TGuiCalls &calls_;
    QProgressBar &bar_;
};

class TWindowDownloadView final : public TDownloadView {
public:
    // Made on the window's thread, called from the download's. `file`, when given, is the file
    // to download, and no dialog shows.
    TWindowDownloadView(TDownloadForm &form, TGuiCalls &calls, TTerminalLine &terminal,
                        std::optional<std::string> file = std::nullopt);

    TPortChoice SelectedPort() override;
    std::uint8_t ConfigReg() override;
    TProgressGauge &MonitorGauge() override { return monitor_; }
    TProgressGauge &ProgramGauge() override { return program_; }
    void ShowArea(TDownloadArea area) override;
    std::optional<std::string> ChooseFile() override;
    bool ConfirmReady(const std::string &setupText) override;
    bool SendDespite(const std::vector<std::string> &problems) override;
    bool ProgramConfigDespite(std::uint8_t config, const std::vector<std::string> &hazards) override;
    void ShowMessage(const std::string &text) override;
    void AboutToSend(const T64k &mem) override;
    void FailedBecause(const TFailureCause &cause) override;
    void FileFailedBecause(const std::string &reason) override;

    // The window's thread.
    void Stop();
    // The download's thread: why it failed or where it stopped, once it has.
    const std::optional<TFailureCause> &Cause() const { return cause_; }

private:
    // The download's thread: what the outcome's box shows under `message`.
    QString detailsUnder(const std::string &message);
    // "COM 3, /dev/ttyUSB0": the selected port as the list names it, with its device.
    std::string selectedPortText();

    // The window's thread: runs the question in `dialog`; false once stopped, whatever the
    // user chose.
    bool answered(QDialog &dialog, const std::function<bool()> &ask);

    TDownloadForm &form_;
    TGuiCalls &calls_;
    TTerminalLine &terminal_;
    std::optional<std::string> file_;  // the file given, then the one chosen
    // The download's thread: the ports as this command found them, and why it failed.
    TCommandPortMap ports_;
    std::optional<TFailureCause> cause_;
    std::string fileReason_;
    TBarGauge monitor_;
    TBarGauge program_;
    // What the controls held at the start: the answers once the window no longer answers.
    std::uint16_t portAtStart_;
    std::uint8_t configAtStart_;
    // The window's thread only.
    bool stopped_ = false;
    QPointer<QDialog> openQuestion_;
};
