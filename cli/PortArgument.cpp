#include "cli/PortArgument.h"

#include "cli/StoredSettings.h"
#include "cli/UsageError.h"
#include "link/ComPortDevice.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace {

[[noreturn]] void notAComPort(const std::string &option, const std::string &text)
{
#ifdef _WIN32
    const std::string numbers = "COM numbers are 1 to " + std::to_string(TDownloadSettings::kLastComPort);
#else
    const std::string numbers = "COM numbers on Linux are 1 to " + std::to_string(TDownloadSettings::kLastComPort);
#endif
    throw EUsage(option + " " + text + ": " + numbers + ", or give a device path");
}

}  // namespace

TPortChoice portArgument(const std::string &option, const std::string &text)
{
    if (text.empty())
        throw EUsage(option + " needs a value");
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        int number = 0;
        const bool fits = std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc();
        if (text[0] != '0' && fits && TDownloadSettings::IsComPort(number))
            return TPortChoice{static_cast<std::uint16_t>(number)};
        notAComPort(option, text);
    }
    if (const std::uint16_t number = ComNumberOf(text); TDownloadSettings::IsComPort(number))
        return TPortChoice{number};
    else if (number != 0)
        notAComPort(option, text);
    return TPortChoice{text};
}

TPortChoice portOrSettings(const std::optional<TPortChoice> &given, const TDownloadSettings &stored,
                           const std::string &settingsPath)
{
    if (given)
        return *given;
    if (const char *fromEnvironment = std::getenv(kPortVariable); fromEnvironment && *fromEnvironment)
        return portArgument(kPortVariable, fromEnvironment);
    return TPortChoice{storedPort(stored, settingsPath)};
}
