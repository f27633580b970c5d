; The helper: routines the host writes into the board after the monitor has started, and runs
; with the monitor's call command (CMD_CALL), for a faster line, a checksum computed on the chip
; and burns that leave alone what the EEPROM already holds. Each routine reads its arguments
; from the line with the monitor's own routines and returns to the monitor's command loop.
;
; Two parts:
; - the stub, at the start of the monitor's free area in internal RAM, written at 9600 baud:
;   `speed` moves the line and proves it, and falls back to 9600 baud by itself; `slow` brings
;   it back at the end;
; - the rest, in external RAM wherever the image leaves room, written at the fast rate. It
;   runs at any address (relative branches only, calls into the monitor at fixed addresses):
;   the build links it at two addresses and refuses it when the bytes differ.
; The routines keep their variables in the free area after the stub. The host zeroes all of
; it again before the line goes back to 9600 baud.
;
; The host knows the helper through the symbols HelperFacts.txt names.

        .include "RegisterMap.inc"
        .include "EepromPulse.inc"
        .include "Checksum.inc"

; A routine starts with the stack below the call's return address; the deepest it goes is
; the monitor's header (its return address, word's, the byte word pushes, receive's), or
; stream's get (its return address, put_pending's, the X it saves).
; Helper.ld keeps the stub and the variables above it.
        .equ    HELPER_STACK_DEPTH, 2 + 7
        .globl  HELPER_STACK_DEPTH

; The bytes that prove the line at the new rate, sent by the host one at a time and echoed.
        .equ    PROOF_PATTERN, 0xA55AC30F
; How long `speed` waits for each of them before it falls back: 12,500 passes of 16 E cycles,
; 100 ms at E = 2 MHz.
        .equ    PROOF_WAIT_PASSES, 12500
        .equ    PROOF_WAIT_CYCLES_PER_PASS, 16
        .equ    PROOF_WAIT_CYCLES, PROOF_WAIT_PASSES * PROOF_WAIT_CYCLES_PER_PASS

; A checksum pair covers the bytes of one 256-byte page of the range at most.
        .equ    CHECKSUM_PAGE, 256
; The EEPROM's erase rows.
        .equ    ROW_BYTES, 16
        .equ    PPROG_ROW_ERASE, ROW | ERASE | EELAT
        .equ    PPROG_BYTE_ERASE, BYTE | ERASE | EELAT
        .equ    PPROG_PROGRAM, EELAT
; The helper's own pulse: 3000 passes of 7 E cycles, 10.5 ms at E = 2 MHz, as the monitor's: 5 %
; over the 10 ms the EEPROM needs, so a board whose crystal runs a little fast still gets them.
        .equ    PULSE_PASSES, 3000
        .equ    PULSE_CYCLES, PULSE_PASSES * 7

; stream's answers beside the pages' sums: the end of the stream, and a frame it dropped.
        .equ    STREAM_DONE, 0x06
        .equ    STREAM_LOST, 0x15
; How long stream waits for the next byte within a frame before it takes the frame for lost:
; 5000 passes of get's wait, each at least 41 E cycles (one that hands the transmitter a byte
; of the sums takes longer): 102.5 ms at E = 2 MHz.
        .equ    STREAM_QUIET_PASSES, 5000
        .equ    STREAM_QUIET_CYCLES_PER_PASS, 41
        .equ    STREAM_QUIET_CYCLES, STREAM_QUIET_PASSES * STREAM_QUIET_CYCLES_PER_PASS
; A frame: address, count, and the complement of their sum.
        .equ    STREAM_FRAME_BYTES, 6

; ---------------------------------------------------------------------------------------------
        .section .stub,"ax"
        .globl  speed
