#pragma once
// A real chip never falls behind, and a host waits 200 ms for an answer. On a busy machine an
// ordinary thread may wait longer than that for a CPU (up to 460 ms seen beside stress-ng --cpu
// 4 on two cores, in the same session), so quillon-board's threads ask for the lowest real-time
// priority, which the scheduler serves before every ordinary thread; they need a few per cent of
// a CPU, well inside the share the kernel leaves real-time threads. Where that is not allowed
// (neither CAP_SYS_NICE nor RLIMIT_RTPRIO) they run as ordinary threads, and the snapshot's
// worst lag tells how far behind the machine kept the board.

// Asks for that priority for the calling thread; threads it starts later inherit it.
void runBeforeOrdinaryThreads();
