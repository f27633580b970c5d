#include "board/ByteTrace.h"

#include "base/Exception.h"
#include "board/SerialFrame.h"

#include <cstdio>

ByteTrace::ByteTrace(const std::string &path) : file_(path, std::ios::trunc)
{
    if (!file_)
        throw EInOutError("cannot create trace file " + path);
}

void ByteTrace::line(std::uint64_t cycle, const char *what, std::uint8_t value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f %s %02X\n", double(cycle) / double(kEClockHz), what, value);
    file_ << text;
}
