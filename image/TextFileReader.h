#pragma once
// Reads a file one 8-bit character at a time, the way an S-record file is read: no
// end-of-line translation, and a Ctrl-Z (0x1A) counts as the end of the file, so nothing
// from a 0x1A onwards is ever seen. Failures at the operating-system level raise EInOutError.
#include "base/FileDescriptor.h"

#include <cstddef>
#include <string>

class TextFileReader {
public:
    // Throws EInOutError naming the file and the system's reason when it cannot be opened.
    explicit TextFileReader(const std::string &fileName);

    // True at the physical end and before a 0x1A. Reads ahead, so it may raise EInOutError.
    bool AtEnd() { return pos_ < len_ ? buffer_[pos_] == CtrlZ : Refill(); }
    // The next character; call only after AtEnd() returned false.
    char ReadChar() { return buffer_[pos_++]; }

private:
    bool Refill();  // reads the next block; true when there is nothing more to read
    static constexpr std::size_t BufferSize = 64 * 1024;
    static constexpr char CtrlZ = 0x1A;

    std::string fileName_;
    FileDescriptor fd_;
    char buffer_[BufferSize];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool physicalEnd_ = false;
};
