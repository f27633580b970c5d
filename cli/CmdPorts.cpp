// quillon-cli ports: which device each of COM1 to COM9 stands for, and whether a download
// could open it now, with the reason when not, so a user can find the right port.
#include "cli/CliCommand.h"
#include "link/CommCode.h"
#include "link/PortStatus.h"
#include "settings/DownloadSettings.h"
#include "settings/SettingsPath.h"

#include <cstdio>

int runPorts(const CliArguments &args)
{
    if (!args.empty()) {
        std::fprintf(stderr, "usage: quillon-cli ports\n");
        return 2;
    }
    std::printf("COM port map: [%s] COM1= to COM%u= in %s\n", TDownloadSettings::kPortsSection,
                unsigned(TDownloadSettings::kLastComPort), settingsFilePath().c_str());
    for (std::uint16_t port = 1; port <= TDownloadSettings::kLastComPort; ++port) {
        const std::string device = TCommCode::DevicePathFor(port);
        std::printf("COM%u  %-16s  %s\n", port, device.c_str(), describePortDevice(device).c_str());
    }
    return 0;
}
