#pragma once
// The read-back after the transfer: every byte the blocks sent is read from the board again
// with the monitor's read command and compared with the image.
#include "download/BoardLine.h"
#include "download/DownloadView.h"
#include "image/Mem64k.h"


// Reads back the `sent` bytes of the image's blocks as the step TVerification. Raises EDownload
// "Verify failed at 0x%.4X: sent %.2X, read %.2X" with the number of other bytes that differ on
// a second line, once all are read; EBoardAnswer when an answer does not come; the port's ECom.
void ReadBack(TBoardLine &line, TProgressGauge &gauge, const T64k &mem, int sent);

