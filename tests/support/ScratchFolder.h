#pragma once
// A fresh, empty folder for one test, of its own even when ctest runs the cases of one program
// side by side, and removed with everything in it when the object goes, even after the test
// took its write permission away.
#include <filesystem>
#include <string>

class ScratchFolder {
public:
    ScratchFolder();  // throws std::runtime_error when no folder can be made
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    // The full path of `name` inside the folder.
    std::string file(const std::string &name) const;
    // Creates or replaces the file `name` with exactly these bytes; returns its full path.
    std::string write(const std::string &name, const std::string &bytes) const;
    // The whole of the file `name` (see fileText).
    std::string read(const std::string &name) const;

private:
    std::filesystem::path path_;
};
