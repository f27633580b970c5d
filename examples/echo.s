; Echo: a small program for the chip's EEPROM at 0xB600 (512 bytes), to burn with
; "Burn to Board". It answers every character received on the serial line at 9600 baud
; with the same character, lower-case letters turned to upper case.

        .include "RegisterMap.inc"
        .include "SciPolling.inc"

        .section .text
        .globl  _start
_start:
        lds     #0x00FF
        sci_on_9600
loop:
        sci_receive
        cmpa    #'a'
        blo     send
        cmpa    #'z'
        bhi     send
        suba    #0x20           ; 'a'..'z' to 'A'..'Z'
send:
        sci_send
        bra     loop
