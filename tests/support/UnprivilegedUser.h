#pragma once
// Root may open and write anything, so what must be refused in a test runs as an ordinary user:
// "nobody" (uid and gid 65534, in no other group) when the tests run as root, as in CI, and the
// test's own user otherwise, who is ordinary already.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

constexpr uid_t kUnprivilegedId = 65534;

bool testsRunAsRoot();

// Runs `work` in a child process as the ordinary user; returns what it returns, sent back
// through a pipe, or a text that says why the child could not run it.
std::string inUnprivilegedChild(const std::function<std::string()> &work);

// The command line that runs `argv` as the ordinary user (through setpriv when root).
std::vector<std::string> asUnprivileged(std::vector<std::string> argv);
