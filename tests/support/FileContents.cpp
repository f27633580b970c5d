#include "tests/support/FileContents.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::string fileText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path &path)
{
    const std::string text = fileText(path);
    return {text.begin(), text.end()};
}
