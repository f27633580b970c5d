// The chip's peripherals through its registers, at exact cycles: port A and the compares' pin
// actions, the pulse accumulator, the A/D converter, TCNT's coherent read, the SCI's idle line
// and interrupt request, the interrupt priority, and the memory map a power-up gives.
#include "board/Chip.h"

#include <gtest/gtest.h>

using namespace hc11;

namespace {

// A chip just powered up in normal expanded mode at cycle 0, so TCNT counts cycles.
class PoweredChip : public ::testing::Test {
protected:
    void SetUp() override { powerUp(0x0C); }
    void powerUp(std::uint8_t config)
    {
        chip.eeprom().setConfig(config);
        std::mt19937 random(5);
        chip.powerUpExpanded(0, random);
    }
    void writeWord(std::uint16_t address, std::uint16_t value, std::uint64_t cycle)
    {
        chip.write(address, static_cast<std::uint8_t>(value >> 8), cycle);
        chip.write(address + 1, static_cast<std::uint8_t>(value), cycle + 1);
    }
    Chip chip;
};

using PortA = PoweredChip;

TEST_F(PortA, Oc2TogglesItsPinAtEachMatchAndTheChangesCarryTheirCycle)
{
    chip.write(TCTL1, OL2, 1);  // OM2:OL2 = 01, toggle PA6
    writeWord(TOC2, 0x1000, 2);
    chip.advanceTo(3 * 0x10000);
    const std::vector<PortChange> changes = chip.takePortChanges();
    ASSERT_EQ(changes.size(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(changes[i].cycle, 0x1000u + i * 0x10000u);
        EXPECT_EQ(changes[i].port, Port::A);
        EXPECT_EQ(changes[i].value, i % 2 ? 0x00 : 0x40);
    }
    EXPECT_EQ(chip.read(PORTA, 3 * 0x10000), 0x40);
    chip.write(PORTA, 0x00, 3 * 0x10000 + 1);
    EXPECT_EQ(chip.portA(), 0x40) << "a pin that OC2 drives ignores PORTA";
}

TEST_F(PortA, Oc1WinsAPinThatAnotherCompareChangesInTheSameCycle)
{
    chip.write(TCTL1, OM2 | OL2, 1);  // OC2 sets PA6
    chip.write(OC1M, 0x40, 2);        // OC1 writes OC1D's bit 6, 0, into PA6
    chip.write(OC1D, 0x00, 3);
    writeWord(TOC2, 0x0100, 4);
    writeWord(TOC1, 0x0100, 6);
    chip.advanceTo(0x0100);
    EXPECT_EQ(chip.portA(), 0x00);
    EXPECT_EQ(chip.read(TFLG1, 0x0100), OC1F | OC2F);
    writeWord(TOC1, 0x0200, 0x0101);
    chip.advanceTo(0x10100);
    EXPECT_EQ(chip.portA(), 0x40) << "OC2 alone";
}

TEST_F(PortA, ForcedCompareActsOnThePinAtTheNextTimerTickWithoutAFlag)
{
    chip.write(TCTL1, OL2, 1);
    chip.write(CFORC, FOC2, 10);
    EXPECT_EQ(chip.read(PORTA, 10), 0x00);
    EXPECT_EQ(chip.read(PORTA, 11), 0x40);
    EXPECT_EQ(chip.read(TFLG1, 11), 0x00);
    EXPECT_EQ(chip.read(CFORC, 12), 0x00);
}

TEST_F(PortA, OutputsAreBits6To4AndBits7And3WhenTheirDirectionSaysSo)
{
    chip.write(PORTA, 0xFF, 1);
    EXPECT_EQ(chip.read(PORTA, 2), 0x70);
    chip.write(PACTL, DDRA7 | DDRA3, 3);
    EXPECT_EQ(chip.read(PORTA, 4), 0xF8);
    const std::vector<PortChange> changes = chip.takePortChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].cycle, 1u);
    EXPECT_EQ(changes[1].value, 0xF8);
}

// A pin change not yet taken when a reset comes still reaches the trace, before the reset's
// drop of the pins to 0.
TEST_F(PortA, AChangeJustBeforeAResetIsKeptAheadOfTheResetsDrop)
{
    struct Case {
        const char *name;
        void (*reset)(Chip &chip, std::uint64_t cycle);
    };
    const Case cases[] = {
        {"COP reset", [](Chip &chip, std::uint64_t cycle) { chip.internalReset(cycle); }},
        {"reset into bootstrap mode", [](Chip &chip, std::uint64_t cycle) { chip.reset(cycle); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        powerUp(0x0C);
        chip.write(PORTA, 0x40, 10);
        c.reset(chip, 20);
        const std::vector<PortChange> changes = chip.takePortChanges();
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].cycle, 10u);
        EXPECT_EQ(changes[0].port, Port::A);
        EXPECT_EQ(changes[0].value, 0x40);
        EXPECT_EQ(changes[1].cycle, 20u);
        EXPECT_EQ(changes[1].port, Port::A);
        EXPECT_EQ(changes[1].value, 0x00);
    }
}

