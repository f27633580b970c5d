#include "cli/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path pathOf(const std::string &utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string textOf(const fs::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A file of our own in the folder, made and removed at once: the one test that holds for
// permissions, read-only mounts and access lists alike. The system's error number when it
// cannot be made; 0 when it can.
int newFileError(const fs::path &folder)
{
    const fs::path probe = folder / ".quillon-write-test";
    errno = 0;
    const bool made = std::ofstream(probe, std::ios::binary).good();
    const int error = made ? 0 : (errno ? errno : EACCES);
    std::error_code ignored;
    if (made)
        fs::remove(probe, ignored);
    return error;
}

}  // namespace

std::string whyNotWritable(const std::string &path)
{
    const fs::path file = pathOf(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code error;
    const auto status = fs::status(folder, error);
    if (!fs::exists(status))
        return "the folder " + textOf(folder) + " does not exist";
    if (!fs::is_directory(status))
        return textOf(folder) + " is not a folder";
    if (fs::is_directory(fs::status(file, error)))
        return path + " is a folder";
    const int newFile = newFileError(folder);
    if (newFile == 0)
        return {};
    if (fs::exists(file, error) && std::ofstream(file, std::ios::binary | std::ios::app).good())
        return {};  // written over in place, as the settings file is in a folder we may not write
    return "the folder " + textOf(folder) + " takes no new file: " + std::strerror(newFile);
}
