#include "download/EDownload.h"

#include <cstdio>

std::string formatHexMessage(const char *format, int value)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
