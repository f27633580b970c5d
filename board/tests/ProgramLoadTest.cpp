// A program put into the board as a download leaves it, and the board powered up into it with
// no host: where its bytes land, which CONFIG it runs under, and that it runs.
#include "base/Exception.h"
#include "board/ProgramLoad.h"
#include "board/UnpacedBoard.h"
#include "board/tests/BoardProcess.h"
#include "examples/ExamplePrograms.h"
#include "tests/support/LineEnd.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char *kGreeting = "Hello from the Quillon board!";
// A second of board time: hello greets within a few milliseconds.
constexpr std::uint64_t kOneSecond = kEClockHz;

T64k imageWith(const std::vector<std::uint16_t> &addresses, std::uint8_t value = 0x5A)
{
    T64k image;
    for (const std::uint16_t address : addresses)
        image.SetByte(address, value);
    return image;
}

TEST(ProgramLoadTest, BytesLandOnlyWhereThePowerUpKeepsThem)
{
    struct Case {
        std::vector<std::uint16_t> addresses;
        const char *refusedRun;  // nullptr: accepted
    };
    const Case cases[] = {
        {{0x8000, 0x8001, 0xFFFE, 0xFFFF}, nullptr},
        {{0xB600, 0xB7FF}, nullptr},
        {{0x103F}, nullptr},
        {{0x0000, 0x0001}, "0x0000-0x0001"},
        {{0x103E, 0x103F}, "0x103E-0x103F"},
        {{0x8000, 0x7FFF}, "0x7FFF-0x8000"},
        {{0x1000}, "0x1000"},
    };
    for (const Case &c : cases) {
        const T64k image = imageWith(c.addresses);
        if (!c.refusedRun) {
            EXPECT_NO_THROW(checkProgramLanding(image)) << c.addresses.front();
            continue;
        }
        try {
            checkProgramLanding(image);
            ADD_FAILURE() << "accepted " << c.refusedRun;
        } catch (const Exception &error) {
            EXPECT_NE(std::string(error.what()).find(std::string("at ") + c.refusedRun + " land"), std::string::npos)
                << error.what();
        }
    }
}

TEST(ProgramLoadTest, ConfigComesFromTheOptionThenTheFileThenTheDownloadsDefault)
{
    const T64k withConfig = imageWith({0x103F}, 0x0D);
    const T64k without = imageWith({0x8000});
    EXPECT_EQ(programConfig(withConfig, 0x05), 0x05);
    EXPECT_EQ(programConfig(without, 0x05), 0x05);
    EXPECT_EQ(programConfig(withConfig, std::nullopt), 0x0D);
    EXPECT_EQ(programConfig(without, std::nullopt), 0x0C);
}

TEST(ProgramLoadTest, EepromBytesGoToTheCellsAndTheRestToExternalRam)
{
    Board board;
    T64k image = imageWith({0xB600, 0xB7FF, 0x8000, 0xFFFF});
    image.SetByte(0xB700, 0x11);
    loadProgram(board, image, 0x0D);
    const auto &cells = board.chip().eeprom().cells();
    EXPECT_EQ(cells[0], 0x5A);
    EXPECT_EQ(cells[0x100], 0x11);
    EXPECT_EQ(cells[0x1FF], 0x5A);
    EXPECT_EQ(cells[1], 0xFF) << "a cell the file leaves alone stays erased";
    EXPECT_EQ(board.chip().externalRam()[0], 0x5A);
    EXPECT_EQ(board.chip().externalRam()[0x7FFF], 0x5A);
    EXPECT_NE(board.chip().externalRam()[0x3600], 0x5A) << "the EEPROM's bytes do not reach the RAM below it";
    EXPECT_EQ(board.chip().eeprom().config(), 0x0D);
}

TEST(ProgramLoadTest, TheBoardPowersUpIntoTheProgramAndRunsItWithNoHost)
{
    const auto image = readProgram(kHelloExample.s19);
    Board board;
    loadProgram(board, *image, programConfig(*image, std::nullopt));
    board.powerUp();
    UnpacedBoard unpaced(board);
    EXPECT_TRUE(unpaced.runUntil([&] { return unpaced.received().find(kGreeting) != std::string::npos; },
                                 kOneSecond))
        << unpaced.received();
}

TEST(ProgramLoadTest, ADamagedRecordIsRefusedByItsLine)
{
    ScratchFolder folder;
    const std::string path = folder.write("bad.s19", "S1058000010277\nS1058002AABB00\n");
    try {
        readProgram(path);
        ADD_FAILURE() << "a damaged record was loaded";
    } catch (const Exception &error) {
        EXPECT_NE(std::string(error.what()).find("bad.s19: line 2: "), std::string::npos) << error.what();
    }
}

TEST(ProgramLoadTest, QuillonBoardRunsAProgramWithoutAPseudoTerminal)
{
    BoardProcess board({"--program", kHelloExample.s19});
    EXPECT_EQ(board.firstLine(5s).rfind(kGreeting, 0), 0u);
    board.signal(SIGTERM);
    EXPECT_EQ(board.exitCode(5s), 0);
}

TEST(ProgramLoadTest, WithALinkTheProgramTalksToTheHostOnThePseudoTerminal)
{
    ScratchFolder folder;
    BoardProcess board({"--program", kHelloExample.s19, "--link", folder.file("com1")});
    board.firstLine(5s);
    // hello greets again about every second, so a host that opens the port late still hears it.
    LineEnd host = openHostPort(folder.file("com1"), B9600);
    const std::string greeting(kGreeting);
    std::string heard;
    for (const std::uint8_t byte : host.receive(2 * greeting.size(), 5s))
        heard += static_cast<char>(byte);
    EXPECT_NE(heard.find(greeting), std::string::npos) << heard;
    board.signal(SIGTERM);
    EXPECT_EQ(board.exitCode(5s), 0);
}

} // namespace
