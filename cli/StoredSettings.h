#pragma once
// The values a command takes from the settings file when the command line does not give them,
// checked as the command line checks its own: a value out of range is refused with the file, the
// section and the key named, so the user knows what to correct (the window's "Range check error"
// names none of them).
#include "base/Exception.h"
#include "settings/DownloadSettings.h"

#include <cstdint>
#include <string>

// "/home/ann/.config/quillon/Tarn_XP.ini [Settings] ConfigReg=300: not a CONFIG value (0 to 255);
// correct it, or give --config".
class ESettingsValue : public Exception {
public:
    using Exception::Exception;
};

// ConfigReg, as the CONFIG byte; `path` is the file it was read from.
std::uint8_t storedConfig(const TDownloadSettings &stored, const std::string &path);
// Port, as a COM port number.
std::uint16_t storedPort(const TDownloadSettings &stored, const std::string &path);
