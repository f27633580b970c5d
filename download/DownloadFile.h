#pragma once
// The download command: file, confirmation, image, both phases, and the outcome shown.
#include "download/BoardCommand.h"
#include "download/DownloadOptions.h"
#include "download/DownloadView.h"
#include "image/Mem64k.h"

// Runs one whole download into RAM, or into EEPROM with Burn, as RunBoardCommand runs a command
// (see there for the outcome and the messages). A wanted CONFIG value that clears NOSEC or NOCOP
// is programmed only when view.ProgramConfigDespite says so, asked first. The file is read and checked after the set-up
// question, or before it with options.CheckFileFirst; one with problems (damaged data records,
// bytes where they cannot land: PreflightCheck.h) is sent only when view.SendDespite says so. A stop request (options.Stop, from any thread) ends the transfer at
// the next byte boundary, with the port put back as it was found and closed: no message then,
// FailedBecause with where it stopped, and the outcome Interrupted.
TDownloadOutcome DownloadFile(TDownloadView &view, T64k &mem, const TDownloadOptions &options);
inline TDownloadOutcome DownloadFile(TDownloadView &view, T64k &mem, bool burn)
{
    return DownloadFile(view, mem, TDownloadOptions{burn});
}
