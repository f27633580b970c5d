#include "link/PortStatus.h"

#include "link/posix/PortDevice.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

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
    PortDeviceOpen open = openPortDevice(device);
    if (!open.fd.valid())
        return whyNotUsable(open.error);
    termios tio{};
    const bool terminal = ::tcgetattr(open.fd.get(), &tio) == 0;
    closePortDevice(open.fd);
    return terminal ? "can be opened" : "not a serial port";
}

}  // namespace

std::string describePortDevice(const std::string &device)
{
    struct stat info {};
    if (::stat(device.c_str(), &info) != 0)
        return "missing";
    return "exists, " + usability(device);
}
