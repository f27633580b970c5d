#pragma once
// What the program says about a COM port or device: which device it is, why that one, what the
// machine knows of it, and whether a download could open it now, with the reason and the remedy
// when not. `quillon-cli ports` shows it for the ports worth listing; a download that could not
// open its port shows it under the message, on the command line and in the window's box alike.
#include "download/DownloadView.h"
#include "link/CommandPortMap.h"
#include "link/PortDiagnosis.h"
#include "link/PortMap.h"

#include <optional>
#include <string>

struct TPortReport {
    std::uint16_t port = 0;  // the COM number; 0 for a device given by its path
    std::string device;      // empty when no COM port was chosen
    std::string source;      // why this device: "[Ports] entry", "found", "default", "given"
    std::optional<TSerialPortInfo> info;
    TPortDiagnosis diagnosis;
};

TPortReport reportOn(const TComPortMapping &mapping);
// The port a download was to open, as it was chosen.
TPortReport reportOn(const TPortMap &map, const TPortChoice &choice);

// A heading line with the port, the device and what is behind it, then the state with its
// reason and remedy on lines of their own, indented.
std::string reportText(const TPortReport &report);

// Another process that has the port open too and may read the board's answers away: "/dev/ttyUSB0
// is also open in 837 (cat), which may take the board's answers"; empty when there is none (or
// the system does not tell, as on Windows). A COM number is looked up in the command's map.
std::string alsoOpenNote(const TPortChoice &port, TCommandPortMap &ports);

// The lines under a failure's message, each ending in a line feed: what lay under it (when
// known) indented, and for a port that would not open, what stands in the way of `port` (as the
// command's map has it) and what to do about it; for a failure on the line (one with a cause),
// another process that has the port open too. Empty when there is nothing to add.
std::string FailureDetails(const std::string &message, const std::string &cause, const TPortChoice &port,
                           TCommandPortMap &ports);
