#pragma once
// The folder that holds the running program's executable file, as each system tells it.
#include <filesystem>

std::filesystem::path executableFolder();
