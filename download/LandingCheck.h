#pragma once
// Where each block of a loaded image lands on the board (see BoardMemoryMap.h), and what goes
// wrong there for a download into RAM or a burn into the EEPROM: all of it known before a byte
// is sent. The window asks before it sends such an image; the command line refuses it unless
// told to go on.
#include "download/BoardMemoryMap.h"
#include "image/AddressRuns.h"
#include "image/Mem64k.h"

#include <string>
#include <vector>

struct TLandingPiece {
    std::uint16_t First;
    std::uint16_t Last;
    TMemoryPlace Place;
};

// A run of loaded addresses and the places it covers, in address order.
struct TLandingBlock {
    TAddressRun Run;
    std::vector<TLandingPiece> Pieces;
};

enum class TLandingProblem {
    NeverSent,          // 0x0000: a transfer starts at 0x0001
    OverwritesMonitor,  // the running monitor's code: the download cannot succeed
    OverwritesStack,    // the monitor's stack: the download cannot succeed
    NothingThere,       // no memory answers: the bytes are lost
    InRegisterBlock,    // the chip's registers take them, with whatever effect
    NotBurned,          // a burn outside the EEPROM: written into RAM, not burned
    NeverReachesRam,    // a RAM download into the EEPROM's window: the RAM beneath never sees them
};

struct TImageProblem {
    std::uint16_t First;
    std::uint16_t Last;
    TLandingProblem Kind;
    // "0x0010-0x001F (16 bytes): overwrite the running monitor (0x0000-0x0097); ..."
    std::string Text() const;
};

struct TLandingCheck {
    std::vector<TLandingBlock> Blocks;
    std::vector<TImageProblem> Problems;  // in address order

    std::vector<std::string> ProblemTexts() const;
};

TLandingCheck CheckLanding(const T64k &mem, bool burn);

// One line for a block: "0x8000-0x804C     77 bytes  external RAM", each place with its range
// when the block covers more than one.
std::string BlockLine(const TLandingBlock &block);
