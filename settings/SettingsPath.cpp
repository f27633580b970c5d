#include "settings/SettingsPath.h"

#include <filesystem>
#include <optional>

namespace {

constexpr const char *SettingsFileName = "Tarn_XP.ini";

std::optional<std::string> &overridePath()
{
    static std::optional<std::string> path;
    return path;
}

}  // namespace

std::string settingsFilePath()
{
    if (overridePath())
        return *overridePath();
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without /proc the working folder is the best guess left.
    const auto folder = error ? std::filesystem::current_path(error) : executable.parent_path();
    return (folder / SettingsFileName).string();
}

void setSettingsFilePath(std::string path)
{
    overridePath() = std::move(path);
}
