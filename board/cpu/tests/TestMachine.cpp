#include "TestMachine.h"

#include "tests/support/FileContents.h"
#include "tests/support/Hc11Symbols.h"

#include <gtest/gtest.h>

std::uint8_t RamBus::read(std::uint16_t address, std::uint64_t cycle)
{
    accesses.push_back({address, memory[address], cycle, false});
    return memory[address];
}

void RamBus::write(std::uint16_t address, std::uint8_t value, std::uint64_t cycle)
{
    accesses.push_back({address, value, cycle, true});
    memory[address] = value;
}

void RamBus::mapAllPlain()
{
    for (unsigned page = 0; page < 256; ++page)
        mapPlainPage(static_cast<std::uint8_t>(page), &memory[page * 256], true);
}

TestMachine::TestMachine(const std::string &program)
{
    const std::string base = std::string(CPU_TEST_PROGRAMS) + "/" + program;
    const std::vector<std::uint8_t> bytes = fileBytes(base + ".bin");
    EXPECT_FALSE(bytes.empty()) << base << ".bin";
    std::copy(bytes.begin(), bytes.end(), bus.memory.begin() + kProgramBase);

    symbols_ = readHc11Symbols(base + ".sym");
    regs.sp = kStackTop;
    regs.ccr = Ccr::S | Ccr::I;
}

std::uint16_t TestMachine::symbol(const std::string &name) const
{
    const auto found = symbols_.find(name);
    if (found == symbols_.end())
        throw std::runtime_error("no symbol " + name);
    return found->second;
}

std::uint64_t TestMachine::run(const std::string &label, std::uint64_t maxCycles)
{
    regs.pc = symbol(label);
    const std::uint64_t start = cpu.cycles();
    while (bus.memory[regs.pc] != kSwiOpcode) {
        cpu.step();
        if (cpu.cycles() - start > maxCycles) {
            ADD_FAILURE() << label << " did not reach its SWI";
            break;
        }
    }
    return cpu.cycles() - start;
}

std::uint64_t TestMachine::runTo(const std::string &label, std::uint16_t address, std::uint64_t maxCycles)
{
    regs.pc = symbol(label);
    const std::uint64_t start = cpu.cycles();
    do {
        cpu.step();
        if (cpu.cycles() - start > maxCycles) {
            ADD_FAILURE() << label << " did not reach " << address;
            break;
        }
    } while (regs.pc != address);
    return cpu.cycles() - start;
}

void TestMachine::setVector(std::uint16_t vector, const std::string &label)
{
    const std::uint16_t target = symbol(label);
    bus.memory[vector] = static_cast<std::uint8_t>(target >> 8);
    bus.memory[vector + 1] = static_cast<std::uint8_t>(target);
}

std::uint16_t TestMachine::word(std::uint16_t address) const
{
    return static_cast<std::uint16_t>(bus.memory[address] << 8 | bus.memory[static_cast<std::uint16_t>(address + 1)]);
}
