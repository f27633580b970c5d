#pragma once
// A serial line's DCB frame and speed as a raw termios setting.
#include "link/LineSettings.h"

#include <termios.h>

// Puts the line into raw mode (no character processing, no flow control of any kind, no
// signals, no echo, the receiver on, modem lines ignored) with the frame and speed asked for.
// False when termios cannot express them (an unlisted speed, one and a half stop bits, ...).
bool makeRawLine(termios &tio, const DcbLineSettings &settings);
