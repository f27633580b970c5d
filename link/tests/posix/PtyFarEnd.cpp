// The far end of the line on POSIX systems: the master side of a fresh pseudo-terminal pair.
#include "link/tests/LineFarEnd.h"
#include "tests/support/PseudoTerminalPair.h"

struct LineFarEnd::Native {
    PseudoTerminalPair pty;
};

LineFarEnd::LineFarEnd() : native_(std::make_unique<Native>()) {}

LineFarEnd::~LineFarEnd() = default;

const std::string &LineFarEnd::device() const
{
    return native_->pty.path();
}

void LineFarEnd::send(const std::vector<std::uint8_t> &bytes) const
{
    native_->pty.master().send(bytes);
}

std::vector<std::uint8_t> LineFarEnd::receive(std::size_t count, std::chrono::milliseconds patience) const
{
    return native_->pty.master().receive(count, patience);
}
