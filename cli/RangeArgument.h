#pragma once
// Address ranges on the command line (read and erase take them with --range), and as the
// command line shows them.
#include "image/AddressRuns.h"
#include "image/Mem64k.h"

#include <optional>
#include <string>

// "0xB600-0xB7FF": first and last address, both included, in hex of one to four digits with or
// without 0x; the first no higher than the last. A single address is a range too ("0x103F").
// Raises EUsage naming the text when it is none.
TAddressRun rangeArgument(const std::string &text);

// "0x103F, 0xB600-0xB7FF": the runs of the image's loaded addresses.
std::string RunsText(const T64k &mem);
