#pragma once
// The port a command works on, as every command that opens one takes it: --port with a COM
// number or a device path, else the port the settings file names.
#include "download/DownloadView.h"
#include "settings/DownloadSettings.h"

#include <optional>
#include <string>

// A COM port number (1 to 9; on Windows 1 to 255), alone or as its name ("12", "COM12"), picks
// that port through the settings' port map; any other number or COM name, or a number written
// with a leading zero, raises EUsage naming the option and the text; anything else names the
// device itself (a path, or a link such as the virtual board's).
TPortChoice portArgument(const std::string &option, const std::string &text);

// The environment variable that names the port for every command, between the settings file
// and --port (a shell or a script set up for one board).
inline constexpr char kPortVariable[] = "QUILLON_PORT";

// The given port; else the one QUILLON_PORT names (raising EUsage, naming the variable, as for
// --port); else the one the settings file at `settingsPath` names, where a stored port that names
// no COM port raises ESettingsValue (StoredSettings.h).
TPortChoice portOrSettings(const std::optional<TPortChoice> &given, const TDownloadSettings &stored,
                           const std::string &settingsPath);
