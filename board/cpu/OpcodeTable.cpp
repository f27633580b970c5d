// Motorola's MC68HC11 instruction table, one row per opcode: prebyte and opcode, mnemonic (as the
// GNU assembler spells it), addressing mode, E cycles, operation. Rows are grouped as the
// reference manual groups the instructions; the cycle column is the manual's.
#include "board/cpu/OpcodeTable.h"

#include "board/cpu/Operations.h"

#include <cstdio>
#include <string>

namespace {

using Op = Operations;
using enum Mode;
constexpr auto A = &Registers::a;
constexpr auto B = &Registers::b;
constexpr auto X = &Registers::x;
constexpr auto Y = &Registers::y;
constexpr auto SP = &Registers::sp;

constexpr OpcodeInfo kInstructions[] = {
    // Loads and stores
    {0x0086, "ldaa",  Immediate8,        2,  Op::load8<A>},
    {0x0096, "ldaa",  Direct,            3,  Op::load8<A>},
    {0x00B6, "ldaa",  Extended,          4,  Op::load8<A>},
    {0x00A6, "ldaa",  IndexedX,          4,  Op::load8<A>},
    {0x18A6, "ldaa",  IndexedY,          5,  Op::load8<A>},
    {0x00C6, "ldab",  Immediate8,        2,  Op::load8<B>},
    {0x00D6, "ldab",  Direct,            3,  Op::load8<B>},
    {0x00F6, "ldab",  Extended,          4,  Op::load8<B>},
    {0x00E6, "ldab",  IndexedX,          4,  Op::load8<B>},
    {0x18E6, "ldab",  IndexedY,          5,  Op::load8<B>},
    {0x00CC, "ldd",   Immediate16,       3,  Op::loadD},
    {0x00DC, "ldd",   Direct,            4,  Op::loadD},
    {0x00FC, "ldd",   Extended,          5,  Op::loadD},
    {0x00EC, "ldd",   IndexedX,          5,  Op::loadD},
    {0x18EC, "ldd",   IndexedY,          6,  Op::loadD},
    {0x008E, "lds",   Immediate16,       3,  Op::load16<SP>},
    {0x009E, "lds",   Direct,            4,  Op::load16<SP>},
    {0x00BE, "lds",   Extended,          5,  Op::load16<SP>},
    {0x00AE, "lds",   IndexedX,          5,  Op::load16<SP>},
    {0x18AE, "lds",   IndexedY,          6,  Op::load16<SP>},
    {0x00CE, "ldx",   Immediate16,       3,  Op::load16<X>},
    {0x00DE, "ldx",   Direct,            4,  Op::load16<X>},
    {0x00FE, "ldx",   Extended,          5,  Op::load16<X>},
    {0x00EE, "ldx",   IndexedX,          5,  Op::load16<X>},
    {0xCDEE, "ldx",   IndexedY,          6,  Op::load16<X>},
    {0x18CE, "ldy",   Immediate16,       4,  Op::load16<Y>},
    {0x18DE, "ldy",   Direct,            5,  Op::load16<Y>},
    {0x18FE, "ldy",   Extended,          6,  Op::load16<Y>},
    {0x1AEE, "ldy",   IndexedX,          6,  Op::load16<Y>},
    {0x18EE, "ldy",   IndexedY,          6,  Op::load16<Y>},
    {0x0097, "staa",  Direct,            3,  Op::store8<A>},
    {0x00B7, "staa",  Extended,          4,  Op::store8<A>},
    {0x00A7, "staa",  IndexedX,          4,  Op::store8<A>},
    {0x18A7, "staa",  IndexedY,          5,  Op::store8<A>},
    {0x00D7, "stab",  Direct,            3,  Op::store8<B>},
    {0x00F7, "stab",  Extended,          4,  Op::store8<B>},
    {0x00E7, "stab",  IndexedX,          4,  Op::store8<B>},
    {0x18E7, "stab",  IndexedY,          5,  Op::store8<B>},
    {0x00DD, "std",   Direct,            4,  Op::storeD},
    {0x00FD, "std",   Extended,          5,  Op::storeD},
    {0x00ED, "std",   IndexedX,          5,  Op::storeD},
    {0x18ED, "std",   IndexedY,          6,  Op::storeD},
    {0x009F, "sts",   Direct,            4,  Op::store16<SP>},
    {0x00BF, "sts",   Extended,          5,  Op::store16<SP>},
    {0x00AF, "sts",   IndexedX,          5,  Op::store16<SP>},
    {0x18AF, "sts",   IndexedY,          6,  Op::store16<SP>},
    {0x00DF, "stx",   Direct,            4,  Op::store16<X>},
    {0x00FF, "stx",   Extended,          5,  Op::store16<X>},
    {0x00EF, "stx",   IndexedX,          5,  Op::store16<X>},
    {0xCDEF, "stx",   IndexedY,          6,  Op::store16<X>},
    {0x18DF, "sty",   Direct,            5,  Op::store16<Y>},
    {0x18FF, "sty",   Extended,          6,  Op::store16<Y>},
    {0x1AEF, "sty",   IndexedX,          6,  Op::store16<Y>},
    {0x18EF, "sty",   IndexedY,          6,  Op::store16<Y>},

    // 8-bit arithmetic and logic with a memory operand
    {0x008B, "adda",  Immediate8,        2,  Op::add<A>},
    {0x009B, "adda",  Direct,            3,  Op::add<A>},
    {0x00BB, "adda",  Extended,          4,  Op::add<A>},
    {0x00AB, "adda",  IndexedX,          4,  Op::add<A>},
    {0x18AB, "adda",  IndexedY,          5,  Op::add<A>},
    {0x00CB, "addb",  Immediate8,        2,  Op::add<B>},
    {0x00DB, "addb",  Direct,            3,  Op::add<B>},
    {0x00FB, "addb",  Extended,          4,  Op::add<B>},
    {0x00EB, "addb",  IndexedX,          4,  Op::add<B>},
    {0x18EB, "addb",  IndexedY,          5,  Op::add<B>},
    {0x0089, "adca",  Immediate8,        2,  Op::adc<A>},
    {0x0099, "adca",  Direct,            3,  Op::adc<A>},
    {0x00B9, "adca",  Extended,          4,  Op::adc<A>},
    {0x00A9, "adca",  IndexedX,          4,  Op::adc<A>},
    {0x18A9, "adca",  IndexedY,          5,  Op::adc<A>},
    {0x00C9, "adcb",  Immediate8,        2,  Op::adc<B>},
    {0x00D9, "adcb",  Direct,            3,  Op::adc<B>},
    {0x00F9, "adcb",  Extended,          4,  Op::adc<B>},
    {0x00E9, "adcb",  IndexedX,          4,  Op::adc<B>},
    {0x18E9, "adcb",  IndexedY,          5,  Op::adc<B>},
    {0x0080, "suba",  Immediate8,        2,  Op::sub<A>},
    {0x0090, "suba",  Direct,            3,  Op::sub<A>},
    {0x00B0, "suba",  Extended,          4,  Op::sub<A>},
    {0x00A0, "suba",  IndexedX,          4,  Op::sub<A>},
    {0x18A0, "suba",  IndexedY,          5,  Op::sub<A>},
    {0x00C0, "subb",  Immediate8,        2,  Op::sub<B>},
    {0x00D0, "subb",  Direct,            3,  Op::sub<B>},
    {0x00F0, "subb",  Extended,          4,  Op::sub<B>},
    {0x00E0, "subb",  IndexedX,          4,  Op::sub<B>},
    {0x18E0, "subb",  IndexedY,          5,  Op::sub<B>},
    {0x0082, "sbca",  Immediate8,        2,  Op::sbc<A>},
    {0x0092, "sbca",  Direct,            3,  Op::sbc<A>},
    {0x00B2, "sbca",  Extended,          4,  Op::sbc<A>},
    {0x00A2, "sbca",  IndexedX,          4,  Op::sbc<A>},
    {0x18A2, "sbca",  IndexedY,          5,  Op::sbc<A>},
    {0x00C2, "sbcb",  Immediate8,        2,  Op::sbc<B>},
    {0x00D2, "sbcb",  Direct,            3,  Op::sbc<B>},
    {0x00F2, "sbcb",  Extended,          4,  Op::sbc<B>},
    {0x00E2, "sbcb",  IndexedX,          4,  Op::sbc<B>},
    {0x18E2, "sbcb",  IndexedY,          5,  Op::sbc<B>},
    {0x0081, "cmpa",  Immediate8,        2,  Op::cmp<A>},
    {0x0091, "cmpa",  Direct,            3,  Op::cmp<A>},
    {0x00B1, "cmpa",  Extended,          4,  Op::cmp<A>},
    {0x00A1, "cmpa",  IndexedX,          4,  Op::cmp<A>},
    {0x18A1, "cmpa",  IndexedY,          5,  Op::cmp<A>},
    {0x00C1, "cmpb",  Immediate8,        2,  Op::cmp<B>},
    {0x00D1, "cmpb",  Direct,            3,  Op::cmp<B>},
    {0x00F1, "cmpb",  Extended,          4,  Op::cmp<B>},
    {0x00E1, "cmpb",  IndexedX,          4,  Op::cmp<B>},
    {0x18E1, "cmpb",  IndexedY,          5,  Op::cmp<B>},
    {0x0084, "anda",  Immediate8,        2,  Op::And<A>},
    {0x0094, "anda",  Direct,            3,  Op::And<A>},
    {0x00B4, "anda",  Extended,          4,  Op::And<A>},
    {0x00A4, "anda",  IndexedX,          4,  Op::And<A>},
    {0x18A4, "anda",  IndexedY,          5,  Op::And<A>},
    {0x00C4, "andb",  Immediate8,        2,  Op::And<B>},
    {0x00D4, "andb",  Direct,            3,  Op::And<B>},
    {0x00F4, "andb",  Extended,          4,  Op::And<B>},
    {0x00E4, "andb",  IndexedX,          4,  Op::And<B>},
    {0x18E4, "andb",  IndexedY,          5,  Op::And<B>},
    {0x0085, "bita",  Immediate8,        2,  Op::bit<A>},
    {0x0095, "bita",  Direct,            3,  Op::bit<A>},
    {0x00B5, "bita",  Extended,          4,  Op::bit<A>},
    {0x00A5, "bita",  IndexedX,          4,  Op::bit<A>},
    {0x18A5, "bita",  IndexedY,          5,  Op::bit<A>},
    {0x00C5, "bitb",  Immediate8,        2,  Op::bit<B>},
    {0x00D5, "bitb",  Direct,            3,  Op::bit<B>},
    {0x00F5, "bitb",  Extended,          4,  Op::bit<B>},
    {0x00E5, "bitb",  IndexedX,          4,  Op::bit<B>},
    {0x18E5, "bitb",  IndexedY,          5,  Op::bit<B>},
    {0x0088, "eora",  Immediate8,        2,  Op::eor<A>},
    {0x0098, "eora",  Direct,            3,  Op::eor<A>},
    {0x00B8, "eora",  Extended,          4,  Op::eor<A>},
    {0x00A8, "eora",  IndexedX,          4,  Op::eor<A>},
    {0x18A8, "eora",  IndexedY,          5,  Op::eor<A>},
    {0x00C8, "eorb",  Immediate8,        2,  Op::eor<B>},
    {0x00D8, "eorb",  Direct,            3,  Op::eor<B>},
    {0x00F8, "eorb",  Extended,          4,  Op::eor<B>},
    {0x00E8, "eorb",  IndexedX,          4,  Op::eor<B>},
    {0x18E8, "eorb",  IndexedY,          5,  Op::eor<B>},
    {0x008A, "oraa",  Immediate8,        2,  Op::ora<A>},
    {0x009A, "oraa",  Direct,            3,  Op::ora<A>},
    {0x00BA, "oraa",  Extended,          4,  Op::ora<A>},
    {0x00AA, "oraa",  IndexedX,          4,  Op::ora<A>},
    {0x18AA, "oraa",  IndexedY,          5,  Op::ora<A>},
    {0x00CA, "orab",  Immediate8,        2,  Op::ora<B>},
    {0x00DA, "orab",  Direct,            3,  Op::ora<B>},
    {0x00FA, "orab",  Extended,          4,  Op::ora<B>},
    {0x00EA, "orab",  IndexedX,          4,  Op::ora<B>},
    {0x18EA, "orab",  IndexedY,          5,  Op::ora<B>},

    // 16-bit arithmetic and compares
    {0x00C3, "addd",  Immediate16,       4,  Op::addD},
    {0x00D3, "addd",  Direct,            5,  Op::addD},
    {0x00F3, "addd",  Extended,          6,  Op::addD},
    {0x00E3, "addd",  IndexedX,          6,  Op::addD},
    {0x18E3, "addd",  IndexedY,          7,  Op::addD},
    {0x0083, "subd",  Immediate16,       4,  Op::subtractD},
    {0x0093, "subd",  Direct,            5,  Op::subtractD},
    {0x00B3, "subd",  Extended,          6,  Op::subtractD},
    {0x00A3, "subd",  IndexedX,          6,  Op::subtractD},
    {0x18A3, "subd",  IndexedY,          7,  Op::subtractD},
    {0x1A83, "cpd",   Immediate16,       5,  Op::compareD},
    {0x1A93, "cpd",   Direct,            6,  Op::compareD},
    {0x1AB3, "cpd",   Extended,          7,  Op::compareD},
    {0x1AA3, "cpd",   IndexedX,          7,  Op::compareD},
    {0xCDA3, "cpd",   IndexedY,          7,  Op::compareD},
    {0x008C, "cpx",   Immediate16,       4,  Op::compare16<X>},
    {0x009C, "cpx",   Direct,            5,  Op::compare16<X>},
    {0x00BC, "cpx",   Extended,          6,  Op::compare16<X>},
    {0x00AC, "cpx",   IndexedX,          6,  Op::compare16<X>},
    {0xCDAC, "cpx",   IndexedY,          7,  Op::compare16<X>},
    {0x188C, "cpy",   Immediate16,       5,  Op::compare16<Y>},
    {0x189C, "cpy",   Direct,            6,  Op::compare16<Y>},
    {0x18BC, "cpy",   Extended,          7,  Op::compare16<Y>},
    {0x1AAC, "cpy",   IndexedX,          7,  Op::compare16<Y>},
    {0x18AC, "cpy",   IndexedY,          7,  Op::compare16<Y>},

    // Read-modify-write on memory and on the accumulators
    {0x0040, "nega",  Inherent,          2,  Op::modifyAccumulator<A, Alu::neg8>},
    {0x0050, "negb",  Inherent,          2,  Op::modifyAccumulator<B, Alu::neg8>},
    {0x0070, "neg",   Extended,          6,  Op::modifyMemory<Alu::neg8>},
    {0x0060, "neg",   IndexedX,          6,  Op::modifyMemory<Alu::neg8>},
    {0x1860, "neg",   IndexedY,          7,  Op::modifyMemory<Alu::neg8>},
    {0x0043, "coma",  Inherent,          2,  Op::modifyAccumulator<A, Alu::com8>},
    {0x0053, "comb",  Inherent,          2,  Op::modifyAccumulator<B, Alu::com8>},
    {0x0073, "com",   Extended,          6,  Op::modifyMemory<Alu::com8>},
    {0x0063, "com",   IndexedX,          6,  Op::modifyMemory<Alu::com8>},
    {0x1863, "com",   IndexedY,          7,  Op::modifyMemory<Alu::com8>},
    {0x0044, "lsra",  Inherent,          2,  Op::modifyAccumulator<A, Alu::lsr8>},
    {0x0054, "lsrb",  Inherent,          2,  Op::modifyAccumulator<B, Alu::lsr8>},
    {0x0074, "lsr",   Extended,          6,  Op::modifyMemory<Alu::lsr8>},
    {0x0064, "lsr",   IndexedX,          6,  Op::modifyMemory<Alu::lsr8>},
    {0x1864, "lsr",   IndexedY,          7,  Op::modifyMemory<Alu::lsr8>},
    {0x0046, "rora",  Inherent,          2,  Op::modifyAccumulator<A, Alu::ror8>},
    {0x0056, "rorb",  Inherent,          2,  Op::modifyAccumulator<B, Alu::ror8>},
    {0x0076, "ror",   Extended,          6,  Op::modifyMemory<Alu::ror8>},
    {0x0066, "ror",   IndexedX,          6,  Op::modifyMemory<Alu::ror8>},
    {0x1866, "ror",   IndexedY,          7,  Op::modifyMemory<Alu::ror8>},
    {0x0047, "asra",  Inherent,          2,  Op::modifyAccumulator<A, Alu::asr8>},
    {0x0057, "asrb",  Inherent,          2,  Op::modifyAccumulator<B, Alu::asr8>},
    {0x0077, "asr",   Extended,          6,  Op::modifyMemory<Alu::asr8>},
    {0x0067, "asr",   IndexedX,          6,  Op::modifyMemory<Alu::asr8>},
    {0x1867, "asr",   IndexedY,          7,  Op::modifyMemory<Alu::asr8>},
    {0x0048, "asla",  Inherent,          2,  Op::modifyAccumulator<A, Alu::asl8>},
    {0x0058, "aslb",  Inherent,          2,  Op::modifyAccumulator<B, Alu::asl8>},
    {0x0078, "asl",   Extended,          6,  Op::modifyMemory<Alu::asl8>},
    {0x0068, "asl",   IndexedX,          6,  Op::modifyMemory<Alu::asl8>},
    {0x1868, "asl",   IndexedY,          7,  Op::modifyMemory<Alu::asl8>},
    {0x0049, "rola",  Inherent,          2,  Op::modifyAccumulator<A, Alu::rol8>},
    {0x0059, "rolb",  Inherent,          2,  Op::modifyAccumulator<B, Alu::rol8>},
    {0x0079, "rol",   Extended,          6,  Op::modifyMemory<Alu::rol8>},
    {0x0069, "rol",   IndexedX,          6,  Op::modifyMemory<Alu::rol8>},
    {0x1869, "rol",   IndexedY,          7,  Op::modifyMemory<Alu::rol8>},
    {0x004A, "deca",  Inherent,          2,  Op::modifyAccumulator<A, Alu::dec8>},
    {0x005A, "decb",  Inherent,          2,  Op::modifyAccumulator<B, Alu::dec8>},
    {0x007A, "dec",   Extended,          6,  Op::modifyMemory<Alu::dec8>},
    {0x006A, "dec",   IndexedX,          6,  Op::modifyMemory<Alu::dec8>},
    {0x186A, "dec",   IndexedY,          7,  Op::modifyMemory<Alu::dec8>},
    {0x004C, "inca",  Inherent,          2,  Op::modifyAccumulator<A, Alu::inc8>},
    {0x005C, "incb",  Inherent,          2,  Op::modifyAccumulator<B, Alu::inc8>},
    {0x007C, "inc",   Extended,          6,  Op::modifyMemory<Alu::inc8>},
    {0x006C, "inc",   IndexedX,          6,  Op::modifyMemory<Alu::inc8>},
    {0x186C, "inc",   IndexedY,          7,  Op::modifyMemory<Alu::inc8>},
    {0x004F, "clra",  Inherent,          2,  Op::modifyAccumulator<A, Alu::clr8>},
    {0x005F, "clrb",  Inherent,          2,  Op::modifyAccumulator<B, Alu::clr8>},
    {0x007F, "clr",   Extended,          6,  Op::modifyMemory<Alu::clr8>},
    {0x006F, "clr",   IndexedX,          6,  Op::modifyMemory<Alu::clr8>},
    {0x186F, "clr",   IndexedY,          7,  Op::modifyMemory<Alu::clr8>},
    {0x004D, "tsta",  Inherent,          2,  Op::modifyAccumulator<A, Alu::tst8>},
    {0x005D, "tstb",  Inherent,          2,  Op::modifyAccumulator<B, Alu::tst8>},
    {0x007D, "tst",   Extended,          6,  Op::tstMemory},
    {0x006D, "tst",   IndexedX,          6,  Op::tstMemory},
    {0x186D, "tst",   IndexedY,          7,  Op::tstMemory},
    {0x0004, "lsrd",  Inherent,          3,  Op::lsrd},
    {0x0005, "asld",  Inherent,          3,  Op::asld},

    // Between registers
    {0x001B, "aba",   Inherent,          2,  Op::aba},
    {0x0010, "sba",   Inherent,          2,  Op::sba},
    {0x0011, "cba",   Inherent,          2,  Op::cba},
    {0x0016, "tab",   Inherent,          2,  Op::tab},
    {0x0017, "tba",   Inherent,          2,  Op::tba},
    {0x0019, "daa",   Inherent,          2,  Op::daa},
    {0x003D, "mul",   Inherent,          10, Op::mul},
    {0x0002, "idiv",  Inherent,          41, Op::idiv},
    {0x0003, "fdiv",  Inherent,          41, Op::fdiv},
    {0x003A, "abx",   Inherent,          3,  Op::addB<X>},
    {0x183A, "aby",   Inherent,          4,  Op::addB<Y>},
    {0x008F, "xgdx",  Inherent,          3,  Op::exchangeD<X>},
    {0x188F, "xgdy",  Inherent,          4,  Op::exchangeD<Y>},
    {0x0008, "inx",   Inherent,          3,  Op::increment16<X>},
    {0x1808, "iny",   Inherent,          4,  Op::increment16<Y>},
    {0x0009, "dex",   Inherent,          3,  Op::decrement16<X>},
    {0x1809, "dey",   Inherent,          4,  Op::decrement16<Y>},

    // Stack
    {0x0031, "ins",   Inherent,          3,  Op::ins},
    {0x0034, "des",   Inherent,          3,  Op::des},
    {0x0030, "tsx",   Inherent,          3,  Op::fromStackPointer<X>},
    {0x1830, "tsy",   Inherent,          4,  Op::fromStackPointer<Y>},
    {0x0035, "txs",   Inherent,          3,  Op::toStackPointer<X>},
    {0x1835, "tys",   Inherent,          4,  Op::toStackPointer<Y>},
    {0x0036, "psha",  Inherent,          3,  Op::push8<A>},
    {0x0037, "pshb",  Inherent,          3,  Op::push8<B>},
    {0x0032, "pula",  Inherent,          4,  Op::pull8<A>},
    {0x0033, "pulb",  Inherent,          4,  Op::pull8<B>},
    {0x003C, "pshx",  Inherent,          4,  Op::push16<X>},
    {0x183C, "pshy",  Inherent,          5,  Op::push16<Y>},
    {0x0038, "pulx",  Inherent,          5,  Op::pull16<X>},
    {0x1838, "puly",  Inherent,          6,  Op::pull16<Y>},

    // Condition codes
    {0x000C, "clc",   Inherent,          2,  Op::setFlag<Ccr::C, false>},
    {0x000D, "sec",   Inherent,          2,  Op::setFlag<Ccr::C, true>},
    {0x000E, "cli",   Inherent,          2,  Op::setFlag<Ccr::I, false>},
    {0x000F, "sei",   Inherent,          2,  Op::setFlag<Ccr::I, true>},
    {0x000A, "clv",   Inherent,          2,  Op::setFlag<Ccr::V, false>},
    {0x000B, "sev",   Inherent,          2,  Op::setFlag<Ccr::V, true>},
    {0x0006, "tap",   Inherent,          2,  Op::tap},
    {0x0007, "tpa",   Inherent,          2,  Op::tpa},

    // Branches, jumps and subroutines
    {0x0020, "bra",   Relative,          3,  Op::branch<Condition::always>},
    {0x0021, "brn",   Relative,          3,  Op::branch<Condition::never>},
    {0x0022, "bhi",   Relative,          3,  Op::branch<Condition::higher>},
    {0x0023, "bls",   Relative,          3,  Op::branch<Condition::lowerOrSame>},
    {0x0024, "bcc",   Relative,          3,  Op::branch<Condition::carryClear>},
    {0x0025, "bcs",   Relative,          3,  Op::branch<Condition::carrySet>},
    {0x0026, "bne",   Relative,          3,  Op::branch<Condition::notEqual>},
    {0x0027, "beq",   Relative,          3,  Op::branch<Condition::equal>},
    {0x0028, "bvc",   Relative,          3,  Op::branch<Condition::overflowClear>},
    {0x0029, "bvs",   Relative,          3,  Op::branch<Condition::overflowSet>},
    {0x002A, "bpl",   Relative,          3,  Op::branch<Condition::plus>},
    {0x002B, "bmi",   Relative,          3,  Op::branch<Condition::minus>},
    {0x002C, "bge",   Relative,          3,  Op::branch<Condition::greaterOrEqual>},
    {0x002D, "blt",   Relative,          3,  Op::branch<Condition::less>},
    {0x002E, "bgt",   Relative,          3,  Op::branch<Condition::greater>},
    {0x002F, "ble",   Relative,          3,  Op::branch<Condition::lessOrEqual>},
    {0x008D, "bsr",   Relative,          6,  Op::call},
    {0x007E, "jmp",   Extended,          3,  Op::jmp},
    {0x006E, "jmp",   IndexedX,          3,  Op::jmp},
    {0x186E, "jmp",   IndexedY,          4,  Op::jmp},
    {0x009D, "jsr",   Direct,            5,  Op::call},
    {0x00BD, "jsr",   Extended,          6,  Op::call},
    {0x00AD, "jsr",   IndexedX,          6,  Op::call},
    {0x18AD, "jsr",   IndexedY,          7,  Op::call},
    {0x0039, "rts",   Inherent,          5,  Op::rts},
    {0x003B, "rti",   Inherent,          12, Op::rti},

    // Bit manipulation
    {0x0014, "bset",  BitDirect,         6,  Op::bset},
    {0x001C, "bset",  BitIndexedX,       7,  Op::bset},
    {0x181C, "bset",  BitIndexedY,       8,  Op::bset},
    {0x0015, "bclr",  BitDirect,         6,  Op::bclr},
    {0x001D, "bclr",  BitIndexedX,       7,  Op::bclr},
    {0x181D, "bclr",  BitIndexedY,       8,  Op::bclr},
    {0x0012, "brset", BitDirectBranch,   6,  Op::brset},
    {0x001E, "brset", BitIndexedXBranch, 7,  Op::brset},
    {0x181E, "brset", BitIndexedYBranch, 8,  Op::brset},
    {0x0013, "brclr", BitDirectBranch,   6,  Op::brclr},
    {0x001F, "brclr", BitIndexedXBranch, 7,  Op::brclr},
    {0x181F, "brclr", BitIndexedYBranch, 8,  Op::brclr},

    // Interrupts and the CPU's own state. TEST runs only in the factory test mode; elsewhere it
    // is an illegal opcode, and test mode is not modelled. The manual gives WAI as 14 + n: 12
    // cycles to stack the registers, n waiting, and the 2 of the vector fetch that ends the wait,
    // which the interrupt entry counts (Cpu::fetchInterruptVector).
    {0x0001, "nop",   Inherent,          2,  Op::nop},
    {0x003F, "swi",   Inherent,          14, Op::swi},
    {0x003E, "wai",   Inherent,          12, Op::wai},
    {0x00CF, "stop",  Inherent,          2,  Op::stop},
    {0x0000, "test",  Inherent,          kIllegalOpcodeCycles, Op::illegal},
};

// Laid out while compiling, so that a slip in the table above stops the build.
constexpr OpcodePages kPages = buildOpcodePages(kInstructions);

}  // namespace

std::invalid_argument badOpcodeRow(const OpcodeInfo &row, const char *why)
{
    char code[8];
    std::snprintf(code, sizeof code, "0x%04X", unsigned{row.code});
    return std::invalid_argument(std::string("opcode table row ") + code + " (" + row.mnemonic + "): " + why);
}

std::span<const OpcodeInfo> instructionSet()
{
    return kInstructions;
}

const OpcodePages &opcodePages()
{
    return kPages;
}

const OpcodeInfo *findOpcode(std::uint8_t prebyte, std::uint8_t opcode)
{
    const std::optional<unsigned> page = opcodePage(prebyte);
    return page ? kPages[*page][opcode] : nullptr;
}

const OpcodeInfo *findInstruction(const std::uint8_t *bytes, std::size_t available)
{
    if (available == 0 || (isPrebyte(bytes[0]) && available < 2))
        return nullptr;
    return isPrebyte(bytes[0]) ? findOpcode(bytes[0], bytes[1]) : findOpcode(Prebyte::None, bytes[0]);
}
