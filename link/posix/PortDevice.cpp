#include "link/posix/PortDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

PortDeviceOpen openPortDevice(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {-1, errno};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return {-1, error};
    }
    (void)::ioctl(fd, TIOCEXCL);  // fails on what is no terminal; the state check says so later
    return {fd, 0};
}

void closePortDevice(int fd)
{
    (void)::ioctl(fd, TIOCNXCL);
    ::close(fd);  // also drops the lock
}
