#include "settings/ExecutableFolder.h"

#include <string>
#include <windows.h>

std::filesystem::path executableFolder()
{
    // The wide call: a folder named outside the ANSI code page comes back whole. The buffer
    // grows until the name fits (long paths exceed MAX_PATH).
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return std::filesystem::current_path();
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}