using PulseAccumulatorFlags = PoweredChip;

TEST_F(PulseAccumulatorFlags, EventModeCountsTheSelectedEdgeOfPa7AndFlagsTheRollOver)
{
    chip.write(PACTL, DDRA7 | PAEN, 1);  // PEDGE = 0: falling edges
    chip.write(PACNT, 0xFE, 2);
    chip.write(PORTA, 0x80, 3);  // rising: not counted
    EXPECT_EQ(chip.read(TFLG2, 4), 0x00);
    chip.write(PORTA, 0x00, 5);
    EXPECT_EQ(chip.read(TFLG2, 6), PAIF);
    EXPECT_EQ(chip.read(PACNT, 7), 0xFF);
    chip.write(TFLG2, PAIF, 8);
    chip.write(PORTA, 0x80, 9);
    chip.write(PORTA, 0x00, 10);
    EXPECT_EQ(chip.read(TFLG2, 11), PAIF | PAOVF);
    EXPECT_EQ(chip.read(PACNT, 12), 0x00);
}

TEST_F(PulseAccumulatorFlags, GatedModeCountsTheE64ClockWhilePa7IsHighAndFlagsTheClosingEdge)
{
    chip.write(PORTA, 0x80, 1);
    chip.write(PACTL, DDRA7 | PAEN | PAMOD, 100);  // the gate opens: PA7 drives high
    chip.write(PACNT, 0x00, 101);
    EXPECT_EQ(chip.read(PACNT, 127), 0);
    EXPECT_EQ(chip.read(PACNT, 128), 1) << "the E/64 ticks fall on multiples of 64 since reset";
    chip.write(PORTA, 0x00, 64 * 10 + 5);  // closes the gate
    EXPECT_EQ(chip.read(PACNT, 64 * 20), 9);
    EXPECT_EQ(chip.read(TFLG2, 64 * 20), PAIF);

    chip.write(PACNT, 0xF0, 64 * 20 + 1);
    chip.write(PORTA, 0x80, 64 * 20 + 2);
    chip.advanceTo(64 * 36 - 1);
    EXPECT_EQ(chip.read(TFLG2, 64 * 36 - 1) & PAOVF, 0);
    EXPECT_EQ(chip.read(TFLG2, 64 * 36) & PAOVF, PAOVF) << "the 16th tick rolls 0xFF over";
}

using AnalogInputs = PoweredChip;

TEST_F(AnalogInputs, FourConversionsEach32CyclesThenCcf)
{
    for (unsigned channel = 0; channel < 8; ++channel)
        chip.analog().setInput(channel, static_cast<std::uint8_t>(0x10 * (channel + 1)));
    const struct {
        std::uint8_t adctl;
        std::uint8_t results[4];
    } cases[] = {
        {0x02, {0x30, 0x30, 0x30, 0x30}},           // AN2 four times
        {MULT | 0x04, {0x50, 0x60, 0x70, 0x80}},    // AN4-AN7
        {MULT | 0x0C, {0xFF, 0x00, 0x80, 0x00}},    // V_RH, V_RL, V_RH/2, reserved
    };
    std::uint64_t start = 1000;
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.adctl));
        chip.write(ADCTL, c.adctl, start);
        EXPECT_EQ(chip.read(ADCTL, start + 127) & CCF, 0);
        EXPECT_EQ(chip.read(ADCTL, start + 128), CCF | c.adctl);
        for (unsigned i = 0; i < 4; ++i)
            EXPECT_EQ(chip.read(ADR1 + i, start + 128), c.results[i]) << i;
        start += 1000;
    }
}

TEST_F(AnalogInputs, ScanModeFollowsTheInputsAndPorteReadsTheirLevels)
{
    chip.write(ADCTL, SCAN, 10);
    chip.analog().setInput(0, 0x11);
    EXPECT_EQ(chip.read(ADR4, 10 + 128), 0x11);
    chip.analog().setInput(0, 0x99);
    EXPECT_EQ(chip.read(ADR1, 10 + 128 + 31), 0x11);
    EXPECT_EQ(chip.read(ADR1, 10 + 128 + 32), 0x99);
    EXPECT_EQ(chip.read(PORTE, 500), 0x01);
}

using MainTimer = PoweredChip;

TEST_F(MainTimer, ReadingTcntsHighByteLatchesTheLowByteForTheNextCycle)
{
    chip.advanceTo(0x12FF);
    EXPECT_EQ(chip.read(TCNT, 0x12FF), 0x12);
    EXPECT_EQ(chip.read(TCNT + 1, 0x1300), 0xFF) << "from the latch, not the 0x1300 counted now";
    EXPECT_EQ(chip.read(TCNT + 1, 0x1302), 0x02);
}

