#include "settings/SettingsPath.h"

#include "base/PathText.h"
#include "settings/ExecutableFolder.h"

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
    return pathText(executableFolder() / SettingsFileName);
}

void setSettingsFilePath(std::string path)
{
    overridePath() = std::move(path);
}
