; Hello: a first program for the board's external RAM at 0x8000, with its reset vector, so that
; the board runs it when it is switched on without the STOP button.
; It sends a greeting on the serial line at 9600 baud about once a second, and at once when a
; character comes in, so a terminal opened at any time soon sees it. It counts the greetings in
; a RAM byte so a dump of the board shows that it ran.

        .include "RegisterMap.inc"
        .include "SciPolling.inc"

        .equ    kOverflowsPerGreeting, 31       ; 31 x 32.768 ms, the timer's full turn at E / 1

        .section .text
        .globl  _start
_start:
        lds     #0x00FF
        sci_on_9600
        clr     rounds
greet:
        ldx     #greeting
next:
        ldaa    0,x
        beq     greeted
        bsr     send
        inx
        bra     next
greeted:
        inc     rounds
        ldaa    #kOverflowsPerGreeting
        staa    overflows
        ldaa    #TOF
        staa    TFLG2           ; count whole turns of the timer from now
wait:
        ldab    SCSR
        bitb    #RDRF
        bne     answer
        ldab    TFLG2
        bitb    #TOF
        beq     wait
        ldab    #TOF
        stab    TFLG2
        dec     overflows
        bne     wait
        bra     greet
answer:
        ldaa    SCDR            ; takes the character: SCSR then SCDR clears RDRF
        bra     greet

; send: the byte in A, once the transmitter can take it
send:
        sci_send
        rts

greeting:
        .asciz  "Hello from the Quillon board!\r\n"
rounds:
        .byte   0
overflows:
        .byte   0

        .section .vectors
        .word   _start          ; 0xFFFE: reset
