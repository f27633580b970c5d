// The memory map by mode, HPRIO's write rules that move the chip between modes, and what the
// board learns of the chip's state across a reset.
#include "board/Chip.h"

#include <gtest/gtest.h>

using namespace hc11;

namespace {

class ChipMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::mt19937 random(7);
        chip.powerOn(0, random);
    }
    Chip chip;
};

TEST_F(ChipMapTest, ExternalRamIsUnreachableUntilTheMonitorsModeSwitch)
{
    EXPECT_EQ(chip.mode(), ChipMode::Bootstrap);
    const std::uint8_t atPowerOn = chip.externalRam()[0x1234];
    chip.write(0x9234, static_cast<std::uint8_t>(~atPowerOn), 1);
    EXPECT_EQ(chip.externalRam()[0x1234], atPowerOn);
    EXPECT_EQ(chip.read(0x9234, 2), 0xFF);

    chip.write(HPRIO, 0x25, 3);
    EXPECT_EQ(chip.mode(), ChipMode::Expanded);
    EXPECT_FALSE(chip.bootRomInMap());
    EXPECT_EQ(chip.read(0x9234, 4), atPowerOn);
    chip.write(0x8000, 0x12, 5);
    chip.write(0xFFFF, 0x34, 6);
    EXPECT_EQ(chip.read(0x8000, 7), 0x12);
    EXPECT_EQ(chip.read(0xFFFF, 8), 0x34);
}

TEST_F(ChipMapTest, InternalResourcesOverlayExternalRam)
{
    chip.write(HPRIO, 0x25, 1);
    chip.write(0x00FF, 0x99, 2);
    chip.write(0xB600, 0x00, 3);  // EEPROM without EELAT: ignored, not external RAM
    EXPECT_EQ(chip.read(0x00FF, 4), 0x99);
    EXPECT_EQ(chip.read(0xB600, 5), 0xFF);
}

TEST_F(ChipMapTest, NormalModeCannotGoBackToSpecial)
{
    chip.write(HPRIO, 0x25, 1);
    chip.write(HPRIO, 0xC5, 2);
    EXPECT_EQ(chip.mode(), ChipMode::Expanded);
    EXPECT_EQ(chip.read(HPRIO, 3), 0x25);
}

TEST_F(ChipMapTest, PlainRegistersKeepWhatIsStored)
{
    chip.write(REG_1001, 0x80, 1);
    EXPECT_EQ(chip.read(REG_1001, 2), 0x80);
}

// The board caches what it worked out from the chip (requests, next change, map) until the
// state version moves; the peripherals start their event counts again at a reset, and the
// version must still move on rather than back to a value the board has already seen.
TEST_F(ChipMapTest, StateVersionMovesOnAtAResetAfterThePeripheralsCountedEvents)
{
    chip.advanceTo(200000);  // the timer's overflow, compare and RTI flags rise
    ASSERT_GT(chip.eventCount(), 1u);
    const std::uint64_t before = chip.stateVersion();
    chip.internalReset(200001);
    EXPECT_GT(chip.stateVersion(), before);
}

TEST(ChipPowerOn, EepromStaysInTheMapWhateverConfigHolds)
{
    Chip chip;
    chip.eeprom().setConfig(0x0C);  // the downloader's usual value: EEON clear
    std::array<std::uint8_t, Eeprom::kSize> cells{};
    cells.fill(0x3C);
    chip.eeprom().setCells(cells);
    std::mt19937 random(3);
    chip.powerOn(0, random);
    chip.write(HPRIO, 0x25, 1);
    EXPECT_EQ(chip.read(0xB600, 2), 0x3C);
    EXPECT_EQ(chip.read(CONFIG, 3), 0x0C);
}

TEST(ChipPowerOn, RamHoldsRandomBytesAndEepromSurvives)
{
    Chip chip;
    std::mt19937 random(3);
    chip.powerOn(0, random);
    const auto firstRam = chip.ram();
    const auto firstExternal = chip.externalRam();
    std::array<std::uint8_t, Eeprom::kSize> cells{};
    cells.fill(0x5A);
    chip.eeprom().setCells(cells);
    chip.powerOn(100, random);
    EXPECT_NE(chip.ram(), firstRam);
    EXPECT_NE(chip.externalRam(), firstExternal);
    EXPECT_EQ(chip.eeprom().cells(), cells);
    EXPECT_EQ(chip.mode(), ChipMode::Bootstrap);
}

} // namespace
