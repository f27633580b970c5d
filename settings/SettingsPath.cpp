#include "settings/SettingsPath.h"

#include "base/PathText.h"
#include "settings/SettingsFolders.h"

#include <optional>

namespace {

constexpr const char *SettingsFileName = "Tarn_XP.ini";

std::optional<std::string> &overridePath()
{
    static std::optional<std::string> path;
    return path;
}

}  // namespace

TSettingsLocation settingsFileLocation()
{
    if (overridePath())
        return {*overridePath(), "chosen by the program that runs", false};
    const std::filesystem::path folder = executableFolder();
    const std::filesystem::path beside = folder / SettingsFileName;
    if (isWritableByUser(folder))
        return {pathText(beside), "beside the program, whose folder you may write", false};
    if (isWritableByUser(beside))
        return {pathText(beside), "beside the program: you may write the file, though not its folder", false};
    return {pathText(userSettingsFolder() / SettingsFileName),
            "in your own settings folder, as you may not write the program's folder " + pathText(folder), true};
}

std::string settingsFilePath()
{
    return settingsFileLocation().path;
}

TIniFile settingsFile()
{
    const TSettingsLocation location = settingsFileLocation();
    return TIniFile(location.path, location.createsFolder);
}

void setSettingsFilePath(std::string path)
{
    overridePath() = std::move(path);
}
