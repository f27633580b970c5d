; Loaded by the bootstrap loader: answers a character with the next value up, and each one that
; follows within its time-out of 200 ms (the passes below) too; one that does not come in time
; gets 0x00, and the program waits for the next as long as it takes. A monitor's time-out in
; small: a board that falls behind the wall clock must still hear a character that came in time.

        .include "RegisterMap.inc"
        .include "SciPolling.inc"

        .equ    TIMEOUT_PASSES, 25000   ; 25000 x 16 E cycles, 200 ms at E = 2 MHz

        .section .text
        .globl  _start
_start:
        lds     #0x00FF
first:
        sci_receive
answer:
        inca
        sci_send
        ldy     #TIMEOUT_PASSES
poll:
        ldab    SCSR            ; 4
        bitb    #RDRF           ; 2
        bne     got             ; 3
        dey                     ; 4
        bne     poll            ; 3
        clra                    ; too late
        sci_send
        bra     first
got:
        ldaa    SCDR
        bra     answer
