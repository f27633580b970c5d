#include "settings/ExecutableFolder.h"

std::filesystem::path executableFolder()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without /proc the working folder is the best guess left.
    return error ? std::filesystem::current_path(error) : executable.parent_path();
}
