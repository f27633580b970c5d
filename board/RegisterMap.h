#pragma once
// The MC68HC11E register block as the reference manual lists it: one line per register with the
// manual's name and its address where reset puts the block (INIT, which could move it, is not
// modelled), then the bits of the registers that the chip model gives behaviour to. Assembly
// programs name the same registers and bits through link/monitor/RegisterMap.inc; a test holds
// that file to this one.
#include <cstdint>
#include <string_view>

// X(name, address)
#define HC11_REGISTERS(X)                                                                         \
    X(PORTA, 0x1000)    /* port A data */                                                         \
    X(REG_1001, 0x1001) /* reserved in the E series: no name; the monitor stores 0x80 there */   \
    X(PIOC, 0x1002)     /* parallel I/O control */                                                \
    X(PORTC, 0x1003)    /* port C data */                                                         \
    X(PORTB, 0x1004)    /* port B data */                                                         \
    X(PORTCL, 0x1005)   /* port C latched data */                                                 \
    X(DDRC, 0x1007)     /* port C data direction */                                               \
    X(PORTD, 0x1008)    /* port D data */                                                         \
    X(DDRD, 0x1009)     /* port D data direction */                                               \
    X(PORTE, 0x100A)    /* port E data (A/D inputs) */                                            \
    X(CFORC, 0x100B)    /* timer compare force */                                                 \
    X(OC1M, 0x100C)     /* output compare 1 mask */                                               \
    X(OC1D, 0x100D)     /* output compare 1 data */                                               \
    X(TCNT, 0x100E)     /* timer counter, 16 bits */                                              \
    X(TIC1, 0x1010)     /* timer input capture 1, 16 bits */                                      \
    X(TIC2, 0x1012)     /* timer input capture 2, 16 bits */                                      \
    X(TIC3, 0x1014)     /* timer input capture 3, 16 bits */                                      \
    X(TOC1, 0x1016)     /* timer output compare 1, 16 bits */                                     \
    X(TOC2, 0x1018)     /* timer output compare 2, 16 bits */                                     \
    X(TOC3, 0x101A)     /* timer output compare 3, 16 bits */                                     \
    X(TOC4, 0x101C)     /* timer output compare 4, 16 bits */                                     \
    X(TI4O5, 0x101E)    /* the manual's TI4/O5: input capture 4 or output compare 5, 16 bits */   \
    X(TCTL1, 0x1020)    /* timer control 1 */                                                     \
    X(TCTL2, 0x1021)    /* timer control 2 */                                                     \
    X(TMSK1, 0x1022)    /* timer interrupt mask 1 */                                              \
    X(TFLG1, 0x1023)    /* timer interrupt flag 1 */                                              \
    X(TMSK2, 0x1024)    /* timer interrupt mask 2 */                                              \
    X(TFLG2, 0x1025)    /* timer interrupt flag 2 */                                              \
    X(PACTL, 0x1026)    /* pulse accumulator control */                                           \
    X(PACNT, 0x1027)    /* pulse accumulator count */                                             \
    X(SPCR, 0x1028)     /* SPI control */                                                         \
    X(SPSR, 0x1029)     /* SPI status */                                                          \
    X(SPDR, 0x102A)     /* SPI data */                                                            \
    X(BAUD, 0x102B)     /* SCI baud rate control */                                               \
    X(SCCR1, 0x102C)    /* SCI control 1 */                                                       \
    X(SCCR2, 0x102D)    /* SCI control 2 */                                                       \
    X(SCSR, 0x102E)     /* SCI status */                                                          \
    X(SCDR, 0x102F)     /* SCI data: reads the receive buffer, writes the transmit buffer */     \
    X(ADCTL, 0x1030)    /* A/D control and status */                                              \
    X(ADR1, 0x1031)     /* A/D result 1 */                                                        \
    X(ADR2, 0x1032)     /* A/D result 2 */                                                        \
    X(ADR3, 0x1033)     /* A/D result 3 */                                                        \
    X(ADR4, 0x1034)     /* A/D result 4 */                                                        \
    X(BPROT, 0x1035)    /* EEPROM and CONFIG block protect */                                     \
    X(EPROG, 0x1036)    /* EPROM programming control (MC68HC711E20 only) */                       \
    X(OPTION, 0x1039)   /* system configuration options */                                        \
    X(COPRST, 0x103A)   /* arm and reset the COP watchdog */                                      \
    X(PPROG, 0x103B)    /* EEPROM programming control */                                          \
    X(HPRIO, 0x103C)    /* highest priority interrupt and mode */                                 \
    X(INIT, 0x103D)     /* RAM and register block mapping */                                      \
    X(TEST1, 0x103E)    /* factory test */                                                        \
    X(CONFIG, 0x103F)   /* system configuration, an EEPROM cell */

