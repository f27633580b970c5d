#pragma once
// Where the program keeps its settings, "Tarn_XP.ini", shared by the window (its own settings)
// and the serial port (the COM port map): beside the executable, where the program has always
// kept it, whenever that folder (or the file there) may be written; otherwise, as for a program
// installed into a system folder, in the user's own settings folder (userSettingsFolder), which
// is made on the first write.
#include "settings/IniFile.h"

#include <string>

struct TSettingsLocation {
    std::string path;
    std::string reason;          // why this file, in words for the user
    bool createsFolder = false;  // its folder is made when the file is first written
};

TSettingsLocation settingsFileLocation();
std::string settingsFilePath();
// The settings file, ready to read and to write.
TIniFile settingsFile();
// Points every later settingsFileLocation() at another file (tests, demonstrations).
void setSettingsFilePath(std::string path);
