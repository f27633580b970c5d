#pragma once
// The port a command works on, as every command that opens one takes it: --port with a COM
// number or a device path, else the port the settings file names.
#include "download/DownloadView.h"

#include <optional>
#include <string>

// 1-9 picks a COM port through the settings' port map; any other number is no port; anything
// else names the device itself (a path, or a link such as the virtual board's).
std::optional<TPortChoice> parsePort(const std::string &text);

// The given port, or the one in the settings file beside the program. A stored port outside 1-9
// selects nothing (port 0), which the port refuses.
TPortChoice portOrSettings(const std::optional<TPortChoice> &given);
