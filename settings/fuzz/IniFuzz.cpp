// libFuzzer target for the settings file. The input is a file's text, optionally followed by
// a NUL and "section NUL key NUL value" naming the write to make. Whatever the file holds:
// reads never fail; a write either raises EIniFileException and leaves the file as it was,
// or afterwards reads back as the value written while every other key reads as before.
#include "base/WholeFile.h"
#include "settings/IniFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The name as the file compares it: trimmed, ASCII letters in lower case.
std::string folded(std::string_view name)
{
    std::string result(trimmed(name));
    std::ranges::transform(result, result.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return result;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Names to look up: every bracketed word and every text before an "=" in the file, a few
// fixed ones, and the names of the write. A rough pick is enough; the lookups decide.
std::pair<std::set<std::string>, std::set<std::string>> candidateNames(std::string_view file,
                                                                       std::string_view section, std::string_view key)
{
    std::set<std::string> sections{"Settings", "Ports", "", std::string(section)};
    std::set<std::string> keys{"Port", "ConfigReg", "COM1", std::string(key)};
    for (const auto line : split(file, '\n')) {
        if (const auto open = line.find('['), close = line.find(']'); open < close && close != line.npos)
            sections.emplace(line.substr(open + 1, close - open - 1));
        keys.emplace(line.substr(0, line.find('=')));
        if (sections.size() > 12 || keys.size() > 12)
            break;
    }
    return {sections, keys};
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A folder of the process's own for the settings file, gone when the process ends (a replay of
// the corpus runs in every test run).
struct TFuzzFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("ini-fuzz-" + std::to_string(::getpid()));
    TFuzzFolder() { std::filesystem::create_directories(path); }
    ~TFuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const TFuzzFolder folder;
    static const std::string path = (folder.path / "Tarn_XP.ini").string();

    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const auto parts = split(input, '\0');
    const std::string_view file = parts[0];
    const std::string section(parts.size() > 1 ? parts[1] : "Settings");
    const std::string key(parts.size() > 2 ? parts[2] : "Port");
    const std::string value(parts.size() > 3 ? parts[3] : "1");
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));

    TIniFile ini(path);
    const auto [sections, keys] = candidateNames(file, section, key);
    std::map<std::pair<std::string, std::string>, std::string> before;
    for (const auto &s : sections)
        for (const auto &k : keys) {
            before[{s, k}] = ini.ReadString(s, k, "\n(default)");
            ini.ReadInteger(s, k, 0);
        }

    try {
        ini.WriteString(section, key, value);
    } catch (const EIniFileException &) {
        check(readWholeFile(path) == std::optional<std::string>(file));
        return 0;
    }
    check(ini.ReadString(section, key, "\n(default)") == trimmed(value));
    for (const auto &[names, old] : before) {
        const bool written = folded(names.first) == folded(section) && folded(names.second) == folded(key);
        if (!written)
            check(ini.ReadString(names.first, names.second, "\n(default)") == old);
    }
    return 0;
}
