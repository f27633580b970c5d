// quillon-cli ports: which device each of COM1 to COM9 stands for, and whether a download
// could open it now, with the reason when not, so a user can find the right port.
#include "cli/CliCommand.h"
#include "link/CommCode.h"
#include "link/PortStatus.h"
#include "settings/SettingsPath.h"

#include <cstdio>

namespace {

int runPorts(const std::vector<std::string> &args)
{
    if (!args.empty()) {
        std::fprintf(stderr, "usage: quillon-cli ports\n");
        return 2;
    }
    std::printf("COM port map: [Ports] COM1= to COM9= in %s\n", settingsFilePath().c_str());
    for (std::uint16_t port = 1; port <= 9; ++port) {
        const std::string device = TCommCode::DevicePathFor(port);
        std::printf("COM%u  %-16s  %s\n", port, device.c_str(), describePortDevice(device).c_str());
    }
    return 0;
}

const CliRegistration registration({"ports", "", "list COM1 to COM9: the device each maps to and whether it can be opened",
                                    &runPorts});

}  // namespace