TEST_F(MainTimer, OverflowFlagRisesWhenTcntRollsOverButNotAtReset)
{
    EXPECT_EQ(chip.read(TFLG2, 0xFFFF) & TOF, 0);
    EXPECT_EQ(chip.read(TFLG2, 0x10000) & TOF, TOF);
    chip.write(TFLG2, TOF, 0x10001);
    EXPECT_EQ(chip.read(TFLG2, 0x10002) & TOF, 0);
}

TEST_F(MainTimer, OptionTakesOnlyItsFirstWriteWithin64CyclesInNormalModes)
{
    chip.write(OPTION, ADPU | CR1, 10);
    chip.write(OPTION, CR0, 20);
    EXPECT_EQ(chip.read(OPTION, 21), CR1) << "ADPU is free; CR1:CR0 keep the first write";
}

TEST(SciLine, IdleRisesAFrameAfterTheLastStopBitAndAsksForItsInterrupt)
{
    Chip chip;
    std::mt19937 random(1);
    chip.powerUpExpanded(0, random);
    chip.write(BAUD, 0x30, 1);  // 208 cycles a bit
    chip.write(SCCR2, TE | RE | ILIE, 2);
    chip.sci().scheduleArrival('x', LineSettings{9600}, 3000);
    chip.advanceTo(3000);
    EXPECT_EQ(chip.read(SCSR, 3000) & (RDRF | IDLE), RDRF);
    EXPECT_FALSE(chip.sci().interruptRequested()) << "ILIE alone: RDRF asks for nothing";
    chip.read(SCDR, 3001);
    EXPECT_EQ(chip.read(SCSR, 3000 + 2080 - 1) & IDLE, 0);
    EXPECT_EQ(chip.read(SCSR, 3000 + 2080) & IDLE, IDLE);
    EXPECT_TRUE(chip.sci().interruptRequested());
    EXPECT_EQ(chip.pendingMaskable(), 0xFFD6);
}

TEST(SciLine, TransmitterInterruptsAskWhileTheirFlagsAreSet)
{
    Chip chip;
    std::mt19937 random(1);
    chip.powerUpExpanded(0, random);
    chip.write(BAUD, 0x30, 1);
    chip.write(SCCR2, TE | TIE, 2);
    EXPECT_TRUE(chip.sci().interruptRequested()) << "TDRE is set while nothing waits";
    chip.read(SCSR, 3);
    chip.write(SCDR, 'a', 4);
    chip.read(SCSR, 5);
    chip.write(SCDR, 'b', 6);
    EXPECT_FALSE(chip.sci().interruptRequested());
    chip.write(SCCR2, TE | TCIE, 7);
    chip.advanceTo(4 + 2080);
    EXPECT_FALSE(chip.sci().interruptRequested()) << "the second frame goes out now";
    chip.advanceTo(4 + 2 * 2080);
    EXPECT_TRUE(chip.sci().interruptRequested()) << "TC: the line has gone quiet";
}

TEST(PowerUp, ConfigDecidesWhereEepromAndRomAppear)
{
    const struct {
        std::uint8_t config;
        std::uint8_t atB600, atFFFE;
    } cases[] = {
        {0x0C, 0x11, 0x22},  // neither: external RAM
        {0x0D, 0xA5, 0x22},  // EEON
        {0x0E, 0x11, 0xFF},  // ROMON: the ROM reads as erased
        {0x0F, 0xA5, 0xFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.config));
        Chip chip;
        std::array<std::uint8_t, Eeprom::kSize> cells{};
        cells.fill(0xA5);
        chip.eeprom().setCells(cells);
        chip.eeprom().setConfig(c.config);
        chip.externalRam()[0xB600 - Chip::kExternalBase] = 0x11;
        chip.externalRam()[0xFFFE - Chip::kExternalBase] = 0x22;
        std::mt19937 random(9);
        chip.powerUpExpanded(0, random);
        EXPECT_EQ(chip.mode(), ChipMode::Expanded);
        EXPECT_EQ(chip.read(0xB600, 1), c.atB600);
        EXPECT_EQ(chip.read(0xFFFE, 2), c.atFFFE);
        EXPECT_EQ(chip.externalRam()[0xFFFE - Chip::kExternalBase], 0x22) << "external RAM is kept";

        chip.reset(3);  // into bootstrap mode: the downloader's map again
        chip.write(HPRIO, 0x25, 4);
        EXPECT_EQ(chip.read(0xB600, 5), 0xA5);
        EXPECT_EQ(chip.read(0xFFFE, 6), 0x22);
    }
}

TEST(PowerUp, VectorsComeFromTheSpecialModesTableOnlyInSpecialModes)
{
    Chip chip;
    std::mt19937 random(9);
    chip.powerOn(0, random);
    EXPECT_EQ(chip.vectorAddress(0xFFF6), 0xBFF6);
    chip.write(HPRIO, 0x25, 1);
    EXPECT_EQ(chip.vectorAddress(0xFFF6), 0xFFF6);
}

}  // namespace
