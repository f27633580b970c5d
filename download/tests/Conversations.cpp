#include "download/tests/Conversations.h"

#include "link/monitor/MonitorCode.h"

#include <algorithm>
#include <cstdio>

namespace {
TBytes header(std::uint8_t command, int address, int count)
{
    return {command, std::uint8_t(address >> 8), std::uint8_t(address), std::uint8_t(count >> 8), std::uint8_t(count)};
}

// The chip's echo of monitor byte i: altered from wrongEchoesFrom on, when given.
std::uint8_t echoOf(int i, std::optional<int> wrongEchoesFrom)
{
    return wrongEchoesFrom && i >= *wrongEchoesFrom ? std::uint8_t(~MonitorCode[i]) : MonitorCode[i];
}
}  // namespace

std::uint8_t PatternByte(int address)
{
    return std::uint8_t(address * 7 + (address >> 8) + 1);
}

void LoadPattern(T64k &mem, int first, int last)
{
    for (int a = first; a <= last; ++a)
        mem.SetByte(std::uint16_t(a), PatternByte(a));
}

std::string PatternS1Records(int first, int last)
{
    std::string text;
    char field[16];
    for (int a = first; a <= last; a += 16) {
        const int end = std::min(a + 15, last);
        const int count = end - a + 1 + 3;  // data, address, checksum
        int sum = count + (a >> 8) + (a & 0xFF);
        std::snprintf(field, sizeof field, "S1%02X%04X", count, a);
        text += field;
        for (int b = a; b <= end; ++b) {
            std::snprintf(field, sizeof field, "%02X", PatternByte(b));
            text += field;
            sum += PatternByte(b);
        }
        std::snprintf(field, sizeof field, "%02X\n", ~sum & 0xFF);
        text += field;
    }
    return text;
}

TConversation BootstrapBoard(const TBytes &noise, std::optional<int> wrongEchoesFrom)
{
    TConversation talk;
    talk.Host({0xFF}).Board(noise);
    for (int i = 0; i < 256; ++i)
        talk.Host({MonitorCode[i]}).Board({echoOf(i, wrongEchoesFrom)});
    return talk;
}

TConversation SilentBootstrapBoard()
{
    TConversation talk;
    talk.Host({0xFF}).Host(TBytes(MonitorCode.begin(), MonitorCode.end()));
    return talk;
}

TConversation UnansweredOffers(int times)
{
    TConversation talk;
    for (int i = 0; i < times; ++i)
        talk.Host({0xFF, MonitorCode[0]});
    return talk;
}

TConversation BootstrapBoardAfterOffers(int unanswered, std::optional<int> wrongEchoesFrom)
{
    TConversation talk = UnansweredOffers(unanswered + 1);
    talk.Board({echoOf(0, wrongEchoesFrom)});
    for (int i = 1; i < 256; ++i)
        talk.Host({MonitorCode[i]}).Board({echoOf(i, wrongEchoesFrom)});
    return talk;
}

TConversation BootstrapBoardFallingSilent(int echoes)
{
    // The host reads the echo of each byte once it has sent the fifth after it.
    constexpr int kSentAheadOfEchoes = 5;
    TConversation talk;
    talk.Host({0xFF});
    for (int i = 0; i <= echoes + kSentAheadOfEchoes; ++i) {
        talk.Host({MonitorCode[i]});
        if (i < echoes)
            talk.Board({MonitorCode[i]});
    }
    return talk;
}

void ConfigRead(TConversation &talk, std::optional<std::uint8_t> reply)
{
    talk.Host({CmdRead, 0x10, 0x3F});
    if (reply)
        talk.Board({*reply});
}

void ConfigProgram(TConversation &talk, std::uint8_t wanted, const TBytes &answers)
{
    talk.Host({CmdBurn, 0x10, 0x3F, 0x00, 0x01, wanted}).Board(answers);
}

void WriteBlock(TConversation &talk, int first, int last)
{
    talk.Host(header(CmdWrite, first, last - first + 1));
    for (int a = first; a <= last; ++a)
        talk.Host({PatternByte(a)});
}

void BurnBlock(TConversation &talk, int first, int last, std::optional<int> wrongAt)
{
    talk.Host(header(CmdBurn, first, last - first + 1));
    for (int a = first; a <= last; ++a) {
        talk.Host({PatternByte(a)});
        if (a == wrongAt) {
            talk.Board({std::uint8_t(~PatternByte(a))});
            // The next byte was already on its way when the wrong echo came in.
            if (a < last)
                talk.Host({PatternByte(a + 1)});
            return;
        }
        talk.Board({PatternByte(a)});
    }
}

void BurnBlockFallingSilent(TConversation &talk, int first, int last, int silentAt)
{
    talk.Host(header(CmdBurn, first, last - first + 1));
    for (int a = first; a <= std::min(silentAt + 1, last); ++a) {
        talk.Host({PatternByte(a)});
        if (a < silentAt)
            talk.Board({PatternByte(a)});
    }
}

void BurnBlockEchoingOneBehind(TConversation &talk, int first, int last)
{
    talk.Host(header(CmdBurn, first, last - first + 1));
    for (int a = first; a <= last; ++a) {
        talk.Host({PatternByte(a)});
        if (a > first)
            talk.Board({PatternByte(a - 1)});
    }
    talk.Board({PatternByte(last)});
}

void EraseBlock(TConversation &talk, int first, int last)
{
    talk.Host(header(CmdBurn, first, last - first + 1));
    for (int a = first; a <= last; ++a)
        talk.Host({0xFF}).Board({0xFF});
}

void ReadBackBlock(TConversation &talk, int first, int last, const std::map<int, std::optional<std::uint8_t>> &answers)
{
    for (int a = first; a <= last; ++a) {
        talk.Host({CmdRead, std::uint8_t(a >> 8), std::uint8_t(a)});
        const auto other = answers.find(a);
        const std::optional<std::uint8_t> answer = other == answers.end() ? PatternByte(a) : other->second;
        if (answer)
            talk.Board({*answer});
    }
}
