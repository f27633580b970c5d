#pragma once
// Whether a test built for Windows runs under Wine, for the few checks of documented Windows
// behaviour that Wine does not follow: those skip there, saying why.
#include <windows.h>

inline bool runningUnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}
