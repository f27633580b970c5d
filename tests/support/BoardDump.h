#pragma once
// Reading the JSON snapshot that quillon-board writes with --dump: one flat object of strings.
#include <string>

// The value of `key`: "mode" gives the mode, "eeprom" the hex digits of the EEPROM, two per
// byte in address order; empty when the key is missing.
inline std::string dumpField(const std::string &json, const std::string &key)
{
    const std::string opening = "\"" + key + "\":\"";
    const auto start = json.find(opening);
    if (start == std::string::npos)
        return {};
    const auto from = start + opening.size();
    return json.substr(from, json.find('"', from) - from);
}
