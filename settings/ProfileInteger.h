#pragma once
// How a settings value reads as an integer, the way the Windows profile functions read one:
// signed decimal, or hexadecimal after "$", or after "0x"/"0X" when the text is longer than
// those two characters. Anything that is not wholly such a number gives no value.
#include <optional>
#include <string_view>

std::optional<int> parseProfileInteger(std::string_view text);
