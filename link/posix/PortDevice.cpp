#include "link/posix/PortDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <utility>

PortDeviceOpen openPortDevice(const std::string &path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return {FileDescriptor(), errno};
    (void)::ioctl(fd.get(), TIOCEXCL);  // fails on what is no terminal; the state check says so later
    return {std::move(fd), 0};
}

void closePortDevice(FileDescriptor &fd)
{
    if (fd.valid())
        (void)::ioctl(fd.get(), TIOCNXCL);
    fd.reset();  // closing also drops the lock
}
