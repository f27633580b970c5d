#pragma once
// The port a command is about to open, refused when the system writes its console there (as
// `ports` marks it, "used by the system console"): on many Linux machines COM1 stands for
// /dev/ttyS0, the kernel's serial console, and a download would write into it. --force uses it
// all the same.
#include "download/DownloadView.h"
#include "link/CommandPortMap.h"

#include <optional>
#include <string>

// Why the port may not be used: "COM1 (/dev/ttyS0) is used by the system console: ..."; nothing
// when it may.
std::optional<std::string> consolePortRefusal(const TPortChoice &port, TCommandPortMap &ports);
