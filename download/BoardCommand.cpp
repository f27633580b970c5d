#include "download/BoardCommand.h"

#include "download/EDownload.h"
#include "download/EInterrupted.h"
#include "image/S19Reader.h"
#include "link/CommandPortMap.h"

const char *const SetupQuestion =
    "Set up the Quillon by:\r\r"
    "1.  Turn OFF the power switch on the Quillon,\r\r"
    "2.  Press STOP button and keep holding the button,\r\r"
    "3.  Turn ON the Quillon power switch while holding the button,\r\r"
    "4.  The two LEDS (red and green) should turn ON then OFF,\r\r"
    "5.   Release the STOP button.\r\r\r"
    "Is the Quillon ready for Download?";

TDownloadOutcome RunBoardCommand(TDownloadView &view, const TDownloadOptions &options,
                                 const std::function<TDownloadOutcome(const TDownloadOptions &)> &command,
                                 const TCommandCheck &check)
{
    const auto passes = [&] { return !check || check(); };
    TCommandPortMap ownPorts;
    TDownloadOptions phases = options;
    if (!phases.Ports)
        phases.Ports = &ownPorts;
    TDownloadOutcome outcome = TDownloadOutcome::Failed;
    try {
        if (options.CheckFileFirst && !passes())
            outcome = TDownloadOutcome::NotSent;
        else if (!view.ConfirmReady(SetupQuestion))
            throw EDownload("Prepare the Quillon and try again");
        else if (!options.CheckFileFirst && !passes())
            outcome = TDownloadOutcome::NotSent;
        else
            outcome = command(phases);
    } catch (const ES19Error &failure) {
        if (!failure.Reason().empty())
            view.FileFailedBecause(failure.Reason());
        view.ShowMessage(failure.what());
    } catch (const EDownload &failure) {
        if (failure.Cause())
            view.FailedBecause(*failure.Cause());
        view.ShowMessage(failure.what());
    } catch (const EInterrupted &stop) {
        view.FailedBecause(stop.Cause());  // where it stopped; a stop is no failure to show
        outcome = TDownloadOutcome::Interrupted;
    }
    view.ShowArea(TDownloadArea::Controls);
    return outcome;
}
