// The places of the settings file on Windows: the executable's folder through
// GetModuleFileNameW, whether this user may write somewhere by trying it, and the user's own
// application data.
#include "settings/SettingsFolders.h"

#include "base/win32/FileHandle.h"

#include <string>
#include <windows.h>
// shlobj.h needs windows.h before it.
#include <shlobj.h>

namespace {

// Whether the open succeeded; the handle is closed again at once.
bool opened(HANDLE handle)
{
    return FileHandle(handle).valid();
}

}  // namespace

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

bool isWritableByUser(const std::filesystem::path &path)
{
    // Access lists, the read-only attribute and protected folders all have their say on
    // Windows, so the answer comes from trying: a folder by making a file in it that goes again
    // as it is closed, a file by opening it for writing.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        const auto probe = path / (L"quillon-" + std::to_wstring(::GetCurrentProcessId()) + L".probe");
        return opened(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    }
    return opened(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::filesystem::path userSettingsFolder()
{
    // The user's roaming application data (%APPDATA%), where Windows programs keep settings.
    PWSTR folder = nullptr;
    std::filesystem::path base;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)))
        base = folder;
    ::CoTaskMemFree(folder);
    return (base.empty() ? executableFolder() : base) / "quillon";
}
