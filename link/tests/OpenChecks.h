#pragma once
// What the port's open tests ask on every system: which message an open failed with,
// whether an open port carries a byte each way, and which device a COM number names.
#include "link/CommCode.h"
#include "settings/SettingsPath.h"
#include "tests/support/ScratchFolder.h"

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

// A settings file of the test's own, where the port reads its COM map.
class ComPortMapTest : public ::testing::Test {
protected:
    // The settings file now holds `text`.
    void settingsHold(const std::string &text) const { setSettingsFilePath(folder_.write("Tarn_XP.ini", text)); }
    void SetUp() override { setSettingsFilePath(folder_.file("none.ini")); }
    void TearDown() override { setSettingsFilePath(folder_.file("none.ini")); }

    ScratchFolder folder_;
};
