#include "cli/ConsolePort.h"

#include "download/PhasePort.h"
#include "link/PortDiagnosis.h"

namespace {

// The device a port choice opens: a COM number's through the command's port map.
std::optional<std::string> deviceOf(const TPortChoice &port, TCommandPortMap &ports)
{
    if (const auto *path = std::get_if<std::string>(&port))
        return *path;
    const auto mapping = ports.Map().For(std::get<std::uint16_t>(port));
    return mapping ? std::optional<std::string>(mapping->device) : std::nullopt;
}

}  // namespace

std::optional<std::string> consolePortRefusal(const TPortChoice &port, TCommandPortMap &ports)
{
    const auto device = deviceOf(port, ports);
    if (!device || !IsSystemConsole(*device))
        return std::nullopt;
    return PortChoiceText(port, ports) +
           " is used by the system console: the kernel writes its messages there, and the board's bytes would go "
           "into them (--force uses it all the same)";
}
