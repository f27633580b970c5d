#pragma once
// The settings file: reads and writes single values of an ini file by section and key, the
// way the Windows profile functions do. Nothing is cached; every call goes to the file as it
// is at that moment, so another program may edit it in between.
#include "base/Exception.h"

#include <string>

// A write that could not be done; the message is "Unable to write to " and the full path.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TIniFile {
public:
    // With createsFolder, a write first makes the file's folder and those above it where they
    // are missing, open to this user alone.
    explicit TIniFile(std::string fileName, bool createsFolder = false);
    const std::string &FileName() const { return fileName_; }

    // A missing file, section or key, an empty value or one that is not wholly an integer
    // (see parseProfileInteger) gives the default.
    int ReadInteger(const std::string &section, const std::string &key, int defaultValue) const;
    // A missing file, section or key gives the default; an empty value is a value.
    std::string ReadString(const std::string &section, const std::string &key, const std::string &defaultValue) const;

    // Replaces only this key's value; every other line of the file stays as it was. The file
    // is replaced as a whole, so a crash leaves either the old or the new file, never half
    // of one. Names or values that cannot be stored (a line break, a key with "=") and every
    // failure to write raise EIniFileException.
    void WriteInteger(const std::string &section, const std::string &key, int value);
    void WriteString(const std::string &section, const std::string &key, const std::string &value);

private:
    std::string fileName_;
    bool createsFolder_;
};
