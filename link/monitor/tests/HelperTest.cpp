// The monitor's call command and the helper's routines on the virtual board's chip, driven as
// the host drives them: the stub written at 9600 baud and called to move the line, the main
// part written where there is room, its routines called with their arguments.
#include "board/Eeprom.h"
#include "link/monitor/HelperChecksum.h"
#include "link/monitor/HelperCode.h"
#include "link/monitor/MonitorCode.h"
#include "link/monitor/tests/MonitorSession.h"
#include "tests/support/Hc11Symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

namespace {

constexpr std::uint8_t kBaud125000 = 0x00;  // prescaler 1, rate divider 1
constexpr std::uint8_t kBaud62500 = 0x01;   // prescaler 1, rate divider 2
constexpr LineSettings kLine125000{125000};
constexpr LineSettings kLine62500{62500};
constexpr LineSettings kLine9600{9600};

std::map<std::string, std::uint16_t> helperSymbols()
{
    return readHc11Symbols(HELPER_SYMBOLS);
}

std::vector<std::uint8_t> proofPattern()
{
    return {std::uint8_t(HelperProofPattern >> 24), std::uint8_t(HelperProofPattern >> 16),
            std::uint8_t(HelperProofPattern >> 8), std::uint8_t(HelperProofPattern)};
}

std::vector<std::uint8_t> word(std::uint16_t value)
{
    return {std::uint8_t(value >> 8), std::uint8_t(value)};
}

std::vector<std::uint8_t> joined(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Writes the stub and calls speed with the BAUD value; the host's line moves to `line` and
// sends the first `sent` bytes of the proof (the one at `altered` changed), each once the echo
// of the one before is in, as the host does. Returns the echoes.
std::vector<std::uint8_t> moveLine(MonitorSession &session, std::uint8_t baud, const LineSettings &line,
                                   std::size_t sent = 4, std::optional<std::size_t> altered = std::nullopt)
{
    EXPECT_TRUE(session.send(frame(CmdWrite, HelperStubFirst, HelperStubCode)).empty());
    // The stub echoes the BAUD value at 9600 baud before it moves.
    EXPECT_EQ(session.send(joined({frame(CmdCall, HelperStubFirst), {baud}})), std::vector<std::uint8_t>{baud});
    session.setHostLine(line);
    std::vector<std::uint8_t> echoes;
    const auto pattern = proofPattern();
    for (std::size_t i = 0; i < sent; ++i) {
        const std::uint8_t byte = altered == i ? std::uint8_t(pattern[i] ^ 0x01) : pattern[i];
        const auto reply = session.send({byte});
        echoes.insert(echoes.end(), reply.begin(), reply.end());
        if (reply != std::vector<std::uint8_t>{byte})
            break;
    }
    return echoes;
}

// The main part written at `at`; returns where its routine `entry` (linked at HelperOrigin) is.
std::uint16_t placeMain(MonitorSession &session, std::uint16_t at, std::uint16_t entry)
{
    EXPECT_TRUE(session.send(frame(CmdWrite, at, HelperMainCode)).empty());
    return static_cast<std::uint16_t>(at + entry - HelperOrigin);
}

TEST(MonitorCall, RunsTheRoutineAndGoesBackToTheCommandLoop)
{
    MonitorSession session;
    session.start();
    const std::uint16_t send = monitorSymbols().at("send");
    // LDAA #0x5A, JSR send, RTS
    const std::vector<std::uint8_t> routine = {0x86, 0x5A, 0xBD, std::uint8_t(send >> 8), std::uint8_t(send), 0x39};
    session.send(frame(CmdWrite, MonitorFreeFirst, routine));
    EXPECT_EQ(session.send(frame(CmdCall, MonitorFreeFirst)), std::vector<std::uint8_t>{0x5A});
    EXPECT_EQ(session.send(frame(CmdCall, MonitorFreeFirst)), std::vector<std::uint8_t>{0x5A});
    EXPECT_EQ(session.read(0x0000), 0x8E);
}

TEST(HelperLayout, StubAndVariablesStayInTheFreeAreaAboveACalledRoutinesStack)
{
    EXPECT_EQ(HelperStubFirst, MonitorFreeFirst);
    EXPECT_EQ(HelperStubEnd - HelperStubFirst, HelperStubCode.size());
    // The call's return address and the monitor's header below it.
    EXPECT_LE(HelperFreeEnd, MonitorStackLowest - 2);
}

// The line moves when the proof comes back whole, and goes back to 9600 baud by itself when a
// byte of it is wrong, garbled or missing; the monitor then answers at the rate it settled on.
TEST(HelperSpeed, MovesTheLineOnlyWhenTheProofComesBack)
{
    const struct {
        const char *name;
        std::uint8_t baud;
        LineSettings proofLine;
        std::size_t sent;
        std::optional<std::size_t> altered;
        std::size_t echoes;
        bool moved;
    } cases[] = {
        {"125000 baud", kBaud125000, kLine125000, 4, std::nullopt, 4, true},
        {"62500 baud", kBaud62500, kLine62500, 4, std::nullopt, 4, true},
        {"host left at 9600", kBaud125000, kLine9600, 4, std::nullopt, 0, false},
        {"host at the other fast rate", kBaud125000, kLine62500, 4, std::nullopt, 0, false},
        {"third byte wrong", kBaud125000, kLine125000, 4, 2, 2, false},
        {"host sends nothing", kBaud125000, kLine125000, 0, std::nullopt, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MonitorSession session;
        session.start();
        EXPECT_EQ(moveLine(session, c.baud, c.proofLine, c.sent, c.altered).size(), c.echoes);
        session.board().runUntil(session.board().cycles() + HelperProofWaitCycles + 10'000);
        const std::uint8_t baud = session.board().chip().read(0x102B, session.board().cycles());
        EXPECT_EQ(baud, c.moved ? c.baud : MonitorBaudSetting);
        session.setHostLine(c.moved ? c.proofLine : kLine9600);
        EXPECT_EQ(session.read(0x0000), 0x8E);
    }
}

// slow answers at the fast rate, then the monitor answers at 9600 baud; the stub's bytes before
// slow can be zeroed first.
TEST(HelperSpeed, SlowBringsTheLineBackAfterItsAnswer)
{
    MonitorSession session;
    session.start();
    ASSERT_EQ(moveLine(session, kBaud125000, kLine125000).size(), 4u);
    const std::vector<std::uint8_t> zeros(HelperSlowEntry - HelperStubFirst, 0x00);
    EXPECT_TRUE(session.send(frame(CmdWrite, HelperStubFirst, zeros)).empty());
    EXPECT_EQ(session.send(frame(CmdCall, HelperSlowEntry)), std::vector<std::uint8_t>{MonitorBaudSetting});
    session.setHostLine(kLine9600);
    EXPECT_EQ(session.read(0x0000), 0x8E);
    EXPECT_EQ(session.board().chip().read(0x102B, session.board().cycles()), MonitorBaudSetting);
}

TEST(HelperSpeed, WaitsForEachByteOfTheProofForItsTimeOut)
{
    const auto symbols = helperSymbols();
    MonitorSession session;
    session.start();
    session.send(frame(CmdWrite, HelperStubFirst, HelperStubCode));
    for (const std::uint8_t byte : joined({frame(CmdCall, HelperStubFirst), {kBaud125000}}))
        session.board().hostSendsByte(byte, kLine9600);
    const std::uint64_t waiting = session.runToAddress(symbols.at("proof_wait"));
    const std::uint64_t fellBack = session.runToAddress(symbols.at("fall_back"), 2 * HelperProofWaitCycles);
    EXPECT_GE(fellBack - waiting, HelperProofWaitCycles);
    EXPECT_LE(fellBack - waiting, HelperProofWaitCycles + 20);
    EXPECT_EQ(HelperProofWaitCycles, 200'000u) << "100 ms at E = 2 MHz";
}

std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto &b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

// The board's pairs equal the host's for ranges inside a page, across pages and unaligned, with
// the main part at an even and an odd address.
TEST(HelperChecksum, SendsThePairsTheHostComputes)
{
    const struct {
        std::uint16_t first;
        std::uint16_t count;
        std::uint16_t mainAt;
    } cases[] = {{0x8010, 1, 0xF000}, {0x8010, 0x100, 0xF001}, {0x8100, 0x200, 0xF000}, {0xA0F0, 0x1234, 0xE001}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        MonitorSession session;
        session.start();
        ASSERT_EQ(moveLine(session, kBaud125000, kLine125000).size(), 4u);
        const auto data = randomBytes(c.count, c.first);
        session.send(frame(CmdWrite, c.first, data));
        const std::uint16_t entry = placeMain(session, c.mainAt, HelperChecksumEntry);
        const auto expected =
            PageChecksums(c.first, c.count, [&](std::uint16_t a) { return data[a - c.first]; });
        const auto replies = session.exchange(joined({frame(CmdCall, entry), word(c.first), word(c.count)}),
                                              60ull * c.count + 4 * 200 * expected.size() + 10'000);
        ASSERT_EQ(replies.size(), 4 * expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(replies[4 * i].value << 8 | replies[4 * i + 1].value, expected[i].sum) << i;
            EXPECT_EQ(replies[4 * i + 2].value << 8 | replies[4 * i + 3].value, expected[i].sumOfSums) << i;
        }
        EXPECT_EQ(session.read(0x0000), 0x8E);
    }
}

// A read's checksum, written over the stub's speed once the line has moved, sends the same
// pairs, and leaves the stub's slow whole to bring the line back.
TEST(HelperReadSums, SendsThePairsAndLeavesSlowWhole)
{
    MonitorSession session;
    session.start();
    ASSERT_EQ(moveLine(session, kBaud125000, kLine125000).size(), 4u);
    const auto data = randomBytes(0x180, 9);
    session.send(frame(CmdWrite, 0x90C0, data));
    session.send(frame(CmdWrite, HelperStubFirst, HelperReadSumsCode));
    const auto replies =
        session.exchange(joined({frame(CmdCall, HelperReadSumsEntry), word(0x90C0), word(0x180)}), 60'000);
    std::vector<std::uint8_t> sums;
    for (const auto &reply : replies)
        sums.push_back(reply.value);
    const auto expected = PageChecksums(0x90C0, 0x180, [&](std::uint16_t a) { return data[a - 0x90C0]; });
    ASSERT_EQ(sums.size(), 4 * expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sums[4 * i] << 8 | sums[4 * i + 1], expected[i].sum) << i;
        EXPECT_EQ(sums[4 * i + 2] << 8 | sums[4 * i + 3], expected[i].sumOfSums) << i;
    }
    EXPECT_EQ(session.send(frame(CmdCall, HelperSlowEntry)), std::vector<std::uint8_t>{MonitorBaudSetting});
    session.setHostLine(kLine9600);
    EXPECT_EQ(session.read(0x0000), 0x8E);
}

PageChecksum checksumOf(const std::vector<std::uint8_t> &page)
{
    return PageChecksums(0x8000, static_cast<std::uint32_t>(page.size()), [&](std::uint16_t a) {
        return page[a - 0x8000];
    }).front();
}

// What the checksum is for: over a whole page, every byte changed to every other value, and
// every two bytes of different values swapped at every distance, changes the pair.
TEST(HelperChecksum, ShowsEveryChangedByteAndEverySwap)
{
    const auto page = randomBytes(HelperChecksumPage, 11);
    const PageChecksum original = checksumOf(page);
    for (std::size_t at = 0; at < page.size(); ++at) {
        for (int delta = 1; delta < 256; ++delta) {
            auto changed = page;
            changed[at] = static_cast<std::uint8_t>(changed[at] + delta);
            ASSERT_NE(checksumOf(changed), original) << "byte " << at << " changed by " << delta;
        }
    }
    // A swap changes only B, by the two values' difference times their distance.
    for (std::size_t distance = 1; distance < page.size(); ++distance) {
        for (int difference = 1; difference < 256; ++difference) {
            auto swapped = page;
            const std::size_t first = page.size() - 1 - distance;
            swapped[first] = 0x00;
            swapped[first + distance] = static_cast<std::uint8_t>(difference);
            const PageChecksum before = checksumOf(swapped);
            std::swap(swapped[first], swapped[first + distance]);
            ASSERT_NE(checksumOf(swapped), before) << "distance " << distance << ", difference " << difference;
        }
    }
}

// A stream frame: address, count, the complement of their sum, then the data.
std::vector<std::uint8_t> streamFrame(std::uint16_t first, const std::vector<std::uint8_t> &data)
{
    const auto count = static_cast<std::uint16_t>(data.size());
    return joined({word(first), word(count), word(static_cast<std::uint16_t>(~(first + count))), data});
}

std::vector<std::uint8_t> sumsOf(std::uint16_t first, const std::vector<std::uint8_t> &data)
{
    std::vector<std::uint8_t> sums;
    for (const PageChecksum &page : PageChecksums(first, static_cast<std::uint32_t>(data.size()),
                                                  [&](std::uint16_t a) { return data[a - first]; }))
        sums.insert(sums.end(), {std::uint8_t(page.sum >> 8), std::uint8_t(page.sum), std::uint8_t(page.sumOfSums >> 8),
                                 std::uint8_t(page.sumOfSums)});
    return sums;
}

std::vector<std::uint8_t> values(const std::vector<MonitorSession::Reply> &replies)
{
    std::vector<std::uint8_t> bytes;
    for (const auto &reply : replies)
        bytes.push_back(reply.value);
    return bytes;
}

// A session at 125000 baud with the main part at 0xF000 and the stream routine running.
struct StreamSession {
    MonitorSession session;

    StreamSession()
    {
        session.start();
        EXPECT_EQ(moveLine(session, kBaud125000, kLine125000).size(), 4u);
        session.send(frame(CmdCall, placeMain(session, 0xF000, HelperStreamEntry)));
    }
    std::vector<std::uint8_t> memory(std::uint16_t first, std::size_t count)
    {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < count; ++i)
            bytes.push_back(session.board().chip().read(static_cast<std::uint16_t>(first + i), 0));
        return bytes;
    }
};

// Blocks sent back to back at 125000 baud land whole, with no overrun of the chip's receiver,
// and each page's sums come back while the next bytes arrive; the end frame answers and leaves
// the chip in the monitor's command loop.
TEST(HelperStream, WritesBlocksAndSendsEachPagesSums)
{
    const struct {
        std::uint16_t first;
        std::size_t count;
    } cases[] = {{0x8000, 1}, {0x80FF, 2}, {0x8010, 0x100}, {0x9000, 0x1000}, {0xC0F0, 0x2345}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        StreamSession stream;
        const auto data = randomBytes(c.count, c.first);
        const auto replies = stream.session.exchange(streamFrame(c.first, data), 10'000);
        EXPECT_EQ(values(replies), sumsOf(c.first, data));
        EXPECT_EQ(stream.memory(c.first, c.count), data);
        EXPECT_EQ(stream.session.board().chip().sci().overruns(), 0u);
        EXPECT_EQ(stream.session.send(streamFrame(0, {})), std::vector<std::uint8_t>{HelperStreamDone});
        EXPECT_EQ(stream.session.read(0x0000), 0x8E);
    }
}

// A byte lost on the line leaves the chip waiting for one more: once the line has been quiet
// for the stream's wait it gives the frame up with STREAM_LOST and takes the next frame. A frame
// whose check is wrong stores nothing and is given up the same way.
TEST(HelperStream, GivesUpAFrameThatLostAByteOrFailsItsCheck)
{
    const auto data = randomBytes(0x180, 5);
    StreamSession stream;
    auto lost = streamFrame(0x8100, data);
    lost.erase(lost.begin() + 6 + 0x120);  // in the second page
    const auto replies = stream.session.exchange(lost, 2 * HelperStreamQuietCycles);
    ASSERT_EQ(replies.size(), 5u) << "the first page's sums, then STREAM_LOST";
    EXPECT_EQ(values(replies), joined({sumsOf(0x8100, {data.begin(), data.begin() + 0x100}), {HelperStreamLost}}));
    EXPECT_GE(replies.back().after, HelperStreamQuietCycles);

    auto wrongCheck = streamFrame(0x8800, data);
    wrongCheck[5] ^= 0x01;
    EXPECT_EQ(values(stream.session.exchange(wrongCheck, 2 * HelperStreamQuietCycles)),
              std::vector<std::uint8_t>{HelperStreamLost});
    EXPECT_EQ(stream.memory(0x8800, data.size()), std::vector<std::uint8_t>(data.size(), 0x00));

    // In step again: the next frame lands.
    EXPECT_EQ(values(stream.session.exchange(streamFrame(0x8100, data), 10'000)), sumsOf(0x8100, data));
    EXPECT_EQ(stream.memory(0x8100, data.size()), data);
}

std::array<std::uint8_t, Eeprom::kSize> filled(std::uint8_t value)
{
    std::array<std::uint8_t, Eeprom::kSize> cells;
    cells.fill(value);
    return cells;
}

struct BurnOutcome {
    std::vector<std::uint8_t> reports;
    std::array<std::uint8_t, Eeprom::kSize> cells;
    EepromActivity activity;
};

// Burns `data` at `first` over the cells given, through the staging area, at 125000 baud.
BurnOutcome burnWithHelper(const std::array<std::uint8_t, Eeprom::kSize> &before, std::uint16_t first,
                           const std::vector<std::uint8_t> &data, bool dead = false)
{
    BoardOptions options;
    options.faults.eepromDead = dead;
    MonitorSession session(options);
    session.board().chip().eeprom().setCells(before);
    session.start();
    EXPECT_EQ(moveLine(session, kBaud125000, kLine125000).size(), 4u);
    constexpr std::uint16_t kMainAt = 0x8000, kStaging = 0x8400;
    const std::uint16_t entry = placeMain(session, kMainAt, HelperBurnEntry);
    session.send(frame(CmdWrite, kStaging, data));
    const auto count = static_cast<std::uint16_t>(data.size());
    // Far more than two pulses for every cell.
    const std::uint64_t within = (count + 2) * 3 * Eeprom::kPulseCycles;
    BurnOutcome outcome;
    for (const auto &reply : session.exchange(joined({frame(CmdCall, entry), word(first), word(count), word(kStaging)}), within))
        outcome.reports.push_back(reply.value);
    EXPECT_EQ(session.read(0x0000), 0x8E);
    outcome.cells = session.board().chip().eeprom().cells();
    outcome.activity = session.board().chip().eeprom().activity();
    return outcome;
}

// What the burn leaves, the pulses it takes and how it reports, for contents that need nothing,
// programming alone, a row erase, or erases byte by byte; every pulse at least 10 ms long and
// PPROG's rules kept throughout.
TEST(HelperBurn, TouchesOnlyWhatDiffersWithTheFewestPulses)
{
    // Two whole rows at 0xB620, bit 7 clear in every byte (so none is 0xFF), and none 0x00.
    auto data32 = randomBytes(32, 7);
    for (auto &b : data32)
        b = std::uint8_t((b & 0x7F) | (b == 0 || b == 0x80 ? 0x01 : 0x00));
    auto identical = filled(0xFF);
    std::copy(data32.begin(), data32.end(), identical.begin() + 0x20);
    auto clearingOnly = filled(0xFF);
    for (std::size_t i = 0; i < 32; ++i)
        clearingOnly[0x20 + i] = data32[i] | 0x80;
    const auto randomCells = [] {
        std::array<std::uint8_t, Eeprom::kSize> cells;
        const auto bytes = randomBytes(cells.size(), 99);
        std::copy(bytes.begin(), bytes.end(), cells.begin());
        return cells;
    }();
    // One cell of the row needs a bit set, the others hold their values: two pulses, no row erase.
    auto oneToErase = identical;
    oneToErase[0x23] = data32[3] & (data32[3] - 1);  // its lowest set bit cleared
    const std::vector<std::uint8_t> part = {0x5A, 0x00, 0xA5, 0xFF, 0x3C};

    const struct {
        const char *name;
        std::array<std::uint8_t, Eeprom::kSize> before;
        std::uint16_t first;
        std::vector<std::uint8_t> data;
        std::vector<std::uint8_t> reports;
        std::uint64_t pulses;
        std::uint64_t rowErases;
    } cases[] = {
        {"onto erased cells", filled(0xFF), 0xB620, data32, {16, 16}, 32, 0},
        {"the same values again", identical, 0xB620, data32, {16, 16}, 0, 0},
        {"values that only clear bits", clearingOnly, 0xB620, data32, {16, 16}, 32, 0},
        {"over other values, rows covered", randomCells, 0xB620, data32, {16, 16}, 2 + 32, 2},
        {"one cell to erase in a covered row", oneToErase, 0xB620, data32, {16, 16}, 2, 0},
        // Part of a row, byte by byte: an erase and a programming, none for the 0x00 the cell
        // holds, an erase alone for the 0xFF.
        {"over zeros, part of a row", filled(0x00), 0xB615, part, {5}, 2 + 0 + 2 + 1 + 2, 0},
        // Three cells to the end of one row and two of the third byte by byte, the whole row
        // between erased at once.
        {"a range across rows", filled(0x00), 0xB62D, data32, {3, 16, 13}, 3 * 2 + 1 + 16 + 13 * 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const BurnOutcome outcome = burnWithHelper(c.before, c.first, c.data);
        EXPECT_EQ(outcome.reports, c.reports);
        auto expected = c.before;
        std::copy(c.data.begin(), c.data.end(), expected.begin() + (c.first - Eeprom::kBase));
        EXPECT_EQ(outcome.cells, expected);
        EXPECT_EQ(outcome.activity.pulses, c.pulses);
        EXPECT_EQ(outcome.activity.rowErases, c.rowErases);
        if (c.pulses > 0) {
            // 5 % over the 10 ms, for a crystal that runs a little fast.
            EXPECT_GE(outcome.activity.shortestPulseCycles, Eeprom::kPulseCycles * 105 / 100);
        }
        EXPECT_EQ(outcome.activity.ruleBreaks, 0u);
    }
}

// Cells that take nothing: the first segment reports none taken and the burn stops there.
TEST(HelperBurn, StopsAtTheFirstCellThatDidNotTake)
{
    const BurnOutcome outcome = burnWithHelper(filled(0xFF), 0xB600, randomBytes(40, 3), true);
    EXPECT_EQ(outcome.reports, std::vector<std::uint8_t>{0});
    EXPECT_EQ(outcome.cells, filled(0xFF));
}

}  // namespace
