#pragma once
// Reading and replacing a small file as a whole, with plain POSIX calls: the settings file and
// the virtual board's state and dump files.
#include <optional>
#include <string>

// The file's bytes; an empty text when it does not exist; nothing when it exists but cannot
// be read (a writer must then leave it alone rather than replace what it could not see).
std::optional<std::string> readWholeFile(const std::string &path);

// Writes the text to a new file in the same folder, flushes it to the disk, renames it over
// the path and flushes the folder, so that a crash at any point leaves either the old file or
// the new one, and a true result means the new one will still be there after a power cut. An
// existing file keeps its permission bits. A symbolic link is written through to its target.
// When the folder takes no new file but the file itself may be written, the text is written
// over it in place instead. False when every way fails; no temporary file is left then.
bool replaceFileAtomically(const std::string &path, const std::string &text);
