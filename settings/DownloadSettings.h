#pragma once
// The two values the downloader keeps in its settings file, with their section, keys and
// defaults written once for the window and the command line alike.
namespace DownloadSettings {

constexpr char kSection[] = "Settings";
constexpr char kPortKey[] = "Port";            // the selected COM port, 1 to 4; 0 when none
constexpr char kConfigRegKey[] = "ConfigReg";  // the wanted CONFIG value, 0 to 255
constexpr int kDefaultPort = 1;
constexpr int kDefaultConfigReg = 0x0C;

}  // namespace DownloadSettings
