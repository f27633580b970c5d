#include "tests/support/ScratchFolder.h"

#include "tests/support/FileContents.h"

#include <fstream>
#include <stdexcept>
#include <stdlib.h>

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder like " + pattern);
    path_ = pattern;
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
