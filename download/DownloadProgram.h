#pragma once
// The second phase of every download: talk to the monitor and send the image.
#include "download/DownloadView.h"
#include "image/Mem64k.h"

// Opens the selected port at 9600 baud, makes sure CONFIG holds the wanted value (programming
// it when it does not), sends every run of loaded addresses as one block (into EEPROM with
// burn, into memory otherwise) and reads CONFIG back at the end, moving the program gauge.
// Raises EDownload "Cannot Open Port", "Invalid CONFIG reg (0x%.2X) Try again.",
// "Invalid CONFIG reg (no reply) Try again." or "Error at Address 0x%.4X"; a port failure in
// the very first, ignored read passes as the port's ECom. The port is closed on every way out.
void DownloadProgram(TDownloadView &view, const T64k &mem, bool burn);
