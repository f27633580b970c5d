#pragma once
// Data records the S-record reader skipped: S1 records it judged damaged (a bad checksum, a
// wrong count, a character that is no hex digit, a cut line), and S2 and S3 records that carry
// data at addresses wider than 16 bits, which it does not take. The reader skips them without a
// word, as it skips headers; but each leaves a hole in the program on the board, so the check
// before a download counts each as a problem of the file. Header, count and end records, blank
// lines and anything else that carries no data stay silent.
#include "image/Mem64k.h"

#include <string>
#include <vector>

struct TDamagedRecord {
    int Line;            // the file's line, from 1
    // The reader's own words ("Line ignored. Invalid checksum."); for an S2 or S3 record, what
    // it carried after them.
    std::string Reason;
    std::string Text() const;  // "line 4: " and the reason
};

// Whether the reader's skipped line is a data record, and so damaged or not its kind.
bool IsSkippedDataRecord(const std::string &line);

// Loads the file into the image as S19Load does (and raises what it raises), and returns the
// data records it skipped, in file order.
std::vector<TDamagedRecord> LoadNotingDamage(T64k &mem, const std::string &path);
