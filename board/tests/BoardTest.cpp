// The whole board, unpaced: bootstrap upload, a loaded program running on the CPU, the mode
// switch, skipped waiting, power cycles and the injected faults.
#include "board/tests/BoardTestSupport.h"
#include "tests/support/FileContents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

namespace {

// probe.s sends these after it starts: 0x8000 read in bootstrap mode, then in expanded mode.
const std::vector<std::uint8_t> kProbeGreeting = {0xFF, 0x22};

std::vector<std::uint8_t> probe()
{
    return fileBytes(PROBE_BIN);
}

std::vector<std::uint8_t> concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BoardBootstrap, ProgramIsEchoedStoredAndRun)
{
    Board board;
    const auto program = probe();
    ASSERT_EQ(program.size(), 256u);
    EXPECT_EQ(upload(board, program), concat(program, kProbeGreeting));
    ASSERT_TRUE(board.programRunning());

    const BoardSnapshot snapshot = board.snapshot();
    EXPECT_EQ(snapshot.mode, "expanded");
    EXPECT_EQ(snapshot.ram[0x80], 0x77);
    EXPECT_EQ(snapshot.extram.front(), 0x22);
    EXPECT_EQ(snapshot.extram.back(), 0x99);
    auto expectedRam = program;
    expectedRam[0x80] = 0x77;
    // Below the few bytes of stack at the top, RAM holds the program and its one mark.
    EXPECT_TRUE(std::equal(expectedRam.begin(), expectedRam.begin() + 0xF0, snapshot.ram.begin()));

    board.hostSendsByte(0x41, kBootstrapLine);
    board.runUntil(board.cycles() + 100'000);
    EXPECT_EQ(values(board.takeSent()), std::vector<std::uint8_t>{0x42});
}

TEST(BoardBootstrap, EchoFollowsEachByteAtTheLineRate)
{
    Board board;
    upload(board, probe(), 0);
    board.runUntil(board.hostLineFreeAt());
    const auto sent = board.takeSent();
    ASSERT_GE(sent.size(), 256u);
    // Byte n (n from 0) arrives at the end of host frame n + 2 (the start byte is frame 1).
    const std::uint64_t frame = kBootstrapLine.frameCycles();
    for (const unsigned n : {0u, 1u, 255u})
        EXPECT_NEAR(double(sent[n].startCycle), double((n + 2) * frame), 2.0) << n;
}

TEST(BoardBootstrap, StartByteAtAnotherSpeedOrFrameLeavesTheBoardWaiting)
{
    const LineSettings wrongLines[] = {{9600}, {4800}, {1100}, {1200, 8, false, 2}};
    for (const LineSettings &line : wrongLines) {
        Board board;
        board.hostSendsByte(0xFF, line);
        hostSends(board, {0x8E, 0x00, 0x12}, kBootstrapLine);
        board.runUntil(board.hostLineFreeAt() + 100'000);
        EXPECT_TRUE(board.takeSent().empty()) << line.baud;
        EXPECT_EQ(board.snapshot().mode, "bootstrap");
        // A proper start byte afterwards still works.
        EXPECT_EQ(upload(board, probe()), concat(probe(), kProbeGreeting)) << line.baud;
    }
}

TEST(BoardTiming, SkippedWaitingGivesTheSameCyclesAsRunningEveryInstruction)
{
    // How the caller slices time: one cycle at a time (nothing can be skipped), in big
    // strides, or up to each line event exactly, as the real-time runner does.
    enum class Slicing { EveryCycle, BigStrides, ToEachEvent };
    auto replyCycles = [](Slicing slicing) {
        Board board;
        upload(board, probe());
        std::vector<std::uint64_t> cycles;
        // At 9600 baud the characters arrive garbled, but close together, which is the point.
        for (const auto &[pause, line] : {std::pair{0u, kBootstrapLine}, std::pair{12'345u, kMonitorLine},
                                          std::pair{40'000u, kBootstrapLine}, std::pair{777u, kMonitorLine}}) {
            board.runUntil(board.cycles() + pause);
            hostSends(board, {0x30, 0x40}, line);
            const std::uint64_t end = board.cycles() + 50'000;
            while (board.cycles() < end) {
                std::uint64_t next = board.cycles() + (slicing == Slicing::EveryCycle ? 1 : 1'000'000);
                if (slicing == Slicing::ToEachEvent)
                    next = board.nextEventCycle().value_or(next);
                board.runUntil(std::min(end, next));
            }
            for (const SentChar &character : board.takeSent())
                cycles.push_back(character.startCycle);
        }
        return cycles;
    };
    const auto everyCycle = replyCycles(Slicing::EveryCycle);
    ASSERT_EQ(everyCycle.size(), 8u);
    EXPECT_EQ(replyCycles(Slicing::BigStrides), everyCycle);
    EXPECT_EQ(replyCycles(Slicing::ToEachEvent), everyCycle);
}

TEST(BoardTiming, PollingProgramIsIdleUntilACharacterComes)
{
    Board board;
    upload(board, probe());
    board.runUntil(board.cycles() + 1000);
    EXPECT_TRUE(board.idle());
    EXPECT_FALSE(board.nextEventCycle().has_value());
}

// A timer event that changes nothing the program sees must not keep the board from skipping
// the polling loop after it.
TEST(BoardTiming, PollingProgramIsIdleAgainAfterATimerEventThatChangedNothing)
{
    struct Case {
        const char *name;
        std::uint16_t address;
        std::uint8_t value;
    };
    // Long after the upload every compare flag is set and left set.
    const Case cases[] = {
        // The first match sets PA6, every later one finds it set.
        {"OC2 sets its pin at each match", hc11::TCTL1, hc11::OM2 | hc11::OL2},
        // OC2 drives no pin, so forcing it does nothing.
        {"CFORC forces a compare that drives no pin", hc11::CFORC, hc11::FOC2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        upload(board, probe());
        board.chip().write(c.address, c.value, board.cycles());
        board.runUntil(board.cycles() + 3 * 0x10000);
        board.runUntil(board.cycles() + 1000);
        EXPECT_TRUE(board.idle());
    }
}

TEST(BoardPower, ResetReturnsToBootstrapKeepingAllMemory)
{
    Board board;
    upload(board, probe());
    const BoardSnapshot before = board.snapshot();
    board.reset();
    EXPECT_FALSE(board.programRunning());
    const BoardSnapshot after = board.snapshot();
    EXPECT_EQ(after.mode, "bootstrap");
    EXPECT_EQ(after.ram, before.ram);
    EXPECT_EQ(after.extram, before.extram);
    EXPECT_EQ(upload(board, probe()), concat(probe(), kProbeGreeting));
}

TEST(BoardPower, PowerCycleReturnsToBootstrapWithEepromKept)
{
    Board board;
    std::array<std::uint8_t, Eeprom::kSize> cells{};
    cells.fill(0xA5);
    board.restoreNonVolatile(cells, 0x0D);
    upload(board, probe());
    const auto extramBefore = board.snapshot().extram;
    board.powerCycle();
    EXPECT_FALSE(board.programRunning());
    const BoardSnapshot snapshot = board.snapshot();
    EXPECT_NE(snapshot.extram, extramBefore) << "external RAM holds fresh random bytes";
    EXPECT_EQ(snapshot.mode, "bootstrap");
    EXPECT_EQ(snapshot.config, 0x0D);
    EXPECT_EQ(snapshot.eeprom, cells);
    EXPECT_EQ(upload(board, probe()), concat(probe(), kProbeGreeting));
}

TEST(BoardFaults, NoiseComesBeforeTheFirstEchoAndNeverLooksLikeIt)
{
    Board board({.faults = {.noiseBytes = 6}});
    const auto program = probe();
    const auto sent = upload(board, program);
    ASSERT_EQ(sent.size(), 6 + 256 + 2u);
    EXPECT_EQ(std::count(sent.begin(), sent.begin() + 6, 0x8E), 0);
    EXPECT_TRUE(std::equal(program.begin(), program.end(), sent.begin() + 6));

    // Only once: after a reset the next upload is clean.
    board.reset();
    EXPECT_EQ(upload(board, program), concat(program, kProbeGreeting));
}

TEST(BoardFaults, SilentBoardSendsNothingButStillLoads)
{
    Board board({.faults = {.silent = true}});
    EXPECT_TRUE(upload(board, probe()).empty());
    EXPECT_TRUE(board.programRunning());
}

TEST(BoardFaults, CorruptTxAltersExactlyTheKthByteSent)
{
    Board board({.faults = {.corruptTx = 3}});
    const auto expected = concat(probe(), kProbeGreeting);
    const auto sent = upload(board, probe());
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i] == expected[i], i != 2) << i;
}

TEST(BoardFaults, DropRxLosesExactlyTheKthByteFromTheHost)
{
    Board board({.faults = {.dropRx = 4}});  // the start byte is the first: program byte 2 is lost
    const auto program = probe();
    const auto sent = upload(board, program);
    ASSERT_EQ(sent.size(), 255u);  // one short of the 256 the loader waits for
    EXPECT_EQ(sent[1], program[1]);
    EXPECT_EQ(sent[2], program[3]);
    EXPECT_FALSE(board.programRunning());
}

TEST(BoardFaults, GarbleRxTurnsOneBitOfTheKthByteFromTheHostOver)
{
    Board board({.faults = {.garbleRx = 4}});  // program byte 2, counted as drop-rx counts
    const auto program = probe();
    const auto sent = upload(board, program);
    ASSERT_EQ(sent.size(), 256u + kProbeGreeting.size());  // every byte came, well framed
    for (std::size_t i = 0; i < 256; ++i)
        EXPECT_EQ(std::popcount(static_cast<unsigned>(sent[i] ^ program[i])), i == 2 ? 1 : 0) << i;
}

TEST(BoardFaults, UnplugCutsTheLinkAfterTheKthHostByte)
{
    Board board({.faults = {.unplugAfterRx = 10}});
    EXPECT_TRUE(upload(board, probe()).empty());
    EXPECT_TRUE(board.unplugged());
}

TEST(BoardFaults, StuckConfigReadsItsValue)
{
    Board board({.config = 0x0F, .faults = {.configStuck = 0x42}});
    EXPECT_EQ(board.snapshot().config, 0x42);
}

// The line's drivers garble every character above the highest rate they carry, either way,
// and none at or below it. The loaded program only spins (BRA *), so the test works the SCI
// itself: a character from the host at the host's rate, one from the SCI at its BAUD setting.
TEST(BoardLine, DriversGarbleEveryCharacterAboveTheirHighestRate)
{
    struct Case {
        std::optional<unsigned> maxBaud;
        std::uint8_t baud;
        unsigned hostBaud;
        bool carried;
    };
    const Case cases[] = {
        {std::nullopt, 0x00, 125000, true},
        {125000, 0x00, 125000, true},
        {62500, 0x00, 125000, false},
        {62500, 0x01, 62500, true},
        {31250, 0x01, 62500, false},
        {9600, 0x30, 9600, true},  // the SCI's 9615 baud counts as 9600
        {9600, 0x00, 125000, false},
    };
    std::vector<std::uint8_t> spin(256, 0x00);
    spin[0] = 0x20;  // BRA *
    spin[1] = 0xFE;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "at most " << c.maxBaud.value_or(0) << " baud, host at " << c.hostBaud);
        BoardOptions options;
        options.maxBaud = c.maxBaud;
        Board board(options);
        ASSERT_EQ(upload(board, spin), spin);
        board.chip().write(hc11::BAUD, c.baud, board.cycles());

        board.hostSendsByte(0x5A, {c.hostBaud});
        board.runUntil(board.hostLineFreeAt() + 1);
        const auto received = board.chip().sci().takeReceived();
        ASSERT_TRUE(received.has_value());
        EXPECT_EQ(received->clean(), c.carried);
        EXPECT_EQ(received->value == 0x5A, c.carried);

        board.chip().write(hc11::SCDR, 0xA5, board.cycles());
        board.runUntil(board.cycles() + 10 * board.chip().sci().bitCycles());
        EXPECT_EQ(values(board.takeSent()) == std::vector<std::uint8_t>{0xA5}, c.carried);
    }
}

// Which of `count` characters each way, host first, arrive other than sent on a board whose
// SCI runs at `baud` (its BAUD register) and whose host sends at `hostBaud`; each character
// that does must differ in one bit and be well framed.
std::vector<bool> hitsEachWay(const BoardOptions &options, std::uint8_t baud, unsigned hostBaud, unsigned count)
{
    std::vector<std::uint8_t> spin(256, 0x00);
    spin[0] = 0x20;  // BRA *
    spin[1] = 0xFE;
    Board board(options);
    EXPECT_EQ(upload(board, spin), spin);
    board.chip().write(hc11::BAUD, baud, board.cycles());
    std::vector<bool> hits;
    for (unsigned i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint8_t>(i * 37 + 5);
        board.hostSendsByte(value, {hostBaud});
        board.runUntil(board.hostLineFreeAt() + 1);
        const auto received = board.chip().sci().takeReceived();
        EXPECT_TRUE(received.has_value() && received->clean()) << i;
        const std::uint8_t got = received ? received->value : value;
        EXPECT_LE(std::popcount(static_cast<unsigned>(got ^ value)), 1) << i;
        hits.push_back(got != value);
    }
    for (unsigned i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint8_t>(i * 53 + 11);
        board.chip().write(hc11::SCDR, value, board.cycles());
        board.runUntil(board.cycles() + 10 * board.chip().sci().bitCycles());
        const auto sent = values(board.takeSent());
        EXPECT_EQ(sent.size(), 1u) << i;
        const std::uint8_t got = sent.empty() ? value : sent.front();
        EXPECT_LE(std::popcount(static_cast<unsigned>(got ^ value)), 1) << i;
        hits.push_back(got != value);
    }
    return hits;
}

// A line at the edge of a rate garbles a fraction of the characters above it, either way, one
// bit each and well framed, and none at or below it; the seed alone decides which.
TEST(BoardLine, MarginalLineGarblesAFractionOfTheCharactersAboveItsRate)
{
    struct Case {
        MarginalLine line;
        std::uint8_t baud;  // the SCI's BAUD register
        unsigned hostBaud;
        unsigned fewestHits, mostHits;  // of 200 characters
    };
    const Case cases[] = {
        {{62500, 1.0}, 0x00, 125000, 200, 200},
        {{62500, 0.1}, 0x00, 125000, 8, 40},
        {{62500, 0.0}, 0x00, 125000, 0, 0},
        {{62500, 1.0}, 0x01, 62500, 0, 0},
        {{125000, 1.0}, 0x00, 125000, 0, 0},
        {{9600, 0.5}, 0x30, 9600, 0, 0},  // the SCI's 9615 baud counts as 9600
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "above " << c.line.aboveBaud << " a fraction " << c.line.fraction << ", host at "
                                        << c.hostBaud);
        const auto hits = hitsEachWay({.faults = {.marginalLine = c.line}}, c.baud, c.hostBaud, 100);
        const auto count = static_cast<unsigned>(std::ranges::count(hits, true));
        EXPECT_GE(count, c.fewestHits);
        EXPECT_LE(count, c.mostHits);
    }
}

TEST(BoardLine, MarginalLineHitsTheSameCharactersForTheSameSeed)
{
    const MarginalLine line{62500, 0.2};
    const auto hits = [&](std::uint32_t seed) {
        return hitsEachWay({.seed = seed, .faults = {.marginalLine = line}}, 0x00, 125000, 100);
    };
    const auto first = hits(7);
    EXPECT_EQ(hits(7), first);
    EXPECT_NE(hits(8), first);
    // Both directions are hit.
    EXPECT_TRUE(std::any_of(first.begin(), first.begin() + 100, [](bool hit) { return hit; }));
    EXPECT_TRUE(std::any_of(first.begin() + 100, first.end(), [](bool hit) { return hit; }));
}

} // namespace
