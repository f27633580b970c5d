; Loaded by the bootstrap loader: shows what it can reach before and after the monitor's mode
; switch, leaves marks a dump can find, then answers every character with the next value up.
; Sends, at the loader's 1200 baud: what 0x8000 reads in bootstrap mode, then what it reads
; after HPRIO := 0x25 and a store of 0x22.

        .include "RegisterMap.inc"
        .include "SciPolling.inc"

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
        sci_receive
        inca
        bsr     send
        bra     wait
send:
        sci_send
        rts
