#pragma once
// The places the settings file can live, as the system tells them: the folder of the running
// executable, whether a folder or file may be written by this user, and the user's own folder
// for the program's settings. settings/posix/ and settings/win32/ answer, each for its system.
#include <filesystem>

std::filesystem::path executableFolder();
// Whether this user may create files in the folder, or write the file: permissions, read-only
// file systems and all.
bool isWritableByUser(const std::filesystem::path &path);
// The program's folder among the user's settings: "$XDG_CONFIG_HOME/quillon", or
// "~/.config/quillon" where that is not set, as the XDG base directory rules have it; on
// Windows "%APPDATA%\quillon".
std::filesystem::path userSettingsFolder();
