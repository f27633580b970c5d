#pragma once
// What every command on the board shares (a download, a read, an erase): the set-up question
// first, and the one place where a failure or a stop becomes the command's outcome.
#include "download/DownloadOptions.h"
#include "download/DownloadView.h"

#include <functional>

// NotSent: the image had problems where it would land, and the front end chose not to send it.
// Interrupted: a stop was requested (TDownloadOptions::Stop) and the transfer ended at a byte
// boundary. Downloaded: the command ran its course, a read or an erase too.
enum class TDownloadOutcome { Cancelled, Downloaded, Failed, NotSent, Interrupted };

// The text that tells the user how to put the board into bootstrap mode.
extern const char *const SetupQuestion;

// What a command checks before it may go, with the port untouched (a download's file): true
// when it may.
using TCommandCheck = std::function<bool()>;

// Asks view.ConfirmReady(SetupQuestion), then runs `command` with `options`, which returns its
// outcome when it ran its course or chose to end (having shown its message). Without a port map
// in the options, the command gets one of its own, so that all its phases open COM n through the
// same one scan of the machine's ports. An explicit No ends in
// "Prepare the Quillon and try again". Every ES19Error and EDownload ends in view.ShowMessage
// with its text unchanged (after FailedBecause with its cause, or FileFailedBecause with the
// system's words, when it has one), and the outcome
// Failed; an EInterrupted in FailedBecause with where it stopped, no message, and the outcome
// Interrupted; any other exception passes to the caller with the window left at the height it
// had reached. The controls are shown again at the end. `check`, when given, runs after the
// question, or before it with options.CheckFileFirst, under the same handling of failures; when it
// says no, the command ends NotSent.
TDownloadOutcome RunBoardCommand(TDownloadView &view, const TDownloadOptions &options,
                                 const std::function<TDownloadOutcome(const TDownloadOptions &)> &command,
                                 const TCommandCheck &check = {});