; speed: one byte, the BAUD register's new value, at 9600 baud, echoed at 9600 baud; once the
; echo has left the line the SCI moves to the new rate, so the host moves its port when the
; echo is in. Then each byte of PROOF_PATTERN must come in within PROOF_WAIT_CYCLES and is
; echoed. Any byte that is late or wrong puts BAUD back to the monitor's rate, with no echo.
; The host sends the next byte only once the echo of the one before is in, so the last byte
; tells the chip that its echoes arrive, and its echo tells the host that the chip stays at the
; new rate.
speed:
        jsr     receive
        bsr     acknowledge
        ldx     #proof_pattern
proof_next:
        bsr     timed_receive
        bcs     fall_back
        cmpa    0,x
        bne     fall_back
        jsr     send
        inx
        cpx     #proof_pattern + 4
        bne     proof_next
        rts
fall_back:
        ldaa    #MONITOR_BAUD
        staa    BAUD
        rts

; timed_receive: a received byte in A with C clear, or C set when none came in time.
timed_receive:
        ldy     #PROOF_WAIT_PASSES
proof_wait:
        ldaa    SCSR                    ; 4
        bita    #RDRF                   ; 2
        bne     proof_got               ; 3
        dey                             ; 4
        bne     proof_wait              ; 3
        sec
        rts
proof_got:
        ldaa    SCDR
        clc
        rts

proof_pattern:
        .byte   (PROOF_PATTERN >> 24) & 0xFF, (PROOF_PATTERN >> 16) & 0xFF
        .byte   (PROOF_PATTERN >> 8) & 0xFF, PROOF_PATTERN & 0xFF

; slow: the line back to the monitor's rate, acknowledged at the rate it runs at now with the
; BAUD value. It comes last in the stub: the host zeroes the rest of the stub before it calls
; it, and these few bytes once the line is back at 9600 baud.
        .globl  slow
slow:
        ldaa    #MONITOR_BAUD
; acknowledge: sends A, waits until it has left the line (TC), then stores A into BAUD.
acknowledge:
        jsr     send
ack_wait:
        ldab    SCSR
        bitb    #TC
        beq     ack_wait
        staa    BAUD
        rts

; readsums: checksum for a read of the board, which leaves the external RAM alone. The host
; writes it over `speed` once the line has moved, and zeroes it with the rest of the stub.
        .section .readsums,"ax"
        .globl  readsums
readsums:
        CHECKSUM rs_page, rs_next, rs_pair
readsums_end:

; ---------------------------------------------------------------------------------------------
; The routines' variables share their bytes: no two routines run at once.
        .section .vars,"aw",@nobits
frame:                                  ; stream: a frame as it came in, while it is checked
sum_a:                                  ; checksum, stream: the sum of the page's bytes
cell:   .skip   2                       ; burn: the first EEPROM cell of the row segment
sum_b:                                  ; checksum, stream: the sum of the running sums
src:    .skip   2                       ; burn: where that cell's new value is staged
left:   .skip   2                       ; burn: cells still to burn, this segment included
quiet:                                  ; stream: get's passes left before the line counts as quiet
seg:    .skip   1                       ; burn: cells in this row segment
took:   .skip   1                       ; burn: cells of the segment that hold their value
sums:                                   ; stream: a page's sums on their way out, last byte first
cost_row:   .skip 1                     ; burn: pulses if the row is erased first
cost_bytes: .skip 1                     ; burn: pulses byte by byte
        .skip   2
sums_left:  .skip 1                     ; stream: bytes of `sums` still to send

; ---------------------------------------------------------------------------------------------
        .section .text
        .globl  checksum, burn, stream

