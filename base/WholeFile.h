#pragma once
// Reading and replacing a small file as a whole: the settings file and the virtual board's
// state and dump files. Reading is the same on every system; replacing lives in base/posix/
// with plain POSIX calls and in base/win32/ with the wide file functions (a name outside the
// ANSI code page works there too).
#include <optional>
#include <string>

// The file's bytes; an empty text when it does not exist; nothing when it exists but cannot
// be read (a writer must then leave it alone rather than replace what it could not see).
std::optional<std::string> readWholeFile(const std::string &path);

// Writes the text to a new file in the same folder, flushes it to the disk and puts it in the
// path's place, the rename itself on the disk too, so that a crash at any point leaves either
// the old file or the new one, and a true result means the new one will still be there after
// a power cut. When the folder takes no new file but the file itself may be written, the text
// is written over it in place instead. False when every way fails; no temporary file is left
// then. On POSIX systems an existing file keeps its permission bits and a symbolic link is
// written through to its target; on Windows a read-only file refuses the replacement.
bool replaceFileAtomically(const std::string &path, const std::string &text);
