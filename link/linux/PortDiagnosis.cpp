// A serial device judged the way the port opens it (openPortDevice), with the permission facts
// from the device node and the user database, its holders found through /proc/*/fd as fuser
// finds them, and the kernel's consoles from /proc/consoles.
#include "link/PortDiagnosis.h"

#include "link/linux/KernelConsole.h"
#include "link/posix/PortDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace {

using TState = TPortDiagnosis::TState;

std::string groupName(gid_t gid)
{
    const group *entry = ::getgrgid(gid);
    return entry ? entry->gr_name : std::to_string(gid);
}

std::string userName(uid_t uid)
{
    const passwd *entry = ::getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

// Whether the user database puts this user in the group: as the primary group or a member.
bool userDatabaseHasMember(gid_t gid)
{
    const passwd *user = ::getpwuid(::getuid());
    if (user && user->pw_gid == gid)
        return true;
    const group *entry = ::getgrgid(gid);
    if (!user || !entry)
        return false;
    for (char **member = entry->gr_mem; *member; ++member)
        if (std::strcmp(*member, user->pw_name) == 0)
            return true;
    return false;
}

bool sessionHasGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(count, 0), gid) != groups.begin() + std::max(count, 0);
}

TPortDiagnosis permissionDenied(const struct stat &node)
{
    TPortDiagnosis diagnosis;
    diagnosis.state = TState::PermissionDenied;
    diagnosis.group = groupName(node.st_gid);
    diagnosis.groupMayOpen = (node.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    diagnosis.user = userName(::getuid());
    diagnosis.userInGroup = userDatabaseHasMember(node.st_gid);
    diagnosis.sessionInGroup = sessionHasGroup(node.st_gid);
    if (diagnosis.groupMayOpen && !diagnosis.userInGroup)
        diagnosis.fix = "sudo usermod -aG " + diagnosis.group + " " + diagnosis.user;
    else if (diagnosis.groupMayOpen && !diagnosis.sessionInGroup)
        diagnosis.fix = "newgrp " + diagnosis.group;  // a shell with the group, until the next login
    return diagnosis;
}

std::string commandName(const std::filesystem::path &process)
{
    std::string name;
    std::getline(std::ifstream(process / "comm"), name);
    return name;
}

// A pseudo-terminal's number (N of /dev/pts/N), or nothing for any other device.
std::optional<unsigned> ptyIndexOf(const struct stat &node)
{
    constexpr unsigned kFirstSlaveMajor = 136;  // UNIX98_PTY_SLAVE_MAJOR, and 7 more after it
    constexpr unsigned kSlaveMajors = 8;
    const unsigned devMajor = major(node.st_rdev);
    if (!S_ISCHR(node.st_mode) || devMajor < kFirstSlaveMajor || devMajor >= kFirstSlaveMajor + kSlaveMajors)
        return std::nullopt;
    return (devMajor - kFirstSlaveMajor) * 256 + minor(node.st_rdev);
}

// Whether the process holds the master side of pseudo-terminal `index`: the kernel names the
// terminal of each master in the descriptor's fdinfo ("tty-index:").
bool holdsMasterOf(const std::filesystem::path &process, unsigned index)
{
    std::error_code unreadable;
    for (const auto &descriptor : std::filesystem::directory_iterator(process / "fd", unreadable)) {
        std::error_code gone;
        if (std::filesystem::read_symlink(descriptor.path(), gone).filename() != "ptmx")
            continue;
        std::ifstream info(process / "fdinfo" / descriptor.path().filename());
        for (std::string line; std::getline(info, line);) {
            unsigned master = 0;
            if (line.starts_with("tty-index:") && std::istringstream(line.substr(10)) >> master && master == index)
                return true;
        }
    }
    return false;
}

// Every other process with a descriptor on the same file as the node, but for a pseudo-terminal's
// far end (a virtual board holds its own terminal's slave as well as its master).
std::vector<TPortHolder> holdersOf(const struct stat &node)
{
    const auto pty = ptyIndexOf(node);
    std::vector<TPortHolder> holders;
    std::error_code error;
    for (const auto &process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int pid = std::stoi(name);
        if (pid == ::getpid())
            continue;
        std::error_code unreadable;  // another user's process, or one that just ended
        for (const auto &descriptor : std::filesystem::directory_iterator(process.path() / "fd", unreadable)) {
            struct stat open {};
            if (::stat(descriptor.path().c_str(), &open) == 0 && open.st_dev == node.st_dev &&
                open.st_ino == node.st_ino) {
                if (!pty || !holdsMasterOf(process.path(), *pty))
                    holders.push_back({pid, commandName(process.path())});
                break;
            }
        }
    }
    std::sort(holders.begin(), holders.end(), [](const auto &a, const auto &b) { return a.pid < b.pid; });
    return holders;
}

TPortDiagnosis withState(TState state, std::string error = {})
{
    TPortDiagnosis diagnosis;
    diagnosis.state = state;
    diagnosis.error = std::move(error);
    return diagnosis;
}

}  // namespace

bool IsSystemConsole(const std::string &device)
{
    struct stat node {};
    return ::stat(device.c_str(), &node) == 0 && S_ISCHR(node.st_mode) && isKernelConsole(node.st_rdev);
}

TPortDiagnosis DiagnosePort(const std::string &device, const std::optional<TSerialPortInfo> &info)
{
    struct stat node {};
    if (::stat(device.c_str(), &node) != 0)
        return withState(errno == ENOENT || errno == ENOTDIR ? TState::Missing : TState::Unusable, std::strerror(errno));
    if (info && info->kind == TSerialPortInfo::TKind::NoUart)
        return withState(TState::NoUart);
    if (S_ISCHR(node.st_mode) && isKernelConsole(node.st_rdev))
        return withState(TState::Console);
    PortDeviceOpen open = openPortDevice(device);
    if (!open.fd.valid()) {
        switch (open.error) {
        case EACCES:
        case EPERM:
            return permissionDenied(node);
        case EBUSY:
        case EWOULDBLOCK: {
            TPortDiagnosis busy = withState(TState::Busy);
            busy.holders = holdersOf(node);
            return busy;
        }
        case EIO:  // the serial driver's answer for a port with no UART
        case ENXIO:
        case ENODEV:
            return withState(TState::NoUart);
        default:
            return withState(TState::Unusable, std::strerror(open.error));
        }
    }
    termios line{};
    const bool serial = ::tcgetattr(open.fd.get(), &line) == 0;
    closePortDevice(open.fd);
    if (!serial)
        return withState(TState::NotSerial);
    // The device opened, but a program that holds it without a lock would still read the
    // board's answers away from a download.
    TPortDiagnosis diagnosis = withState(TState::Free);
    diagnosis.holders = holdersOf(node);
    if (!diagnosis.holders.empty())
        diagnosis.state = TState::Busy;
    return diagnosis;
}

std::vector<TPortHolder> OtherHolders(const std::string &device)
{
    struct stat node {};
    return ::stat(device.c_str(), &node) == 0 ? holdersOf(node) : std::vector<TPortHolder>();
}
