; Loaded by the bootstrap loader: shows what it can reach before and after the monitor's mode
; switch, leaves marks a dump can find, then answers every character with the next value up.
; Sends, at the loader's 1200 baud: what 0x8000 reads in bootstrap mode, then what it reads
; after HPRIO := 0x25 and a store of 0x22.

        .equ    SCSR, 0x102E
        .equ    SCDR, 0x102F
        .equ    HPRIO, 0x103C
        .equ    TDRE, 0x80
        .equ    RDRF, 0x20

        .section .text
        .globl  _start
_start:
        lds     #0x00FF
        ldaa    #0x11
        staa    0x8000          ; nothing there in bootstrap mode
        ldaa    0x8000
        bsr     send
        ldaa    #0x25
        staa    HPRIO           ; normal expanded mode: external RAM appears
        ldaa    #0x22
        staa    0x8000
        ldaa    0x8000
        bsr     send
        ldaa    #0x77
        staa    *0x80
        ldaa    #0x99
        staa    0xFFFF
wait:
        ldab    SCSR            ; wait for a character
        bitb    #RDRF
        beq     wait
        ldaa    SCDR
        inca
        bsr     send
        bra     wait
send:
        ldab    SCSR
        bitb    #TDRE
        beq     send
        staa    SCDR
        rts
