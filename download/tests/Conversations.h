#pragma once
// The board's side of the download written as conversations for the scripted peer: a chip in
// bootstrap mode, and the monitor's answers to the host's frames.
#include "download/tests/ScriptedPeer.h"
#include "image/Mem64k.h"

#include <map>
#include <optional>
#include <string>

// A made-up byte for every address, different from its neighbours, so a byte sent from the
// wrong address or out of order shows in the transcript.
std::uint8_t PatternByte(int address);
// Marks first..last as loaded with PatternByte.
void LoadPattern(T64k &mem, int first, int last);
// The same bytes as an S-record file's S1 lines, at most 16 data bytes each.
std::string PatternS1Records(int first, int last);

// A chip that, after the start byte, sends noise and then echoes each monitor byte as it
// arrives; the echoes of the monitor bytes from wrongEchoesFrom on (when given) come back
// altered.
TConversation BootstrapBoard(const TBytes &noise = {}, std::optional<int> wrongEchoesFrom = {});
// The host's whole upload, with a board that never answers.
TConversation SilentBootstrapBoard();
// A host that waits for the chip offers the start byte and monitor byte 0 again and again: a
// chip that comes up after `unanswered` offers, answers the next and takes the rest of the
// monitor, each byte echoed; the echoes from wrongEchoesFrom on (when given) come back altered.
TConversation BootstrapBoardAfterOffers(int unanswered, std::optional<int> wrongEchoesFrom = {});
// The offers of a host that waits, with nobody answering: `times` of them.
TConversation UnansweredOffers(int times);
// A chip that echoes the first `echoes` monitor bytes and then falls silent: the host, running
// ahead of the echoes, has sent a few more and waits for the next echo.
TConversation BootstrapBoardFallingSilent(int echoes);

// The monitor phase, step by step; a reply of nullopt means the board stays silent.
void ConfigRead(TConversation &talk, std::optional<std::uint8_t> reply);
void ConfigProgram(TConversation &talk, std::uint8_t wanted, const TBytes &answers);
void WriteBlock(TConversation &talk, int first, int last);
// Burns first..last with each byte echoed, the echo for wrongAt (when given) altered. The host
// keeps two bytes in flight, so the conversation ends with the byte after wrongAt: the host
// must stop there.
void BurnBlock(TConversation &talk, int first, int last, std::optional<int> wrongAt = {});
// Burns first..last with each byte echoed until the board falls silent at silentAt: the host,
// with two bytes in flight, has sent the byte after it and waits for its echo.
void BurnBlockFallingSilent(TConversation &talk, int first, int last, int silentAt);
// Burns first..last with each echo held back until the byte after it has come (the last one
// comes at the end): only a host that keeps two bytes in flight gets through.
void BurnBlockEchoingOneBehind(TConversation &talk, int first, int last);
// Burns first..last with 0xFF, each byte echoed: an erase.
void EraseBlock(TConversation &talk, int first, int last);
// Reads first..last back, one read frame per address, each answered with the image's byte or,
// where `answers` says, with another byte or (nullopt) not at all.
void ReadBackBlock(TConversation &talk, int first, int last,
                   const std::map<int, std::optional<std::uint8_t>> &answers = {});
