#include "download/ReadBoard.h"

#include "download/DownloadMonitor.h"
#include "download/FastLane.h"
#include "download/MonitorPhase.h"
#include "download/ReadMemory.h"

TDownloadOutcome ReadBoard(TDownloadView &view, T64k &mem, const TDownloadOptions &options)
{
    TDownloadOptions reading = options;
    reading.Burn = false;
    reading.Verify = false;  // the fast lane needs none of the helper's routines, only its rates
    return RunBoardCommand(view, reading, [&](const TDownloadOptions &read) {
        DownloadMonitor(view, read);
        RunMonitorPhase(view, read, mem.UsedCount(), TMemoryRead{}, [&](TCommCode &port, TBoardLine &line) {
            TFastLane lane(port, line, mem, read, view, TFastLaneWork::Read);
            if (read.FastLane)
                lane.TryMoveLine();
            ReadMemory(line, view.ProgramGauge(), mem);
            lane.CheckRead(mem);
            lane.Leave();
        });
        view.ShowArea(TDownloadArea::Controls);
        view.ShowMessage("Memory read. Reset (Turn ON, then OFF) the Quillon.");
        return TDownloadOutcome::Downloaded;
    });
}
