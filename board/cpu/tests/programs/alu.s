; Arithmetic and logic snippets. Each works on the registers and on the operand at 0x80 (a byte,
; or a word at 0x80-0x81) that the test sets up, and ends at an SWI where the test stops.

        .equ    OPERAND, 0x80

        .macro  op name, instruction, operand
        .globl  \name
\name:  \instruction \operand
        swi
        .endm

        .section .text
        op      adda, adda, *OPERAND
        op      adca, adca, *OPERAND
        op      suba, suba, *OPERAND
        op      sbca, sbca, *OPERAND
        op      cmpa, cmpa, *OPERAND
        op      addb_imm, addb, #0x7F
        op      aba, aba
        op      sba, sba
        op      cba, cba
        op      nega, nega
        op      neg_mem, neg, *OPERAND
        op      mul, mul
        op      idiv, idiv
        op      fdiv, fdiv
        op      addd, addd, *OPERAND
        op      subd, subd, *OPERAND
        op      cpd, cpd, *OPERAND
        op      cpx, cpx, *OPERAND
        op      cpy, cpy, *OPERAND
        op      abx, abx
        op      xgdx, xgdx
        op      xgdy, xgdy

        ; A BCD addition: A + the operand, then the decimal adjust.
        .globl  adda_daa
adda_daa:
        adda    *OPERAND
        daa
        swi

        ; Shifts, rotates and the rest of the read-modify-write group, on A and on memory
        op      asla, asla
        op      asra, asra
        op      lsra, lsra
        op      rola, rola
        op      rora, rora
        op      inca, inca
        op      deca, deca
        op      coma, coma
        op      tsta, tsta
        op      clra, clra
        op      asl_mem, asl, *OPERAND
        op      ror_mem, ror, *OPERAND
        op      inc_mem, inc, *OPERAND
        op      dec_mem, dec, *OPERAND
        op      com_mem, com, *OPERAND
        op      clr_mem, clr, *OPERAND
        op      tst_mem, tst, *OPERAND
        op      asld, asld
        op      lsrd, lsrd
        op      anda, anda, *OPERAND
        op      oraa, oraa, *OPERAND
        op      eora, eora, *OPERAND
        op      bita, bita, *OPERAND
        op      ldaa, ldaa, *OPERAND
        op      staa, staa, *OPERAND

        ; A 32-bit addition through the carry: the long at 0x80-0x83 plus the long at
        ; 0x84-0x87 (high byte first) into 0x88-0x8B.
        .globl  add32
add32:
        ldd     *0x82
        addd    *0x86
        std     *0x8A
        ldd     *0x80
        adcb    *0x85
        adca    *0x84
        std     *0x88
        swi
