#pragma once
// The plain transfer of a block: the monitor's write command into memory, or its burn command
// into the EEPROM with each byte's echo checked, at the line's rate (9600 baud unless the fast
// lane moved it). The fast lane finishes a block this way when the line no longer carries its
// rate.
#include "download/BlocksSent.h"
#include "download/BoardLine.h"
#include "download/NextBlock.h"
#include "image/Mem64k.h"

// Sends the image's bytes of `block` as block `number`, counting each in `sent`. A burn raises
// EBoardAnswer at the first echo that is wrong or missing.
void SendPlainBlock(TBoardLine &line, const T64k &mem, bool burn, const TBlockState &block, int number,
                    TBlocksSent &sent);
