; Tick: the real-time interrupt at work, for the board's external RAM at 0x8000. The interrupt
; comes every 4.096 ms (RTR1:RTR0 = 00, E / 2^13); every 244th, 0.999 s apart, toggles port A
; bit 6 (PA6) and counts a second, and the main program, asleep in WAI in between, sends
; "tick N" on the serial line at 9600 baud.

        .include "RegisterMap.inc"
        .include "SciPolling.inc"

        .equ    kInterruptsPerTick, 244
        .equ    kPin, 0x40                      ; PA6

        .section .text
        .globl  _start
_start:
        lds     #0x00FF
        sci_on_9600
        ldaa    #RTIF
        staa    TFLG2           ; a flag from before the program started counts for nothing
        ldaa    #RTII
        staa    TMSK2
        cli
sleep:
        wai
        tst     due
        beq     sleep
        clr     due
        ldx     #label
        bsr     send_text
        ldd     seconds
        bsr     send_number
        ldx     #line_end
        bsr     send_text
        bra     sleep

; The real-time interrupt: counts down to the next tick.
rti_handler:
        ldaa    #RTIF
        staa    TFLG2
        dec     countdown
        bne     1f
        ldaa    #kInterruptsPerTick
        staa    countdown
        ldaa    PORTA
        eora    #kPin
        staa    PORTA
        ldd     seconds
        addd    #1
        std     seconds
        inc     due
1:      rti

; send_text: the zero-ended text at X.
send_text:
        ldaa    0,x
        beq     1f
        bsr     send
        inx
        bra     send_text
1:      rts

; send_number: D in decimal, digits worked out from the right into `digits`.
send_number:
        ldy     #digits_end
1:      ldx     #10
        idiv                    ; X = D / 10, D = the remainder
        addb    #'0'
        dey
        stab    0,y
        xgdx
        cpd     #0
        bne     1b
        pshy
        pulx                    ; X at the first digit
        bra     send_text

send:
        sci_send
        rts

label:
        .asciz  "tick "
line_end:
        .asciz  "\r\n"
countdown:
        .byte   kInterruptsPerTick
due:
        .byte   0
seconds:
        .word   0
digits:
        .space  5
digits_end:
        .byte   0

; The real-time interrupt and reset; the vectors between them restart the program.
        .section .vectors
        .word   rti_handler     ; 0xFFF0: real-time interrupt
        .word   _start          ; 0xFFF2: IRQ
        .word   _start          ; 0xFFF4: XIRQ
        .word   _start          ; 0xFFF6: SWI
        .word   _start          ; 0xFFF8: illegal opcode
        .word   _start          ; 0xFFFA: COP failure
        .word   _start          ; 0xFFFC: clock monitor
        .word   _start          ; 0xFFFE: reset
