#pragma once
// The check of a file before a byte of it is sent: its damaged data records, then where its
// image lands on the board. `check` shows it; download and burn ask the front end about a file
// that fails it (the window asks, the command line refuses unless forced).
#include "download/DamagedRecords.h"
#include "download/LandingCheck.h"

#include <string>
#include <vector>

struct TPreflightCheck {
    std::vector<TDamagedRecord> Damaged;
    TLandingCheck Landing;

    // Each problem in words: the damaged records in file order, then the landing problems in
    // address order.
    std::vector<std::string> ProblemTexts() const;
};

// The image as loaded (its CONFIG byte already taken out, where the front end takes it) checked
// for a download into RAM or a burn, with the records the load skipped.
TPreflightCheck CheckBeforeSending(std::vector<TDamagedRecord> damaged, const T64k &mem, bool burn);
