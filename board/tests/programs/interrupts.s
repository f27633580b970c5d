; Interrupt and timer cases for the board after a power-up. Each case starts at its label, which
; the test makes the reset vector. The comments count cycles from R, the first cycle of the
; reset-vector fetch: TCNT reads 0 in R, the first instruction starts in R + 2, and an
; instruction's data access falls in its last cycle (16-bit ones in its last two).

        .include "RegisterMap.inc"

        .section .text

; Reads TFLG1 in R + 15 and R + 19 after setting TOC2; the flags read land in `result`.
        .globl  flag_edge
flag_edge:
        ldd     target          ; R+2 .. R+6
        std     TOC2            ; R+7 .. R+11: high byte written in R+10, low byte in R+11
        ldaa    TFLG1           ; read in R+15
        ldab    TFLG1           ; read in R+19
        std     result
        .globl  flag_edge_done
flag_edge_done:
        bra     flag_edge_done

; OC2 interrupts a run of NOPs, which start in R + 34 and end every two cycles; the handler
; clears OC2F and returns.
        .globl  oc_interrupt
oc_interrupt:
        lds     #0x00FF         ; R+2 .. R+4
        ldd     target          ; R+5 .. R+9
        std     TOC2            ; R+10 .. R+14: compares from R+15
        ldaa    #OC2I           ; R+15, R+16
        staa    TMSK1           ; R+17 .. R+20
        ldaa    #0x11           ; R+21, R+22
        ldab    #0x22           ; R+23, R+24
        ldx     #0x3344         ; R+25 .. R+27
        ldy     #0x5566         ; R+28 .. R+31
        cli                     ; R+32, R+33
        .globl  oc_nops
oc_nops:
        .rept   64
        nop
        .endr
1:      bra     1b

        .globl  oc2_handler
oc2_handler:
        ldaa    #OC2F
        staa    TFLG1
        rti

; OC2 ends a WAI whose stacking takes R + 23 to R + 34.
        .globl  wai_wakeup
wai_wakeup:
        lds     #0x00FF         ; R+2 .. R+4
        ldd     target          ; R+5 .. R+9
        std     TOC2            ; R+10 .. R+14: compares from R+15
        ldaa    #OC2I           ; R+15, R+16
        staa    TMSK1           ; R+17 .. R+20
        cli                     ; R+21, R+22
        .globl  wai_here
wai_here:
        wai                     ; R+23 .. R+34, then waits
        .globl  wai_woken
wai_woken:
        bra     wai_woken

; The real-time interrupt at the rate in `rate` (PACTL's RTR1:RTR0), waited for with WAI.
        .globl  rti_period
rti_period:
        lds     #0x00FF
        ldaa    rate
        staa    PACTL
        ldaa    #RTII
        staa    TMSK2
        cli
1:      wai
        bra     1b

        .globl  rti_handler
rti_handler:
        ldaa    #RTIF
        staa    TFLG2
        rti

; OC2 every 100 timer counts at the prescaler rate in `rate` (TMSK2's PR1:PR0), set as the
; first thing, well within the 64 cycles after reset.
        .globl  prescaler
prescaler:
        ldaa    rate
        staa    TMSK2
        lds     #0x00FF
        ldd     #0x0100
        std     TOC2
        ldaa    #OC2I
        staa    TMSK1
        cli
1:      wai
        bra     1b

; The same, with the TMSK2 write too late for PR1:PR0.
        .globl  prescaler_late
prescaler_late:
        ldx     #20             ; 123 cycles
1:      dex
        bne     1b
        bra     prescaler

        .globl  oc2_step_handler
oc2_step_handler:
        ldd     TOC2
        addd    #100
        std     TOC2
        ldaa    #OC2F
        staa    TFLG1
        rti

; The COP at the rate in `rate` (OPTION's CR1:CR0), never served.
        .globl  cop_timeout
cop_timeout:
        lds     #0x00FF
        ldaa    rate
        staa    OPTION          ; within the 64 cycles after reset
        wai                     ; I is set: only the COP ends this
1:      bra     1b

; The COP served once, after `target` passes of a 6-cycle loop.
        .globl  cop_cleared
cop_cleared:
        lds     #0x00FF
        ldx     target
1:      dex
        bne     1b
        ldaa    #0x55
        staa    COPRST
        ldaa    #0xAA
        staa    COPRST
        .globl  cop_cleared_at
cop_cleared_at:
        wai
1:      bra     1b

; The COP served every 18,000 cycles or so, well inside its 2^16.
        .globl  cop_served
cop_served:
        ldaa    #0x55
        staa    COPRST
        ldaa    #0xAA
        staa    COPRST
        ldx     #3000
1:      dex
        bne     1b
        bra     cop_served

        .globl  cop_handler
cop_handler:
        bra     cop_handler

; Loops with I and X as reset leaves them, with X cleared, and with both cleared.
        .globl  masked_loop
masked_loop:
        lds     #0x00FF
1:      bra     1b

        .globl  x_cleared_loop
x_cleared_loop:
        lds     #0x00FF
        ldaa    #0x10           ; I set, X clear
        tap
1:      bra     1b

        .globl  unmasked_loop
unmasked_loop:
        lds     #0x00FF
        clra
        tap
1:      bra     1b

        .globl  x_cleared_wai
x_cleared_wai:
        lds     #0x00FF
        ldaa    #0x10
        tap
        wai
1:      bra     1b

        .globl  irq_handler
irq_handler:
        bra     irq_handler
        .globl  xirq_handler
xirq_handler:
        bra     xirq_handler

; OC1 and OC2 both enabled, at `target2` and `target`, with `psel` in HPRIO.
        .globl  two_compares
two_compares:
        lds     #0x00FF
        ldd     target
        std     TOC2
        ldd     target2
        std     TOC1
        ldaa    psel
        staa    HPRIO           ; I is still set, as HPRIO writes want
        ldaa    #OC1I|OC2I
        staa    TMSK1
        cli
        .rept   128
        nop
        .endr
1:      bra     1b

        .globl  oc1_handler
oc1_handler:
        bra     oc1_handler

; The SCI's receive interrupt ends a WAI; the handler keeps the byte.
        .globl  sci_receive
sci_receive:
        lds     #0x00FF
        ldaa    #0x30           ; 9615 baud
        staa    BAUD
        ldaa    #TE|RE|RIE
        staa    SCCR2
        cli
1:      wai
        bra     1b

        .globl  sci_handler
sci_handler:
        ldaa    SCSR
        ldaa    SCDR
        staa    result
        rti

        .section .data
        .globl  target, target2, rate, psel, result
target:
        .word   0
target2:
        .word   0
rate:
        .byte   0
psel:
        .byte   0
result:
        .word   0
