#pragma once
// What the port's open tests ask on every system: which message an open failed with, and
// whether an open port carries a byte each way.
#include "link/CommCode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline std::string openFailure(const std::function<void()> &open)
{
    try {
        open();
    } catch (const ECom &e) {
        return e.what();
    }
    return "no error";
}

// `line` is the far end of the port's line: anything that sends and receives bytes there.
template <class FarEnd>
void expectLineWorks(TCommCode &port, FarEnd &line)
{
    port.WriteByte(0x5A);
    EXPECT_EQ(line.receive(1), std::vector<std::uint8_t>{0x5A});
    line.send({0xA5});
    EXPECT_EQ(port.ReadByte(), std::optional<std::uint8_t>(0xA5));
}
