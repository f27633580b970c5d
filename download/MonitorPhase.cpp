#include "download/MonitorPhase.h"

#include "download/EDownload.h"
#include "download/EInterrupted.h"
#include "download/PhasePort.h"

namespace {

// A board that keeps talking is not waited out for ever; the work's first answer then judges it.
constexpr int kMostStaleBytesDropped = 8;

// Drops what the board still sends and returns once the line has been quiet for
// kMonitorStartUpWait, while the monitor clears the external memory. A single read would not
// do: the bootstrap's last echo leaves the board one character time after the monitor starts,
// so it can arrive after this port was opened and purged, and would end the wait at once.
void dropStaleBytes(TBoardLine &line)
{
    line.DropUntilQuiet(kMonitorStartUpWait, kMostStaleBytesDropped);
}

// What "Error at Address 0x%.4X" names: 0 while CONFIG is handled, the byte being sent, checked
// or read inside a block, the read-back or a read, one past the last block's end at the final check.
struct TMessageAddress {
    int operator()(const TRamBlock &step) const { return step.Address(); }
    int operator()(const TEepromBlock &step) const { return step.Address; }
    int operator()(const TVerification &step) const { return step.Address; }
    int operator()(const TMemoryRead &step) const { return step.Address; }
    int operator()(const TFinalConfigCheck &step) const { return step.AfterBlocks; }
    int operator()(const auto &) const { return 0; }
};

EDownload errorAtAddress(const TBoardLine &line, TFailureCause cause)
{
    return EDownload(formatHexMessage("Error at Address 0x%.4X", std::visit(TMessageAddress{}, line.Step())),
                     std::move(cause));
}

}  // namespace

void RunMonitorPhase(TDownloadView &view, const TDownloadOptions &options, int gaugeMax, TDownloadStep first,
                     const TMonitorWork &work)
{
    TCommCode port;
    OpenPhasePort(port, view.SelectedPort(), kMonitorBaud, options);
    TProgressGauge &gauge = view.ProgramGauge();
    gauge.SetPosition(0);
    gauge.SetMax(gaugeMax);
    view.ShowArea(TDownloadArea::ProgramProgress);

    TBoardLine line(port, options.Transcript, std::move(first));
    try {
        dropStaleBytes(line);  // a port failure in these first reads passes as the port's ECom
        try {
            work(port, line);
        } catch (const EBoardAnswer &wrong) {
            throw errorAtAddress(line, wrong.Cause());
        } catch (const ECom &failure) {
            throw errorAtAddress(line, line.PortFailure(failure));
        }
    } catch (const EStopped &stop) {
        throw EInterrupted(line.Stopped(stop));
    }
}