// X(register, bit, mask), most significant bit first; bits the manual leaves unused are left out.
#define HC11_REGISTER_BITS(X)                                                                     \
    X(CFORC, FOC1, 0x80) X(CFORC, FOC2, 0x40) X(CFORC, FOC3, 0x20) X(CFORC, FOC4, 0x10)           \
    X(CFORC, FOC5, 0x08)                                                                          \
    X(TCTL1, OM2, 0x80) X(TCTL1, OL2, 0x40) X(TCTL1, OM3, 0x20) X(TCTL1, OL3, 0x10)               \
    X(TCTL1, OM4, 0x08) X(TCTL1, OL4, 0x04) X(TCTL1, OM5, 0x02) X(TCTL1, OL5, 0x01)               \
    X(TMSK1, OC1I, 0x80) X(TMSK1, OC2I, 0x40) X(TMSK1, OC3I, 0x20) X(TMSK1, OC4I, 0x10)           \
    X(TMSK1, I4O5I, 0x08) X(TMSK1, IC1I, 0x04) X(TMSK1, IC2I, 0x02) X(TMSK1, IC3I, 0x01)          \
    X(TFLG1, OC1F, 0x80) X(TFLG1, OC2F, 0x40) X(TFLG1, OC3F, 0x20) X(TFLG1, OC4F, 0x10)           \
    X(TFLG1, I4O5F, 0x08) X(TFLG1, IC1F, 0x04) X(TFLG1, IC2F, 0x02) X(TFLG1, IC3F, 0x01)          \
    /* PR1:PR0 divide the timer's clock by 1, 4, 8 or 16 */                                       \
    X(TMSK2, TOI, 0x80) X(TMSK2, RTII, 0x40) X(TMSK2, PAOVI, 0x20) X(TMSK2, PAII, 0x10)           \
    X(TMSK2, PR1, 0x02) X(TMSK2, PR0, 0x01)                                                       \
    X(TFLG2, TOF, 0x80) X(TFLG2, RTIF, 0x40) X(TFLG2, PAOVF, 0x20) X(TFLG2, PAIF, 0x10)           \
    /* the manual's I4/O5; RTR1:RTR0 give the real-time interrupt period E / 2^(13 + RTR) */      \
    X(PACTL, DDRA7, 0x80) X(PACTL, PAEN, 0x40) X(PACTL, PAMOD, 0x20) X(PACTL, PEDGE, 0x10)        \
    X(PACTL, DDRA3, 0x08) X(PACTL, I4O5, 0x04) X(PACTL, RTR1, 0x02) X(PACTL, RTR0, 0x01)          \
    /* Rate = E / (16 x P x 2^SCR), P = 1, 3, 4, 13 for SCP1:SCP0; TCLR and RCKB are test bits */ \
    X(BAUD, TCLR, 0x80) X(BAUD, SCP1, 0x20) X(BAUD, SCP0, 0x10) X(BAUD, RCKB, 0x08)               \
    X(BAUD, SCR2, 0x04) X(BAUD, SCR1, 0x02) X(BAUD, SCR0, 0x01)                                   \
    X(SCCR2, TIE, 0x80) X(SCCR2, TCIE, 0x40) X(SCCR2, RIE, 0x20) X(SCCR2, ILIE, 0x10)             \
    X(SCCR2, TE, 0x08) X(SCCR2, RE, 0x04) X(SCCR2, RWU, 0x02) X(SCCR2, SBK, 0x01)                 \
    X(SCSR, TDRE, 0x80) X(SCSR, TC, 0x40) X(SCSR, RDRF, 0x20) X(SCSR, IDLE, 0x10)                 \
    X(SCSR, OR, 0x08) X(SCSR, NF, 0x04) X(SCSR, FE, 0x02)                                         \
    /* CD-CA pick the channel, or with MULT the group of four */                                  \
    X(ADCTL, CCF, 0x80) X(ADCTL, SCAN, 0x20) X(ADCTL, MULT, 0x10) X(ADCTL, CD, 0x08)              \
    X(ADCTL, CC, 0x04) X(ADCTL, CB, 0x02) X(ADCTL, CA, 0x01)                                      \
    X(BPROT, PTCON, 0x10) X(BPROT, BPRT3, 0x08) X(BPROT, BPRT2, 0x04) X(BPROT, BPRT1, 0x02)       \
    X(BPROT, BPRT0, 0x01)                                                                         \
    /* CR1:CR0 scale the COP time-out: E / 2^15 divided by 1, 4, 16 or 64 */                      \
    X(OPTION, ADPU, 0x80) X(OPTION, CSEL, 0x40) X(OPTION, IRQE, 0x20) X(OPTION, DLY, 0x10)        \
    X(OPTION, CME, 0x08) X(OPTION, CR1, 0x02) X(OPTION, CR0, 0x01)                                \
    /* ODD and EVEN are test bits */                                                              \
    X(PPROG, ODD, 0x80) X(PPROG, EVEN, 0x40) X(PPROG, BYTE, 0x10) X(PPROG, ROW, 0x08)             \
    X(PPROG, ERASE, 0x04) X(PPROG, EELAT, 0x02) X(PPROG, EPGM, 0x01)                              \
    X(HPRIO, RBOOT, 0x80) X(HPRIO, SMOD, 0x40) X(HPRIO, MDA, 0x20) X(HPRIO, IRV, 0x10)            \
    X(HPRIO, PSEL3, 0x08) X(HPRIO, PSEL2, 0x04) X(HPRIO, PSEL1, 0x02) X(HPRIO, PSEL0, 0x01)       \
    /* DISR, set out of reset in the special modes, keeps the COP from resetting the chip */      \
    X(TEST1, DISR, 0x08)                                                                          \
    X(CONFIG, NOSEC, 0x08) X(CONFIG, NOCOP, 0x04) X(CONFIG, ROMON, 0x02) X(CONFIG, EEON, 0x01)

