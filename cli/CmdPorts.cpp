// quillon-cli ports: which device each of COM1 to COM9 stands for, and whether a download
// could open it now, with the reason when not, so a user can find the right port.
#include "cli/CliCommand.h"
#include "link/PortDevice.h"
#include "settings/DownloadSettings.h"
#include "settings/SettingsPath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <termios.h>

namespace {

std::string whyNotUsable(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "permission denied (add yourself to the dialout group: sudo usermod -aG dialout $USER, then log in "
               "again)";
    case EBUSY:
    case EWOULDBLOCK:
        return "busy (another program holds it)";
    case EIO:
    case ENXIO:
    case ENODEV:
        return "no hardware behind it (" + std::string(std::strerror(error)) + ")";
    default:
        return std::strerror(error);
    }
}

// Opens the device the way a download does and closes it again at once.
std::string usability(const std::string &device)
{
    const PortDeviceOpen open = openPortDevice(device);
    if (!open.fd.valid())
        return whyNotUsable(open.error);
    termios tio{};
    return ::tcgetattr(open.fd.get(), &tio) == 0 ? "can be opened" : "not a serial port";
}

}  // namespace

int runPorts(const CliArguments &args)
{
    if (!args.empty()) {
        std::fprintf(stderr, "usage: quillon-cli ports\n");
        return 2;
    }
    const TDownloadSettings settings = TDownloadSettings::Load(TIniFile(settingsFilePath()));
    std::printf("COM port map: [%s] COM1= to COM%u= in %s\n", TDownloadSettings::kPortsSection,
                unsigned(TDownloadSettings::kLastComPort), settingsFilePath().c_str());
    for (std::uint16_t port = 1; port <= TDownloadSettings::kLastComPort; ++port) {
        const std::string device = settings.DevicePathFor(port);
        struct stat info {};
        const bool exists = ::stat(device.c_str(), &info) == 0;
        std::printf("COM%u  %-16s  %s\n", port, device.c_str(),
                    exists ? ("exists, " + usability(device)).c_str() : "missing");
    }
    return 0;
}
