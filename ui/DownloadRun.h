#pragma once
// One download of the window, from the file dialog (or a file dropped on a button) to the
// closing message, on a thread of its own: the window keeps answering while the download waits
// on the line, and hears of the download only through TWindowDownloadView, on its own thread.
// The board's terminal lends the download its port before the port is opened and takes it back
// at the end. The window holds the run for as long as the download lasts; the run tells it of
// the end through `ended`, on the window's thread, after every call the download made.
#include "download/DownloadFile.h"
#include "link/StopRequest.h"
#include "ui/GuiCalls.h"
#include "ui/WindowDownloadView.h"

#include <functional>
#include <optional>
#include <string>
#include <thread>

class T64k;
class TDownloadForm;
class TTerminalLine;

class TDownloadRun {
public:
    // How the download ended, the message of an exception that escaped it, if one did (the
    // outcome is Failed then), and for a stopped one where it stopped (TFailureCause::Text).
    using TEnded = std::function<void(TDownloadOutcome outcome, const std::optional<std::string> &escaped,
                                      const std::string &stoppedAt)>;

    // Starts the download into `mem` at once, of `file` when one is given, else of the file
    // the user chooses in the dialog, by the fast lane when `fastLane` (the settings file's
    // FastLane); `form` and `terminal` must outlive the run.
    TDownloadRun(TDownloadForm &form, TTerminalLine &terminal, T64k &mem, bool burn, bool fastLane,
                 std::optional<std::string> file, TEnded ended);
    // Stops the download and waits for its thread; `ended` is not called then.
    ~TDownloadRun();
    TDownloadRun(const TDownloadRun &) = delete;
    TDownloadRun &operator=(const TDownloadRun &) = delete;

    // The window's thread: the transfer ends at the next byte boundary, the port is put back
    // and closed, and the download asks nothing more and shows no message.
    void Stop();

private:
    TStopRequest stop_;
    TGuiCalls calls_;
    TWindowDownloadView view_;
    std::thread thread_;
};
