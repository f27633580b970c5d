#pragma once
// Where the program keeps its settings: "Tarn_XP.ini" in the folder of the running executable,
// shared by the window (its own settings) and the serial port (the COM port map).
#include <string>

std::string settingsFilePath();
// Points every later settingsFilePath() at another file (tests, demonstrations).
void setSettingsFilePath(std::string path);
