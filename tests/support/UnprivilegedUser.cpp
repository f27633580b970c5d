#include "tests/support/UnprivilegedUser.h"

#include "base/FileDescriptor.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

bool testsRunAsRoot()
{
    return ::geteuid() == 0;
}

std::string inUnprivilegedChild(const std::function<std::string()> &work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "pipe failed";
    FileDescriptor reader(channel[0]), writer(channel[1]);
    const pid_t child = ::fork();
    if (child == 0) {
        reader.reset();
        std::string result = "cannot drop root";
        if (!testsRunAsRoot() || (::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 &&
                                  ::setuid(kUnprivilegedId) == 0))
            result = work();
        (void)writeAll(writer.get(), result.data(), result.size());
        ::_exit(0);
    }
    writer.reset();
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(reader.get(), buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::waitpid(child, nullptr, 0);
    return result;
}

std::vector<std::string> asUnprivileged(std::vector<std::string> argv)
{
    if (!testsRunAsRoot())
        return argv;
    const std::string id = std::to_string(kUnprivilegedId);
    std::vector<std::string> dropped{"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
    dropped.insert(dropped.end(), argv.begin(), argv.end());
    return dropped;
}
