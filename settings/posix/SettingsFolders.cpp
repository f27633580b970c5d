#include "settings/SettingsFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

std::filesystem::path homeFolder()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    const passwd *user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "/";
}

}  // namespace

std::filesystem::path executableFolder()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without /proc the working folder is the best guess left.
    return error ? std::filesystem::current_path(error) : executable.parent_path();
}

bool isWritableByUser(const std::filesystem::path &path)
{
    return ::access(path.c_str(), W_OK) == 0;
}

std::filesystem::path userSettingsFolder()
{
    // The rules ignore a relative XDG_CONFIG_HOME.
    const char *configHome = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path base =
        configHome && std::filesystem::path(configHome).is_absolute() ? configHome : homeFolder() / ".config";
    return base / "quillon";
}
