#include "download/DamagedRecords.h"

#include "image/S19Reader.h"

#include <cctype>

namespace {

// Characters in front of the data bytes of an S2 or S3 record ("S2", count, address), and the
// checksum's after them.
constexpr std::size_t kTypeAndCount = 4;
constexpr std::size_t kChecksum = 2;

std::size_t addressDigits(char type)
{
    return type == '2' ? 6 : 8;
}

// Leading blanks and a lower-case 's' do not make a data record something else: tools and hand
// edits leave both, and the reader skips such a line as it skips a damaged one.
std::string::size_type recordStart(const std::string &line)
{
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.size() - start < 2 || std::toupper(static_cast<unsigned char>(line[start])) != 'S')
        return std::string::npos;
    return start;
}

// The reason's first sentence: "Non S1 line. Ignored." without the line the reader adds to it.
std::string reasonAlone(const std::string &reason)
{
    return reason.substr(0, reason.find('\r'));
}

}  // namespace

bool IsSkippedDataRecord(const std::string &line)
{
    const auto start = recordStart(line);
    if (start == std::string::npos)
        return false;
    const char type = line[start + 1];
    if (type == '1')
        return true;
    if (type != '2' && type != '3')
        return false;
    // An S2 or S3 record without data bytes (a count of the address and checksum alone) loses nothing.
    return line.size() - start > kTypeAndCount + addressDigits(type) + kChecksum;
}

std::string TDamagedRecord::Text() const
{
    return "line " + std::to_string(Line) + ": " + Reason;
}

std::vector<TDamagedRecord> LoadNotingDamage(T64k &mem, const std::string &path)
{
    std::vector<TDamagedRecord> damaged;
    S19Load(mem, path, [&](int lineNumber, const std::string &line, const std::string &reason) {
        if (!IsSkippedDataRecord(line))
            return;
        std::string said = reasonAlone(reason);
        const auto start = recordStart(line);
        if (line[start + 1] != '1')
            said += std::string(" (an S") + line[start + 1] + " record: data at addresses wider than 16 bits, not loaded)";
        damaged.push_back({lineNumber, said});
    });
    return damaged;
}
