#pragma once
// Opening a serial device for the exclusive use of this process, shared by the port itself
// and by the diagnostics of `quillon-cli ports`, so both judge a device the same way.
#include "base/FileDescriptor.h"

#include <string>

struct PortDeviceOpen {
    FileDescriptor fd;  // the open descriptor; none after a failure
    int error;          // errno of the failure (EWOULDBLOCK when another holder has it), or 0
};

// Non-blocking, so that neither the open nor a transfer waits on the modem lines. The device
// is locked with flock and marked TIOCEXCL: TIOCEXCL keeps other programs out, but root
// ignores it, so the lock, which every opener here takes, is what keeps a second one out.
PortDeviceOpen openPortDevice(const std::string &path);

// Gives the device back: out of exclusive mode, then closed. A terminal keeps that mode for as
// long as anyone has it open, and the far side of a pseudo-terminal (the virtual board) keeps
// it open: left exclusive, it would refuse every later opener but root, this program's own
// next phase included.
void closePortDevice(FileDescriptor &fd);
