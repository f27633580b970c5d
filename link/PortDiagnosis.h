#pragma once
// Why a download could or could not open a serial device now, in terms a user can act on: it is
// missing; this user may not open it (the group that may, whether the user is in it, and the
// command that fixes it); another program holds it (which processes, where the system tells);
// it has no UART behind it; the kernel's console is on it; it is no serial port; or it is free.
// Each system answers in a file of its own (link/linux/, link/win32/).
#include "link/SerialPortScan.h"

#include <optional>
#include <string>
#include <vector>

struct TPortHolder {
    int pid = 0;
    std::string name;  // the process's command name
};

struct TPortDiagnosis {
    enum class TState { Free, Missing, PermissionDenied, Busy, NoUart, Console, NotSerial, Unusable };

    TState state = TState::Free;
    std::string error;  // Unusable: the system's words for the failure

    // PermissionDenied: the device's owning group, and where the user stands.
    std::string group;
    bool groupMayOpen = false;    // the group has read and write permission on the device
    std::string user;
    bool userInGroup = false;     // the user database puts the user in the group
    bool sessionInGroup = false;  // this session has the group (false until a new login)
    std::string fix;              // the one command that fixes it; empty when there is none

    // Busy: every process found holding the device (none when they are hidden from this user).
    std::vector<TPortHolder> holders;
    // Whether the system lets a program look for the holders at all (Linux, through /proc; not
    // Windows, which says only that the port is in use).
    bool holdersSought = true;
};

// Opens the device as a download does and closes it again at once. `info` is what the scan
// knows of the device, if it found it.
TPortDiagnosis DiagnosePort(const std::string &device, const std::optional<TSerialPortInfo> &info);

// Whether the system writes its console to the device (Linux: the kernel's serial console, from
// /proc/consoles; never on Windows), known without opening it: a download there would write into
// the kernel's messages and whatever login waits on it.
bool IsSystemConsole(const std::string &device);

// Every other process that has the device open now and could read the board's answers away
// (Linux: found through /proc as DiagnosePort finds them; a pseudo-terminal's far end, the
// process that holds its master, is the line itself and not among them). None where the system
// does not tell (Windows, where an open port is one program's alone).
std::vector<TPortHolder> OtherHolders(const std::string &device);
