#pragma once
// Asking the serial driver to pass received bytes on at once. A USB serial adapter holds what
// it receives for up to its latency timer (16 ms by default on FTDI chips) before the host
// sees it; with ASYNC_LOW_LATENCY set, drivers that know the flag shorten that (ftdi_sio drops
// its timer to 1 ms). A burn waits for an echo at every byte, so the difference shows.
// Drivers without the setting refuse it (a pseudo-terminal, a built-in UART's driver may):
// that is no error, the port only answers more slowly.
#include <functional>
#include <optional>

// How the driver's serial flags (serial_struct.flags) are read and written: TIOCGSERIAL and
// TIOCSSERIAL on a real port, a stand-in in tests.
struct SerialFlagsAccess {
    std::function<std::optional<int>()> get;  // nothing when the driver refuses
    std::function<bool(int)> set;             // false when the driver refuses
};

SerialFlagsAccess serialFlagsOf(int fd);

// Sets ASYNC_LOW_LATENCY where the driver takes it. True when it changed the setting, which
// the port then puts back at close; false when the flag was set already or the driver refused.
bool requestLowLatency(const SerialFlagsAccess &driver);
// Clears ASYNC_LOW_LATENCY again, leaving the driver's other flags as they are now.
void dropLowLatency(const SerialFlagsAccess &driver);
