#pragma once
// The helper the host writes into the board once the monitor runs, and what the host knows
// about it (HelperFacts.txt), both generated from Helper.s: the stub goes into the monitor's
// free area at HelperStubFirst, the main part anywhere in external RAM (its routines at the
// same offsets from its start as HelperChecksumEntry and HelperBurnEntry from HelperOrigin); a
// read of the board writes the read's checksum at HelperStubFirst instead of the main part.
#include "link/monitor/HelperFacts.h"

#include <cstdint>
#include <vector>

extern const std::vector<std::uint8_t> HelperStubCode;
extern const std::vector<std::uint8_t> HelperMainCode;
extern const std::vector<std::uint8_t> HelperReadSumsCode;
