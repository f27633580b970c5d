#include "tests/support/PseudoTerminalPair.h"

#include <pty.h>
#include <stdexcept>

PseudoTerminalPair::PseudoTerminalPair()
{
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    master_ = LineEnd(FileDescriptor(master));
    slave_.reset(slave);
    path_ = name;
}
