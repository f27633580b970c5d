#include "base/CommandLine.h"

#include "base/win32/WideText.h"

#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

std::vector<std::string> commandLineArguments(int, char **)
{
    // The command line as the wide call gives it, split by the same rules as the C runtime's.
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i)
        arguments.push_back(narrowed(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void showUtf8OnConsole()
{
    ::SetConsoleOutputCP(CP_UTF8);
}
