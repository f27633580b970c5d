#pragma once
// A progress bar on one line of stderr, drawn only when stderr is a terminal, with the rate so
// far and the time left at that rate:
//   Program  [##########..............................] 4096/16384  958 B/s  0:13 left
#include "download/DownloadView.h"

#include <chrono>

class TTerminalGauge : public TProgressGauge {
public:
    explicit TTerminalGauge(const char *label) : label_(label) {}
    void SetMax(int max) override;
    void SetPosition(int position) override;
    // Ends the bar's line, so the next bar or message starts on a line of its own.
    void Finish();

private:
    const char *label_;
    int max_ = 0;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point started_{};  // when the bar was last at 0
};
