; The CPU benchmark's workload, an endless mix of what board programs do: fill and checksum a
; buffer (loops and memory traffic), a subroutine call per byte, 16-bit arithmetic, MUL and IDIV,
; bit instructions, and the stack.

; Where the buffer and the stack lie; a program that includes this file may place them first.
        .ifndef BUFFER
        .equ    BUFFER, 0x0200
        .equ    STACK_TOP, 0x01FF
        .endif
        .equ    LENGTH, 128

        .section .text
        .globl  _start
_start:
        lds     #STACK_TOP
again:
        ldx     #BUFFER
        ldab    #LENGTH
fill:
        stab    0,x
        inx
        decb
        bne     fill

        ldx     #BUFFER
        clra
        ldy     #LENGTH
checksum:
        bsr     add_byte
        inx
        dey
        bne     checksum
        staa    *0x10

        ldd     #1234
        ldx     #7
        idiv
        xgdx
        addd    *0x12
        std     *0x12
        ldaa    *0x10
        ldab    #3
        mul
        std     *0x14

        bset    *0x16 #0x01
        brset   *0x16 #0x01 flag_set
flag_set:
        bclr    *0x16 #0x01
        jsr     swap_first_two
        bra     again

add_byte:
        adda    0,x
        rts

swap_first_two:
        pshx
        ldx     #BUFFER
        ldab    0,x
        ldaa    1,x
        stab    1,x
        staa    0,x
        pulx
        rts
