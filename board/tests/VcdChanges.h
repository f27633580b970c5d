#pragma once
// A Value Change Dump read back for a test: each one-bit signal's changes by name, with their
// times in nanoseconds whatever the file's timescale. Enough of the format for our own files
// and for what GTKWave's fst2vcd writes back.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct VcdChange {
    std::uint64_t ns;
    int level;
    bool operator==(const VcdChange &) const = default;
};
using VcdSignals = std::map<std::string, std::vector<VcdChange>>;

inline VcdSignals readVcd(const std::string &text)
{
    std::istringstream words(text);
    std::map<std::string, std::string> names;  // identifier code -> name
    std::uint64_t unitNs = 1, now = 0;
    VcdSignals signals;
    for (std::string word; words >> word;) {
        if (word == "$timescale") {
            std::string scale, part;
            while (words >> part && part != "$end")
                scale += part;
            const std::size_t digits = scale.find_first_not_of("0123456789");
            static const std::map<std::string, double> kNs = {{"s", 1e9}, {"ms", 1e6}, {"us", 1e3}, {"ns", 1}};
            unitNs = static_cast<std::uint64_t>(std::stoull(scale.substr(0, digits)) * kNs.at(scale.substr(digits)));
        } else if (word == "$var") {
            std::string type, width, code, name;
            words >> type >> width >> code >> name;
            names[code] = name;
        } else if (word[0] == '#') {
            now = std::stoull(word.substr(1)) * unitNs;
        } else if ((word[0] == '0' || word[0] == '1') && names.count(word.substr(1))) {
            signals[names[word.substr(1)]].push_back({now, word[0] - '0'});
        }
    }
    return signals;
}
