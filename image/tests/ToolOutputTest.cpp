// S-record files written by real tools load to exactly the bytes those tools put in.
#include "examples/ExamplePrograms.h"
#include "image/S19Reader.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

void expectImageHolds(const T64k &mem, std::uint16_t base, const std::vector<std::uint8_t> &bytes)
{
    ASSERT_EQ(mem.UsedCount(), static_cast<std::int32_t>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(mem.GetByte(static_cast<std::uint16_t>(base + i)), bytes[i]) << i;
}

}  // namespace

TEST(ToolOutput, SrecCatImageLoadsToItsBinary)
{
    const ScratchFolder folder;
    std::vector<std::uint8_t> bytes(5000);
    std::mt19937 random(1234);
    for (auto &b : bytes)
        b = static_cast<std::uint8_t>(random());
    const std::string input = folder.write("in.bin", std::string(bytes.begin(), bytes.end()));
    const std::string command = std::string(SREC_CAT) + " " + input + " -binary -offset 0x9000 -o " +
                                folder.file("out.s19") + " -motorola -obs=32";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    auto mem = std::make_unique<T64k>();
    S19Load(*mem, folder.file("out.s19"));
    expectImageHolds(*mem, 0x9000, bytes);
}

// The S-record file holds what objcopy's binary of the program holds, and the reset vector,
// which points at the program.
TEST(ToolOutput, ExampleProgramLoadsToItsObjcopyBinary)
{
    auto mem = std::make_unique<T64k>();
    S19Load(*mem, kHelloExample.s19);
    auto bytes = fileBytes(kHelloExample.bin);
    EXPECT_EQ(mem->UsedCount(), static_cast<std::int32_t>(bytes.size() + 2));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(mem->GetByte(static_cast<std::uint16_t>(kHelloExample.base + i)), bytes[i]) << i;
    EXPECT_EQ(mem->GetByte(0xFFFE) << 8 | mem->GetByte(0xFFFF), kHelloExample.base);
}
