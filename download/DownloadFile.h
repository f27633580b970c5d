#pragma once
// The download command: file, confirmation, image, both phases, and the outcome shown.
#include "download/DownloadView.h"
#include "image/Mem64k.h"

enum class TDownloadOutcome { Cancelled, Downloaded, Failed };

// The text that tells the user how to put the board into bootstrap mode.
extern const char *const SetupQuestion;

// Runs one whole download into RAM, or into EEPROM with burn. Every ES19Error and EDownload
// ends in view.ShowMessage with its text unchanged; any other exception passes to the caller
// with the window left at the height it had reached.
TDownloadOutcome DownloadFile(TDownloadView &view, T64k &mem, bool burn);
