#pragma once
// How a download runs, beyond what the window offers: the window burns or not, and keeps to the
// plain protocol when its settings say so; the command line can also read the image back, keep a
// transcript of the bytes on the line and wait for the board to answer.
#include <chrono>
#include <cstdint>

class ByteTranscript;
class TCommandPortMap;
class TStopRequest;

struct TDownloadOptions {
    bool Burn = false;                     // into the EEPROM; otherwise into RAM
    bool Verify = false;                   // read back every byte sent, after the blocks
    ByteTranscript *Transcript = nullptr;  // every byte on the line, when set
    const TStopRequest *Stop = nullptr;    // looked at before every byte, when set
    // The command's COM port map, through which both phases open a port chosen by number; when
    // none is given, DownloadFile keeps one for the command (a phase on its own, for its open).
    TCommandPortMap *Ports = nullptr;
    // How long the bootstrap's start is offered again while nothing answers it (DownloadMonitor);
    // 0: the upload fails at once, as the window's does.
    std::chrono::seconds Wait{0};
    // Tries the fast lane (FastLane.h) for the blocks and the read-back; without it the transfer
    // keeps to the monitor's three commands at 9600 baud. The front ends set it unless told not to.
    bool FastLane = false;
    // Leaves CONFIG as the board has it: read, never programmed, and the final check compares
    // with what was read; the view's ConfigReg() gives the value read once BoardConfigRead has
    // told it (the command line's --config keep).
    bool KeepConfig = false;
    // Reads and checks the file before the set-up question, so that a file that cannot go is
    // refused before the user goes through the board's power-up steps (both front ends set it).
    bool CheckFileFirst = false;
    // A seam for the tests: the port takes no rate above this one (0: any the port takes).
    std::uint32_t PortRefusesAbove = 0;
};
