#pragma once
// A pseudo-terminal pair standing in for a serial line: the code under test opens the slave
// device by its path, the test plays the far end on the master. The pair holds a descriptor of
// the slave itself, so the line does not hang up while the port under test is closed.
#include "base/FileDescriptor.h"
#include "tests/support/LineEnd.h"

#include <string>

class PseudoTerminalPair {
public:
    PseudoTerminalPair();  // throws std::runtime_error when the machine has no pty to give

    const std::string &path() const { return path_; }
    LineEnd &master() { return master_; }
    int slaveFd() const { return slave_.get(); }
    // With the master closed as well, the line is gone, as when a USB adapter is pulled out.
    void closeSlave() { slave_.reset(); }

private:
    LineEnd master_;
    FileDescriptor slave_;
    std::string path_;
};
