// quillon-cli ports [--json]: which device each COM port stands for and why, what the machine
// knows of it, and whether a download could open it now, with the reason and the remedy when
// not, so a user can find the right port; and which settings file says so. It lists COM1 to
// COM9, on Windows COM1 to COM4 and every other port that is there (TPortMap::Listed).
#include "cli/CliCommand.h"
#include "cli/PortReport.h"
#include "cli/UsageError.h"
#include "settings/SettingsPath.h"

#include <cstdio>

int runPorts(const CliArguments &args)
{
    bool json = false;
    for (const std::string &arg : args) {
        if (arg != "--json")
            rejectArgument(arg);
        json = true;
    }
    const TSettingsLocation settings = settingsFileLocation();
    const TPortMap map = TPortMap::Current();
    if (json) {
        std::printf("{\"settingsFile\": {\"path\": %s, \"reason\": %s},\n \"ports\": [",
                    jsonString(settings.path).c_str(), jsonString(settings.reason).c_str());
        const char *separator = "";
        for (const TComPortMapping &mapping : map.Listed()) {
            std::printf("%s\n  %s", separator, reportJson(reportOn(mapping)).c_str());
            separator = ",";
        }
        std::printf("]}\n");
        return 0;
    }
    std::printf("Settings file: %s\n  %s\n", settings.path.c_str(), settings.reason.c_str());
    for (const TComPortMapping &mapping : map.Listed())
        std::printf("%s", reportText(reportOn(mapping)).c_str());
    return 0;
}
