#pragma once
// One POSIX file descriptor with a single owner, closed when the owner goes: no way out of a
// function, an exception included, leaves a descriptor open.
#include <cstddef>

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor &&other) noexcept : fd_(other.release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int release();
    // Closes the descriptor held, if any, and holds `fd` instead.
    void reset(int fd = -1);
    // Closes now and tells whether that succeeded: after writes, a failed close can be the
    // first sign that the data never reached the disk.
    bool close();

private:
    int fd_ = -1;
};

// Writes all `size` bytes, going on after interruptions and partial writes. False as soon as
// the descriptor takes no more (an error, or a non-blocking one that is full).
bool writeAll(int fd, const void *data, std::size_t size);
