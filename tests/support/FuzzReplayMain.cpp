// Replays a fuzz target's seed corpus: feeds every file in the folders (or the files) named on
// the command line to the target's LLVMFuzzerTestOneInput, once each, in name order. Linked in
// place of libFuzzer, so the corpus runs as an ordinary test with any compiler; the entry point
// aborts on a fault, and the input it was given is the last name printed.
#include "tests/support/FileContents.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputFiles(int argc, char **argv)
{
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (!fs::is_directory(argv[i])) {
            files.emplace_back(argv[i]);
            continue;
        }
        for (const auto &entry : fs::directory_iterator(argv[i]))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    }
    std::ranges::sort(files);
    return files;
}

}  // namespace

int main(int argc, char **argv)
{
    const auto files = inputFiles(argc, argv);
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER|FILE...  (no input found)\n", argv[0]);
        return 2;
    }
    for (const auto &file : files) {
        std::printf("%s\n", file.string().c_str());  // c_str() is wide on Windows
        std::fflush(stdout);
        std::vector<std::uint8_t> bytes;
        try {
            bytes = fileBytes(file);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
