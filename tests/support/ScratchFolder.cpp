#include "tests/support/ScratchFolder.h"

#include "tests/support/FileContents.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

ScratchFolder::ScratchFolder()
{
    // A random name that nobody has taken: create_directory makes it only where none stands.
    std::random_device random;
    const auto temporary = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "quillon-test-%08x", static_cast<unsigned>(random()));
        std::error_code error;
        if (std::filesystem::create_directory(temporary / name, error)) {
            path_ = temporary / name;
            return;
        }
    }
    throw std::runtime_error("cannot make a folder in " + temporary.string());
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::file(const std::string &name) const
{
    return (path_ / name).string();
}

std::string ScratchFolder::write(const std::string &name, const std::string &bytes) const
{
    const std::string path = file(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush())
        throw std::runtime_error("cannot write " + path);
    return path;
}

std::string ScratchFolder::read(const std::string &name) const
{
    return fileText(file(name));
}
