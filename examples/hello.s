; Hello: a first program for the board's external RAM at 0x8000.
; It sends a greeting on the serial line at 9600 baud, over and over, counting the
; rounds in a RAM byte so a dump of the board shows that it ran.

        .equ    BAUD, 0x102B
        .equ    SCCR2, 0x102D
        .equ    SCSR, 0x102E
        .equ    SCDR, 0x102F
        .equ    TDRE, 0x80

        .section .text
        .globl  _start
_start:
        lds     #0x00FF
        ldaa    #0x30           ; 9600 baud at E = 2 MHz
        staa    BAUD
        ldaa    #0x0C           ; transmitter and receiver on
        staa    SCCR2
        clr     rounds
again:
        ldx     #greeting
next:
        ldaa    0,x
        beq     done
        bsr     send
        inx
        bra     next
done:
        inc     rounds
        bra     again

; send: waits until the transmitter can take a byte, then hands it the byte in A
send:
        ldab    SCSR
        bitb    #TDRE
        beq     send
        staa    SCDR
        rts

greeting:
        .asciz  "Hello from the Quillon board!\r\n"
rounds:
        .byte   0
