#include "cli/PortArgument.h"

#include "settings/DownloadSettings.h"
#include "settings/IniFile.h"
#include "settings/SettingsPath.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

std::optional<TPortChoice> parsePort(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        if (text.size() == 1 && text[0] != '0')
            return TPortChoice{static_cast<std::uint16_t>(text[0] - '0')};
        return std::nullopt;
    }
    return TPortChoice{text};
}

TPortChoice portOrSettings(const std::optional<TPortChoice> &given)
{
    if (given)
        return *given;
    using namespace DownloadSettings;
    const int port = TIniFile(settingsFilePath()).ReadInteger(kSection, kPortKey, kDefaultPort);
    return std::uint16_t(port >= 1 && port <= 9 ? port : 0);
}