; checksum: address, count (the monitor's header); the sums of each page of the range, as
; Checksum.inc says.
checksum:
        CHECKSUM sum_page, sum_next, send_sums
; The host reads back the checksum routine's bytes, which come first, before it lets them sum
; up the rest of the main part.
checksum_end:

; stream: blocks written into memory, every page of them confirmed by the chip as the bytes
; come in, with no pause between the blocks' bytes. The sums are of each byte as the memory
; holds it once stored, so a byte that went where nothing keeps it shows too. Frames follow each other: the address, the
; count and the complement of their sum (a word each, high byte first), then the count's bytes,
; stored from the address on. After the last byte of each page (the bytes of the block that
; share an address's high byte) the chip sends the page's two sums as checksum does, a byte at a
; time while it waits for the next bytes, so that its receiver never overruns.
; A frame whose check fails, or a pause of STREAM_QUIET_CYCLES in the middle of one (a byte
; lost on the line: the chip waits for one more), stores nothing more: the chip drops what
; comes until the line has been quiet that long, sends STREAM_LOST and waits for a frame. A
; frame with count 0 ends the stream: the chip answers STREAM_DONE and returns.
stream:
        ldx     #frame
        bsr     get
        bcs     stream                  ; the first byte of a frame may take its time
frame_next:
        staa    0,x
        inx
        cpx     #frame + STREAM_FRAME_BYTES
        beq     frame_whole
        bsr     get
        bcc     frame_next
        bra     stream_given_up         ; the line has been quiet
frame_whole:
        ldd     *frame
        addd    *frame + 2
        addd    *frame + 4
        cpd     #0xFFFF
        bne     stream_lost
        ldx     *frame
        ldy     *frame + 2
        beq     stream_done
        bsr     sums_cleared
stream_next:
        bsr     get
        bcs     stream_given_up
        staa    0,x
        ldab    0,x                     ; what the memory holds: RAM only keeps what it took
        clra
        addd    *sum_a
        std     *sum_a
        addd    *sum_b
        std     *sum_b
        inx
        dey
        beq     stream_block_end
        xgdx                            ; a page ends where X's low byte wraps to 0
        tstb
        xgdx
        bne     stream_next
        bsr     sums_queued
        bra     stream_next
stream_block_end:
        bsr     sums_queued
        bra     stream
stream_lost:
        bsr     get
        bcc     stream_lost             ; until the line is quiet
stream_given_up:
        bsr     sums_sent
        ldaa    #STREAM_LOST
        jsr     *send
        bra     stream
stream_done:
        bsr     sums_sent
        ldaa    #STREAM_DONE
        jmp     send                    ; its rts returns for us

; sums_queued: the page's sums into `sums` for get to send, and cleared for the next page.
; Only a page of a few bytes finds the sums before it still on their way: they go first.
sums_queued:
        bsr     sums_sent
        ldd     *sum_a
        staa    *sums + 3
        stab    *sums + 2
        ldd     *sum_b
        staa    *sums + 1
        stab    *sums
        ldaa    #4
        staa    *sums_left
sums_cleared:
        clra
        clrb
        std     *sum_a
        std     *sum_b
        rts

; sums_sent: returns once every byte of `sums` is with the transmitter.
sums_sent:
        bsr     put_sum
        ldab    *sums_left
        bne     sums_sent
        rts

; get: the next byte in A with C clear, or C set when none came within STREAM_QUIET_PASSES
; passes. Meanwhile hands the transmitter the bytes of `sums`. Keeps X and Y.
get:
        ldd     #STREAM_QUIET_PASSES    ; 3
        std     *quiet                  ; 4
get_wait:
        ldaa    SCSR                    ; 4
        bita    #RDRF                   ; 2
        bne     get_byte                ; 3
        bsr     put_sum                 ; 6 + 11, more when it sends
        ldd     *quiet                  ; 4
        subd    #1                      ; 4
        std     *quiet                  ; 4
        bne     get_wait                ; 3
        sec
        rts
get_byte:
        ldaa    SCDR
        clc
        rts

; put_sum: the next byte of `sums` to the transmitter when one is left and it can take it.
put_sum:
        ldab    *sums_left              ; 3
        beq     put_none                ; 3
        ldaa    SCSR
        bita    #TDRE
        beq     put_none
        pshx
        ldx     #sums - 1
        abx
        ldaa    0,x
        staa    SCDR
        pulx
        decb
        stab    *sums_left
put_none:
        rts                             ; 5

; The burn and the routines it calls come last: a download into RAM leaves them out.

; burn: address, count (the monitor's header), then a word: where the new values of the cells
; lie staged in RAM. Works through the range one row segment at a time (the cells of it that
; share one 16-byte EEPROM row) and sends, after each, how many of its cells hold their new
; value; it stops after the first segment where one does not, which is then the cell at the
; segment's first address plus that number. A cell that holds its value is left alone; one
; whose new value only clears bits is programmed; any other is erased, then programmed unless
; its new value is 0xFF. A whole row is erased in one pulse instead when the range covers it
; and that takes fewer pulses. Every pulse is `pulse`: the address latched in a write of its
; own before the voltage comes on, 10.15 ms, then PPROG cleared before any cell is read.
burn:
        jsr     *header
        stx     *cell
        sty     *left
        jsr     *word
        std     *src
burn_segment:
        ldab    *cell + 1               ; the cells left in this row: 16 - (cell & 15)
        andb    #ROW_BYTES - 1
        negb
        addb    #ROW_BYTES
        clra
        cpd     *left
        bls     segment_sized
        ldd     *left                   ; fewer left than that: below 16, so in B
segment_sized:
        stab    *seg
        cmpb    #ROW_BYTES
        bne     by_bytes                ; the range covers only part of the row

        bsr     erase_row_if_cheaper

by_bytes:
        ldx     *cell
        ldy     *src
        clr     *took
byte_next:
        ldaa    0,x                     ; the cell, read while PPROG is clear
        ldab    0,y                     ; its new value
        cba
        beq     byte_check
        coma
        anda    0,y
        beq     byte_program            ; only bits to clear
        tba
        ldab    #PPROG_BYTE_ERASE
        bsr     pulse
        cmpa    #0xFF
        beq     byte_check
byte_program:
        ldaa    0,y
        ldab    #PPROG_PROGRAM
        bsr     pulse
byte_check:
        ldaa    0,x
        cmpa    0,y
        bne     segment_report          ; did not take
        inx
        iny
        inc     *took
        ldab    *took
        cmpb    *seg
        bne     byte_next
segment_report:
        ldaa    *took
        jsr     *send
        cmpa    *seg
        bne     burn_end
        stx     *cell
        sty     *src
        ldd     *left
        subb    *seg
        sbca    #0
        std     *left
        bne     burn_segment
burn_end:
        rts

; erase_row_if_cheaper: for a segment that is the whole row at cell. Counts the pulses each way,
; a row erase and a programming for every cell not 0xFF, against an erase for every cell that
; needs a bit set and a programming for every cell that changes and does not end erased, and
; erases the row when that takes fewer.
erase_row_if_cheaper:
        ldaa    #1
        staa    *cost_row
        clr     *cost_bytes
        ldx     *cell
        ldy     *src
cost_next:
        ldab    0,y                     ; the new value
        cmpb    #0xFF
        beq     cost_cell
        inc     *cost_row
cost_cell:
        ldaa    0,x                     ; the cell
        cba
        beq     cost_counted
        coma                            ; the bits the new value sets
        anda    0,y
        beq     cost_program
        inc     *cost_bytes             ; an erase
        cmpb    #0xFF
        beq     cost_counted
cost_program:
        inc     *cost_bytes
cost_counted:
        inx
        iny
        xgdx                            ; the row's end when X's low nibble wrapped to 0
        bitb    #ROW_BYTES - 1
        xgdx
        bne     cost_next
        ldaa    *cost_row
        cmpa    *cost_bytes
        bhs     row_kept
        ldx     *cell
        ldab    #PPROG_ROW_ERASE
        bra     pulse                   ; its rts returns for us
row_kept:
        rts

; pulse: the monitor's eeprom_pulse, with the helper's shorter hold.
pulse:
        EEPROM_PULSE PULSE_PASSES, pulse_wait
