#pragma once
// TDownloadForm: the program's one working window. It keeps the COM port choice, the wanted
// CONFIG value and the last file in the settings file between runs, opens the About box, and
// shows the progress of a download in two areas below its controls, uncovering them by growing
// its height. An S19 file dropped on either action button runs that command with the file.
// Its context menu and Ctrl+T open the board's terminal, a window of its own, which a
// successful download also offers.
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QFileDialog;
class QProgressBar;
class QShortcut;
class T64k;
class TBoardTerminal;
class TDownloadRun;
class TIniFile;
class TPortMap;
class TTerminalLine;
class TTerminalOffer;
enum class TDownloadOutcome;

namespace Ui {
class TDownloadForm;
}

class TDownloadForm : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate; a failure in it is shown by the error box and the window still opens.
    explicit TDownloadForm(QWidget *parent = nullptr);
    // Runs FormDestroy; a failure to save the settings is shown and the window still goes.
    ~TDownloadForm() override;

    // What a download uses of the window. The port number and ConfigReg are read anew at
    // every call, so a change made while a download runs applies to its later steps.
    T64k &mem() { return *Mem; }
    std::uint8_t configReg() const { return ConfigReg; }
    int portNumber() const;  // 7 for "COM 7", 0 when no port is selected
    QProgressBar &monitorGauge() const;
    QProgressBar &programGauge() const;
    QFileDialog &openDialog() const;
    // The file dialog opens next in the file's folder with the file selected, where they are
    // still there; the settings keep the file.
    void offerFileNextTime(const QString &path);

    // The three client heights, from the current geometry of the progress frames.
    int idleHeight() const;       // the controls only
    int bootstrapHeight() const;  // and the bootstrap progress area
    int transferHeight() const;   // and the transfer progress area
    int clientHeight() const { return height(); }
    void setClientHeight(int height);

    // The download command behind the two action buttons (BootLd_Download.cpp). It runs on a
    // thread of its own, and the window goes on answering; while it runs, a click on either
    // button starts nothing.
    void DownloadFile(bool burn);
    void DownloadButtonClick();
    void BurnButtonClick();
    // A file dropped on an action button: that command with that file, no dialog shown.
    void FileDropped(bool burn, const QString &path);
    bool downloadRunning() const { return download_ != nullptr; }
    // The Stop button and Escape while a download runs: it stops at the next byte boundary, and
    // "Download stopped." says where; the window stays.
    void StopButtonClick();
    // The download has come to its outcome: "Stop it and quit?", if it is up, has nothing left
    // to stop and goes, as answered No.
    void withdrawQuitQuestion();
    // The download begins to send: the progress areas name its file and its port.
    void showDownloadTarget(const QString &file, const QString &port);
    // For a close that must not ask (a termination signal): a download that runs stops at the
    // next byte boundary, and the window closes once it has ended.
    void stopDownloadForClosing();

    void ConfigValEditChange();
    void HelpSpButClick();
    // The port list is about to drop down: it is taken afresh (a port above COM 4 that has come
    // is added, one that has gone is dropped unless selected), and each item's tooltip says
    // which device the port stands for now and what is behind it, or that nothing is there.
    void cboPortDropDown();

    // The board's terminal on the selected port (BootLd_Terminal.cpp): opened, or brought to
    // the front; nullptr before it is first opened. The offer after a successful download.
    void ShowBoardTerminal();
    TBoardTerminal *boardTerminal() const { return terminal_.get(); }
    QAction &showTerminalAction() const { return *showTerminal_; }
    TTerminalOffer &terminalOffer() const { return *offer_; }

signals:
    // The download command has ended, its last message closed.
    void downloadEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    // During a download, asks whether to stop it; see mayCloseNow.
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    void centreOnScreen();
    void connectHandlers();
    void setUpTerminal();
    void startDownload(bool burn, std::optional<std::string> file);
    void listPorts(const TPortMap &ports, int selected);
    void endDownload(TDownloadOutcome outcome, const std::optional<std::string> &escaped,
                     const std::string &stoppedAt);
    void showRunning(bool running);
    bool mayCloseNow();

    std::unique_ptr<Ui::TDownloadForm> ui;
    std::unique_ptr<T64k> Mem;
    std::unique_ptr<TIniFile> IniFile;
    std::uint8_t ConfigReg = 0;  // what ConfigValEdit shows, as a number; 0 while it is empty
    QString lastFile_;           // the last file chosen or dropped, or the one the settings kept
    // The terminal's port, before any download that borrows it; its window once opened.
    std::unique_ptr<TTerminalLine> terminalLine_;
    std::unique_ptr<TBoardTerminal> terminal_;
    QAction *showTerminal_ = nullptr;
    QShortcut *stopKey_ = nullptr;  // Escape, while a download runs
    TTerminalOffer *offer_ = nullptr;
    std::unique_ptr<TDownloadRun> download_;  // while a download command runs
    bool closeWhenDownloadEnds_ = false;       // a stop for closing was asked
    QPointer<QMessageBox> quitQuestion_;       // "Stop it and quit?" while it is up
    QSize designedClientSize;      // as laid out, before FormCreate shortens the window
    bool centreWhenFramed = false;  // centred before the window manager had put its frame round it
};
