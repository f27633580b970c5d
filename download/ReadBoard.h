#pragma once
// Reading the board: the set-up question, the bootstrap upload, then the monitor's read command
// for every address asked for, at the fast lane's rate when options.FastLane and the line moves
// (FastLane.h; the helper's stub moves the line, and the chip's checksums of the same memory
// then prove what was read; all of it is zeroed again), at 9600 baud otherwise. CONFIG is read like any other byte, never programmed: a read changes nothing on the
// board. The monitor clears the external RAM when it starts, so that reads as zeros.
#include "download/BoardCommand.h"
#include "download/DownloadOptions.h"
#include "download/DownloadView.h"
#include "image/Mem64k.h"

// Reads every address marked in `mem` (its Used flags) into its Data, as RunBoardCommand runs a
// command (see there for the outcome and the messages); the message on success tells the user
// to reset the board. The read itself fails with "Error at Address 0x%.4X" when the board stops
// answering. The program gauge counts the bytes read; options.Burn and options.Verify do not
// matter.
TDownloadOutcome ReadBoard(TDownloadView &view, T64k &mem, const TDownloadOptions &options);
