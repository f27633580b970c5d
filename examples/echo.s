; Echo: a small program for the chip's EEPROM at 0xB600 (512 bytes), to burn with
; "Burn to Board". It answers every character received on the serial line at 9600 baud
; with the same character, lower-case letters turned to upper case.

        .equ    BAUD, 0x102B
        .equ    SCCR2, 0x102D
        .equ    SCSR, 0x102E
        .equ    SCDR, 0x102F
        .equ    TDRE, 0x80
        .equ    RDRF, 0x20

        .section .text
        .globl  _start
_start:
        lds     #0x00FF
        ldaa    #0x30           ; 9600 baud at E = 2 MHz
        staa    BAUD
        ldaa    #0x0C           ; transmitter and receiver on
        staa    SCCR2
loop:
        ldab    SCSR            ; wait for a character
        bitb    #RDRF
        beq     loop
        ldaa    SCDR
        cmpa    #'a'
        blo     send
        cmpa    #'z'
        bhi     send
        suba    #0x20           ; 'a'..'z' to 'A'..'Z'
send:
        ldab    SCSR
        bitb    #TDRE
        beq     send
        staa    SCDR
        bra     loop
