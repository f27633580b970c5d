// The project's own monitor on the unpaced board: the conversation a download has with it,
// counted in E cycles. This is where the board's EEPROM timing meets a real program.
#include "board/tests/BoardTestSupport.h"
#include "link/monitor/MonitorCode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The monitor's start-up clears 32 KiB at 12 cycles a byte: about 197 ms.
constexpr std::uint64_t kStartupCycles = 500'000;
// One CmdBurn byte: an erase and a program, each held for at least 10 ms.
constexpr std::uint64_t kTwoPulses = 2 * Eeprom::kPulseCycles;
constexpr std::uint64_t kReplyCycles = 100'000;

class MonitorSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::uint8_t> code(MonitorCode.begin(), MonitorCode.end());
        ASSERT_EQ(upload(board, code), code);
        board.runUntil(board.cycles() + kStartupCycles);
    }
    // Sends a frame at 9600 baud and returns the board's replies with their cycles after the
    // frame's last bit.
    std::vector<std::pair<std::uint8_t, std::uint64_t>> exchange(const std::vector<std::uint8_t> &frame,
                                                                 std::uint64_t cycles = kReplyCycles)
    {
        hostSends(board, frame, kMonitorLine);
        const std::uint64_t frameEnd = board.hostLineFreeAt();
        board.runUntil(frameEnd + cycles);
        std::vector<std::pair<std::uint8_t, std::uint64_t>> replies;
        for (const SentChar &character : board.takeSent())
            replies.emplace_back(character.value, character.startCycle - frameEnd);
        return replies;
    }
    Board board;
};

TEST_F(MonitorSessionTest, StartUpClearsExternalRamAndSwitchesToExpandedMode)
{
    const BoardSnapshot snapshot = board.snapshot();
    EXPECT_EQ(snapshot.mode, "expanded");
    // The EEPROM at 0xB600-0xB7FF hides the external RAM behind it from the clearing loop.
    const auto isZero = [](std::uint8_t b) { return b == 0; };
    const auto eepromWindow = snapshot.extram.begin() + (Eeprom::kBase - Chip::kExternalBase);
    EXPECT_TRUE(std::all_of(snapshot.extram.begin(), eepromWindow, isZero));
    EXPECT_TRUE(std::all_of(eepromWindow + Eeprom::kSize, snapshot.extram.end(), isZero));
    EXPECT_EQ(board.chip().read(0x1001, board.cycles()), 0x80);
}

TEST_F(MonitorSessionTest, ReadWriteAndBurnAsADownloadUsesThem)
{
    auto read = exchange({CmdRead, 0x10, 0x3F});
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].first, 0x0F);
    EXPECT_LT(read[0].second, 1000u) << "a read is answered within a character time";

    auto burn = exchange({CmdBurn, 0x10, 0x3F, 0x00, 0x01, 0x0D});
    ASSERT_EQ(burn.size(), 1u);
    EXPECT_EQ(burn[0].first, 0x0D);
    EXPECT_GE(burn[0].second, kTwoPulses);
    EXPECT_EQ(exchange({CmdRead, 0x10, 0x3F}).at(0).first, 0x0D);

    EXPECT_TRUE(exchange({CmdWrite, 0x80, 0x00, 0x00, 0x03, 0xDE, 0xAD, 0x42}).empty());
    EXPECT_TRUE(exchange({CmdWrite, 0xB6, 0x00, 0x00, 0x01, 0x00}).empty()) << "RAM writes do not burn";
    EXPECT_EQ(exchange({CmdBurn, 0xB6, 0x00, 0x00, 0x02, 0x5A}).at(0).first, 0x5A);
    EXPECT_EQ(exchange({0xA5}).at(0).first, 0xA5);

    const BoardSnapshot snapshot = board.snapshot();
    EXPECT_EQ(snapshot.config, 0x0D);
    EXPECT_EQ(std::vector<std::uint8_t>(snapshot.extram.begin(), snapshot.extram.begin() + 4),
              (std::vector<std::uint8_t>{0xDE, 0xAD, 0x42, 0x00}));
    EXPECT_EQ(snapshot.eeprom[0], 0x5A);
    EXPECT_EQ(snapshot.eeprom[1], 0xA5);
    EXPECT_EQ(snapshot.eeprom[2], 0xFF);
}

} // namespace
