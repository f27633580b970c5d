#include "image/S19Reader.h"

#include "base/RangeCheck.h"
#include "image/TextFileReader.h"

#include <array>
#include <memory>

namespace {

constexpr std::size_t MaxLineLength = 255;
constexpr std::size_t MinRecordLength = 10;  // "S1", count, two address bytes, checksum

bool isHexDigit(char c)
{
    return HexVal(c) != 0xFF;
}

// Builds one line from the file: a line feed ends it, carriage returns vanish wherever they
// stand (so CR LF and LF files read alike, and a lone CR joins two records), and a line is
// cut at 255 characters, the rest of it becoming the next line.
// Counts the line feeds it takes, so that a line's number in the file is known.
void readLine(TextFileReader &file, std::string &line, int &lineFeeds)
{
    line.clear();
    for (;;) {
        const char c = file.ReadChar();
        if (c != '\n' && c != '\r')
            line.push_back(c);
        if (c == '\n')
            ++lineFeeds;
        if (file.AtEnd() || c == '\n' || line.size() == MaxLineLength)
            return;
    }
}

}  // namespace

std::uint8_t HexVal(char c)
{
    static constexpr auto table = [] {
        std::array<std::uint8_t, 256> t{};
        t.fill(0xFF);
        for (int i = 0; i < 10; ++i)
            t['0' + i] = static_cast<std::uint8_t>(i);
        for (int i = 0; i < 6; ++i)
            t['A' + i] = static_cast<std::uint8_t>(10 + i);
        return t;
    }();
    return table[static_cast<unsigned char>(c)];
}

void ParseS19Line(T64k &mem, const std::string &line)
{
    const std::size_t length = line.size();
    if (length % 2 != 0 || length < MinRecordLength)
        throw ES19Error("Invalid line length");
    if (line[0] != 'S')
        throw ES19Error("Non S line. Ignored.\r" + line);
    if (line[1] != '1')
        throw ES19Error("Non S1 line. Ignored.\r" + line);
    for (std::size_t i = 2; i < length; ++i)
        if (!isHexDigit(line[i]))
            throw ES19Error("Invalid char at pos " + std::to_string(i + 1));

    // Lines are at most 255 characters, so a record holds at most 126 bytes.
    const std::size_t byteCount = length / 2 - 1;
    std::uint8_t bytes[256];
    std::uint8_t checksum = 0;
    for (std::size_t i = 0; i < byteCount; ++i) {
        bytes[i] = static_cast<std::uint8_t>(HexVal(line[2 * i + 2]) * 16 + HexVal(line[2 * i + 3]));
        checksum = static_cast<std::uint8_t>(checksum + bytes[i]);
    }
    // The checksum is judged before the count, so a line with both faults reports the checksum.
    if (checksum != 0xFF)
        throw ES19Error("Line ignored. Invalid checksum.");
    if (bytes[0] != byteCount - 1)
        throw ES19Error("Line ignored. Wrong byte count.");

    const unsigned loadAddress = bytes[1] * 256u + bytes[2];
    for (std::size_t i = 3; i + 1 < byteCount; ++i)
        mem.SetByte(rangeChecked<std::uint16_t>(loadAddress + (i - 3)), bytes[i]);
}

void S19Load(T64k &mem, const std::string &fileName, const TSkippedLineObserver &skipped)
{
    mem.Clear();
    std::unique_ptr<TextFileReader> file;
    try {
        file = std::make_unique<TextFileReader>(fileName);
    } catch (const EInOutError &failure) {
        throw ES19Error("Cannot Open File: " + fileName, failure.Reason());
    }
    // The first end test performs the first read of the file. Its failure leaves as the
    // I/O error itself; every later read happens while a line is built and becomes
    // "File Read Error".
    if (file->AtEnd())
        return;
    std::string line;
    line.reserve(MaxLineLength);
    int lineFeeds = 0;
    do {
        const int lineNumber = lineFeeds + 1;
        try {
            readLine(*file, line, lineFeeds);
            ParseS19Line(mem, line);
        } catch (const ES19Error &rejected) {
            // A rejected line is skipped without a word: headers, end records and damaged
            // lines are all normal in files that tools write.
            if (skipped)
                skipped(lineNumber, line, rejected.what());
        } catch (const EInOutError &failure) {
            throw ES19Error("File Read Error", failure.Reason());
        }
    } while (!file->AtEnd());
}
