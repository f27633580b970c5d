; For board_cpu_use.py: a program that sleeps in WAI and wakes for an output-compare interrupt
; every 10 ms (20,000 E cycles), as a program that paces itself by a timer does.

        .include "RegisterMap.inc"

        .equ    PERIOD, 20000

        .section .text
        .globl  _start
_start:
        lds     #0x00FF
        ldd     TCNT
        addd    #PERIOD
        std     TOC2
        ldaa    #OC2F
        staa    TFLG1
        ldaa    #OC2I
        staa    TMSK1
        cli
sleep:
        wai
        bra     sleep

oc2_handler:
        ldd     TOC2
        addd    #PERIOD
        std     TOC2
        ldaa    #OC2F
        staa    TFLG1
        inc     wakeups
        rti

wakeups:
        .byte   0

        .section .vectors
        .rept   8
        .word   _start          ; 0xFFD6-0xFFE4
        .endr
        .word   oc2_handler     ; 0xFFE6: output compare 2
        .rept   11
        .word   _start          ; 0xFFE8-0xFFFC
        .endr
        .word   _start          ; 0xFFFE: reset
