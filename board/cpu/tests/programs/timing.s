; Cycle counts. Two loops whose timing the board monitor depends on, and one snippet per
; instruction whose count is easy to get wrong, each ending at an SWI.

        .macro  timed name, instruction, operand
        .globl  \name
\name:  \instruction \operand
        swi
        .endm

        .section .text
        ; Clear 0xFF00-0xFFFF: 12 cycles a pass (CLR 0,X 6, INX 3, BNE 3), after LDX #imm 3.
        .globl  clear_loop
clear_loop:
        ldx     #0xFF00
clear_next:
        clr     0,x
        inx
        bne     clear_next
        swi

        ; The monitor's delay: 7 cycles a pass (DEY 4, BNE 3), after LDY #imm 4.
        .globl  delay_loop
delay_loop:
        ldy     #3000
delay_next:
        dey
        bne     delay_next
        swi

        timed   cpx_ext, cpx, 0x0100
        timed   cpx_ind_y, cpx, "0,y"
        timed   cpd_imm, cpd, #0x1234
        timed   cpy_imm, cpy, #0x1234
        timed   jsr_ind_y, jsr, "0,y"
        timed   jsr_dir, jsr, *0x40
        timed   brclr_dir, brclr, "*0x40 #0x01 brclr_dir_end"
brclr_dir_end:
        swi
        timed   brclr_ind_x, brclr, "0,x #0x01 brclr_ind_x_end"
brclr_ind_x_end:
        swi
        timed   brset_ind_y, brset, "0,y #0x01 brset_ind_y_end"
brset_ind_y_end:
        swi
        timed   bset_ind_y, bset, "0,y #0x01"
        timed   clr_ind_x, clr, "0,x"
        timed   clr_ind_y, clr, "0,y"
        timed   clr_ext, clr, 0x0100
        timed   ldaa_dir, ldaa, *0x40
        timed   ldaa_ext, ldaa, 0x0100
        timed   ldy_ind_x, ldy, "0,x"
        timed   lds_imm, lds, #0x01FF
        timed   inc_ind_y, inc, "0,y"
        timed   pshy, pshy
        timed   puly, puly
        timed   xgdy, xgdy
        timed   mul, mul
        timed   idiv, idiv
        timed   rti_frame, rti
        timed   bra_taken, bra, bra_taken_end
bra_taken_end:
        swi
        timed   beq_not_taken, beq, beq_not_taken_end
beq_not_taken_end:
        swi
        timed   bsr_call, bsr, subroutine
        .globl  rts_return
rts_return:
        rts
subroutine:
        swi

        ; A load and a store at extended addresses, for the cycle stamps on the bus.
        .globl  load_store
load_store:
        ldaa    0x0150
        staa    0x0151
        swi

        ; 16-bit accesses and a read-modify-write, for their stamps.
        .globl  word_and_modify
word_and_modify:
        ldd     0x0150
        std     0x0152
        inc     0x0154
        swi
