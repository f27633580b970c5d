#include "download/DownloadFile.h"

#include "download/ConfigText.h"
#include "download/DownloadMonitor.h"
#include "download/DownloadProgram.h"
#include "download/PreflightCheck.h"
#include "image/S19Reader.h"

namespace {

// Reads the file into the image and checks it: false when it has problems (damaged data records,
// bytes where they cannot land) and the front end will not send it all the same.
bool readAndCheck(TDownloadView &view, T64k &mem, const std::string &path, bool burn)
{
    auto damaged = LoadNotingDamage(mem, path);
    if (mem.UsedCount() == 0)
        throw ES19Error("File has no S1 lines!");  // and the port is never touched
    view.ImageLoaded(mem);
    const auto problems = CheckBeforeSending(std::move(damaged), mem, burn).ProblemTexts();
    return problems.empty() || view.SendDespite(problems);
}

// A value that turns on security or the watchdog at the next reset lies a typo away from the
// usual ones (13 for 0D): it goes only when the front end says so.
bool configMayGo(TDownloadView &view, const TDownloadOptions &options)
{
    if (options.KeepConfig)
        return true;
    const std::uint8_t config = view.ConfigReg();
    const auto hazards = ConfigHazards(config);
    return hazards.empty() || view.ProgramConfigDespite(config, hazards);
}

}  // namespace

TDownloadOutcome DownloadFile(TDownloadView &view, T64k &mem, const TDownloadOptions &options)
{
    const auto path = view.ChooseFile();
    if (!path) {
        view.ShowArea(TDownloadArea::Controls);
        return TDownloadOutcome::Cancelled;
    }
    if (!configMayGo(view, options)) {
        view.ShowArea(TDownloadArea::Controls);
        return TDownloadOutcome::NotSent;
    }
    return RunBoardCommand(
        view, options,
        [&](const TDownloadOptions &phases) {
            view.AboutToSend(mem);
            DownloadMonitor(view, phases);
            DownloadProgram(view, mem, phases);
            view.ShowArea(TDownloadArea::Controls);
            view.ShowMessage("File downloaded. Reset (Turn ON, then OFF) the Quillon.");
            return TDownloadOutcome::Downloaded;
        },
        [&] { return readAndCheck(view, mem, *path, options.Burn); });
}
