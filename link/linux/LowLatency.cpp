#include "link/linux/LowLatency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

SerialFlagsAccess serialFlagsOf(int fd)
{
    const auto read = [fd]() -> std::optional<serial_struct> {
        serial_struct serial{};
        if (::ioctl(fd, TIOCGSERIAL, &serial) != 0)
            return std::nullopt;
        return serial;
    };
    return {
        [read]() -> std::optional<int> {
            const auto serial = read();
            return serial ? std::optional(serial->flags) : std::nullopt;
        },
        [fd, read](int flags) {
            auto serial = read();
            if (!serial)
                return false;
            serial->flags = flags;
            return ::ioctl(fd, TIOCSSERIAL, &*serial) == 0;
        },
    };
}

bool requestLowLatency(const SerialFlagsAccess &driver)
{
    const auto flags = driver.get();
    return flags && !(*flags & ASYNC_LOW_LATENCY) && driver.set(*flags | ASYNC_LOW_LATENCY);
}

void dropLowLatency(const SerialFlagsAccess &driver)
{
    // A port that went away meanwhile has nothing left to put back.
    if (const auto flags = driver.get())
        (void)driver.set(*flags & ~ASYNC_LOW_LATENCY);
}
