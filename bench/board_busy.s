; For board_cpu_use.py: a program that never waits, so the board can skip nothing. It fills a
; buffer in external RAM, sums it with a call per byte, multiplies and divides, over and over.

        .include "RegisterMap.inc"

        .equ    LENGTH, 128

        .section .text
        .globl  _start
_start:
        lds     #0x00FF
again:
        ldx     #buffer
        ldab    #LENGTH
fill:
        stab    0,x
        inx
        decb
        bne     fill
        ldx     #buffer
        clra
        ldy     #LENGTH
sum:
        bsr     add_byte
        inx
        dey
        bne     sum
        tab
        mul
        ldx     #7
        idiv
        std     result
        bra     again

add_byte:
        adda    0,x
        rts

result:
        .word   0
buffer:
        .space  LENGTH

        .section .vectors
        .rept   20
        .word   _start          ; 0xFFD6-0xFFFC: anything unexpected starts over
        .endr
        .word   _start          ; 0xFFFE: reset
