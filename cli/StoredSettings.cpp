#include "cli/StoredSettings.h"

namespace {

[[noreturn]] void refuse(const std::string &path, const char *key, int value, const std::string &wanted,
                         const char *option)
{
    throw ESettingsValue(path + " [" + TDownloadSettings::kSection + "] " + key + "=" + std::to_string(value) +
                         ": not " + wanted + "; correct it, or give " + option);
}

}  // namespace

std::uint8_t storedConfig(const TDownloadSettings &stored, const std::string &path)
{
    if (stored.ConfigReg < 0 || stored.ConfigReg > 0xFF)
        refuse(path, TDownloadSettings::kConfigRegKey, stored.ConfigReg, "a CONFIG value (0 to 255)", "--config");
    return static_cast<std::uint8_t>(stored.ConfigReg);
}

std::uint16_t storedPort(const TDownloadSettings &stored, const std::string &path)
{
    if (!TDownloadSettings::IsComPort(stored.Port))
        refuse(path, TDownloadSettings::kPortKey, stored.Port,
               "a COM port number (1 to " + std::to_string(TDownloadSettings::kLastComPort) + ")", "--port");
    return static_cast<std::uint16_t>(stored.Port);
}
