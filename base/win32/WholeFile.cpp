// Replacing a small file as a whole on Windows, through the wide file functions, so that a
// name outside the ANSI code page works.
#include "base/WholeFile.h"

#include "base/win32/FileHandle.h"
#include "base/win32/WideText.h"

#include <atomic>
#include <windows.h>

namespace {

// A name no other writer uses at the same moment: this process's id and a counter.
std::wstring temporaryNameFor(const std::wstring &path)
{
    static std::atomic<unsigned> counter{0};
    return path + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(counter++) + L".tmp";
}

bool writeAll(HANDLE file, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 30));
        if (!::WriteFile(file, text.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// The whole text written over the file itself: the only way left when its folder takes no new
// file. Not atomic: a crash in between can leave part of the text.
bool rewriteInPlace(const std::wstring &path, const std::string &text)
{
    FileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    return file.valid() && writeAll(file.get(), text) && ::SetEndOfFile(file.get()) &&
           ::FlushFileBuffers(file.get()) && file.close();
}

}  // namespace

bool replaceFileAtomically(const std::string &path, const std::string &text)
{
    const std::wstring target = widened(path);
    const std::wstring temporary = temporaryNameFor(target);
    FileHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file.valid())
        return ::GetLastError() == ERROR_ACCESS_DENIED && rewriteInPlace(target, text);
    // The new text is on the disk before the name points at it, and the rename itself is
    // written through: a crash leaves the old file or the new one.
    const bool written = writeAll(file.get(), text) && ::FlushFileBuffers(file.get()) && file.close() &&
                         ::MoveFileExW(temporary.c_str(), target.c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!written) {
        file.close();
        ::DeleteFileW(temporary.c_str());
    }
    return written;
}
