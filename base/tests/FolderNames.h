#pragma once
// The names in a folder, in UTF-8, for tests that check that a writer left nothing behind.
#include "base/PathText.h"

#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> namesIn(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(pathText(entry.path().filename()));
    return names;
}
