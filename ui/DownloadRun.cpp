#include "ui/DownloadRun.h"

#include "ui/BootLd_.h"
#include "ui/TerminalLine.h"

TDownloadRun::TDownloadRun(TDownloadForm &form, TTerminalLine &terminal, T64k &mem, bool burn, bool fastLane,
                           std::optional<std::string> file, TEnded ended)
    : view_(form, calls_, terminal, std::move(file))
{
    TDownloadOptions options;
    options.Burn = burn;
    options.FastLane = fastLane;
    options.Stop = &stop_;
    // A file that cannot go is told before the user goes through the board's power-up steps.
    options.CheckFileFirst = true;
    thread_ = std::thread([this, &form, &terminal, &mem, options, ended = std::move(ended)] {
        TDownloadOutcome outcome = TDownloadOutcome::Failed;
        std::optional<std::string> escaped;
        try {
            outcome = ::DownloadFile(view_, mem, options);
        } catch (const std::exception &error) {
            escaped = error.what();
        }
        terminal.TakeBack();  // the port was closed on every way out of the download
        const auto cause = view_.Cause();
        const std::string stoppedAt = cause && cause->Stopped() ? cause->Text() : std::string();
        // Queued behind every call of the download; dropped when the window has gone first.
        QMetaObject::invokeMethod(
            &form, [ended, outcome, escaped, stoppedAt] { ended(outcome, escaped, stoppedAt); }, Qt::QueuedConnection);
    });
}

TDownloadRun::~TDownloadRun()
{
    Stop();
    calls_.Release();
    thread_.join();
}

void TDownloadRun::Stop()
{
    view_.Stop();
    stop_.Request();
}