namespace hc11 {

inline constexpr std::uint16_t kRegisterBlock = 0x1000;
inline constexpr std::uint16_t kRegisterBlockSize = 0x40;

#define HC11_DEFINE_REGISTER(name, address) inline constexpr std::uint16_t name = address;
HC11_REGISTERS(HC11_DEFINE_REGISTER)
#undef HC11_DEFINE_REGISTER

#define HC11_DEFINE_BIT(reg, name, mask) inline constexpr std::uint8_t name = mask;
HC11_REGISTER_BITS(HC11_DEFINE_BIT)
#undef HC11_DEFINE_BIT

// The same lists by name, for whatever has to name a register or bit at run time.
struct NamedRegister {
    std::string_view name;
    std::uint16_t address;
};
inline constexpr NamedRegister kRegisters[] = {
#define HC11_NAMED_REGISTER(name, address) {#name, address},
    HC11_REGISTERS(HC11_NAMED_REGISTER)
#undef HC11_NAMED_REGISTER
};

struct NamedBit {
    std::uint16_t reg;
    std::string_view name;
    std::uint8_t mask;
};
inline constexpr NamedBit kBits[] = {
#define HC11_NAMED_BIT(reg, name, mask) {reg, #name, mask},
    HC11_REGISTER_BITS(HC11_NAMED_BIT)
#undef HC11_NAMED_BIT
};

// A slip in a line above shows here: a register outside the block or out of the manual's order,
// a bit that is not a single bit, or two bits of one register on the same place.
constexpr bool wellFormed()
{
    std::uint16_t previous = 0;
    for (const NamedRegister &r : kRegisters) {
        if (r.address < kRegisterBlock || r.address >= kRegisterBlock + kRegisterBlockSize || r.address <= previous)
            return false;
        previous = r.address;
    }
    for (const NamedBit &bit : kBits) {
        if (bit.mask == 0 || (bit.mask & (bit.mask - 1)) != 0)
            return false;
        for (const NamedBit &other : kBits)
            if (&other != &bit && other.reg == bit.reg && other.mask == bit.mask)
                return false;
    }
    return true;
}
static_assert(wellFormed(), "the register map has a slip");

}  // namespace hc11
