#pragma once
// The symbol table the build writes beside each assembled program (m68hc11-nm's lines,
// "00008000 T label"), so a test can find or stop at a label.
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

inline std::map<std::string, std::uint16_t> readHc11Symbols(const std::string &path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    std::map<std::string, std::uint16_t> symbols;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string value, kind, name;
        if (fields >> value >> kind >> name)
            symbols[name] = static_cast<std::uint16_t>(std::stoul(value, nullptr, 16));
    }
    return symbols;
}
