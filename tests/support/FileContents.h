#pragma once
// The whole of a file as a test reads it back: a text, or the bytes of a binary. Throws
// std::runtime_error naming the file when it cannot be read, so that a test never compares
// with an empty text it took for the file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

std::string fileText(const std::filesystem::path &path);
std::vector<std::uint8_t> fileBytes(const std::filesystem::path &path);
