#pragma once
// Whether a file a command will write once it is done (read's -o FILE) can be written, asked
// before the command starts, so that a folder that is not there does not cost a whole read of the
// board first.
#include <string>

// Empty when the file can be written now: its folder takes a new file, or the file is there and
// takes writing. Otherwise why not, in words: "the folder nodir does not exist".
std::string whyNotWritable(const std::string &path);
