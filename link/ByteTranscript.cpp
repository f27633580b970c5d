#include "link/ByteTranscript.h"

#include "base/Exception.h"
#include "base/PathText.h"

#include <cstdio>

ByteTranscript::ByteTranscript(const std::string &path)
    : path_(path), file_(pathFromText(path), std::ios::trunc), start_(std::chrono::steady_clock::now())
{
    if (!file_)
        throw EInOutError("cannot create " + path);
}

void ByteTranscript::record(std::chrono::microseconds at, std::string_view what, std::uint8_t value,
                            std::string_view step)
{
    file_ << transcriptLine(at, what, value, step) << '\n';
}

void ByteTranscript::recordNow(std::string_view what, std::uint8_t value, std::string_view step)
{
    record(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_), what,
           value, step);
}

std::string transcriptLine(std::chrono::microseconds at, std::string_view what, std::uint8_t value,
                           std::string_view step)
{
    char text[48];
    std::snprintf(text, sizeof text, "%lld %.*s %02X", static_cast<long long>(at.count()), int(what.size()),
                  what.data(), value);
    std::string line = text;
    if (!step.empty())
        line.append(" ").append(step);
    return line;
}
