#pragma once
// Paths in the program's own text encoding, UTF-8, on every system. A std::filesystem::path
// takes and gives a std::string in the system's narrow encoding, which on Windows is the ANSI
// code page: a name outside it would be lost. These two go through char8_t instead.
#include <filesystem>
#include <string>

inline std::filesystem::path pathFromText(const std::string &utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string pathText(const std::filesystem::path &path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}
