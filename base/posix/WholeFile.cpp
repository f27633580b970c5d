#include "base/WholeFile.h"

#include "base/FileDescriptor.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name no other writer uses at the same moment: this process's id and a counter.
std::string temporaryNameFor(const std::string &path)
{
    static std::atomic<unsigned> counter{0};
    return path + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
}

// The rename is an entry of the folder: only once the folder is on the disk does the new file
// stay after a power cut. A file system that cannot sync a folder says EINVAL; it keeps its
// entries in order by other means, so that is no failure.
bool syncFolderOf(const std::string &path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const FileDescriptor handle(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return handle.valid() && (::fsync(handle.get()) == 0 || errno == EINVAL);
}

// Where a write to the path lands: a symbolic link is written through to its target (relative
// targets count from the link's folder), so a settings file linked from elsewhere stays linked.
std::string finalTarget(const std::string &path)
{
    std::filesystem::path target = path;
    for (int hops = 0; hops < 40; ++hops) {  // as many as the kernel follows before ELOOP
        std::error_code error;
        const auto next = std::filesystem::read_symlink(target, error);
        if (error)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.string();
}

// The whole text written over the file itself: the only way left when its folder takes no new
// file. Not atomic: a crash in between can leave part of the text.
bool rewriteInPlace(const std::string &path, const std::string &text)
{
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    return file.valid() && writeAll(file.get(), text.data(), text.size()) &&
           ::ftruncate(file.get(), static_cast<off_t>(text.size())) == 0 && ::fsync(file.get()) == 0 && file.close();
}

bool folderRefusesNewFiles(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

}  // namespace

bool replaceFileAtomically(const std::string &path, const std::string &text)
{
    const std::string target = finalTarget(path);
    const std::string temporary = temporaryNameFor(target);
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.valid())
        return folderRefusesNewFiles(errno) && rewriteInPlace(target, text);
    struct stat existing {};
    const bool keepMode = ::stat(target.c_str(), &existing) == 0;
    const bool renamed = writeAll(file.get(), text.data(), text.size()) &&
                         (!keepMode || ::fchmod(file.get(), existing.st_mode & 07777) == 0) &&
                         ::fsync(file.get()) == 0 && file.close() && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!renamed)
        ::unlink(temporary.c_str());
    return renamed && syncFolderOf(target);
}
