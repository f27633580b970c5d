; Hello: a first program for the board's external RAM at 0x8000.
; It sends a greeting on the serial line at 9600 baud, over and over, counting the
; rounds in a RAM byte so a dump of the board shows that it ran.

        .include "RegisterMap.inc"
        .include "SciPolling.inc"

        .section .text
        .globl  _start
_start:
        lds     #0x00FF
        sci_on_9600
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

; send: the byte in A, once the transmitter can take it
send:
        sci_send
        rts

greeting:
        .asciz  "Hello from the Quillon board!\r\n"
rounds:
        .byte   0
