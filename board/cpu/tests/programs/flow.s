; Branches, subroutines, the stack and the interrupt instructions. Snippets end at an SWI unless
; their test says otherwise.

        .section .text
        ; Each branch snippet adds 1 to A when the branch is taken; nothing before the branch
        ; touches the flags the test sets.
        .macro  branch name
        .globl  \name\()_case
\name\()_case:
        \name   1f
        swi
1:      inca
        swi
        .endm

        branch  bra
        branch  brn
        branch  bhi
        branch  bls
        branch  bcc
        branch  bcs
        branch  bne
        branch  beq
        branch  bvc
        branch  bvs
        branch  bpl
        branch  bmi
        branch  bge
        branch  blt
        branch  bgt
        branch  ble

        ; A backward branch: counts B down from 5.
        .globl  count_down
count_down:
        ldab    #5
1:      decb
        bne     1b
        swi

        ; Nested calls through BSR, JSR extended and JSR indexed; each level adds to A.
        .globl  nested_calls
nested_calls:
        clra
        ldx     #level3
        bsr     level1
        swi
level1: inca
        jsr     level2
        rts
level2: adda    #0x10
        jsr     0,x
        rts
level3: adda    #0x20
        .globl  deepest
deepest:
        rts

        ; Push X and Y, pull them back crossed; the bytes lie high byte first.
        .globl  push_pull
push_pull:
        ldx     #0x1234
        ldy     #0x5678
        pshx
        pshy
        pulx
        puly
        swi

        ; TSX points X at the last byte pushed; TXS undoes it.
        .globl  stack_transfers
stack_transfers:
        ldaa    #0xAB
        psha
        tsx
        ldab    0,x
        txs
        pula
        swi

        ; SWI stacks all registers and goes through 0xFFF6; the handler returns with RTI.
        .globl  software_interrupt
software_interrupt:
        ldd     #0x0102
        ldx     #0x0304
        ldy     #0x0506
        swi
        .globl  after_swi
after_swi:
        nop
        .globl  swi_handler
swi_handler:
        ldaa    #0x77
        .globl  swi_return
swi_return:
        rti

        ; An illegal page-2 opcode traps through 0xFFF8.
        .globl  illegal_opcode
illegal_opcode:
        nop
        .globl  illegal_at
illegal_at:
        .byte   0x18, 0x00
        nop
        .globl  illegal_handler
illegal_handler:
        nop

        ; TAP clears X; a later TAP with the bit set cannot set it again.
        .globl  x_bit_rule
x_bit_rule:
        ldaa    #0x00
        tap
        ldaa    #0xFF
        tap
        swi

        ; RTI restores a stacked CCR, but a stacked X bit cannot set X again either.
        .globl  rti_x_bit
rti_x_bit:
        rti

        .globl  wait_here
wait_here:
        ldaa    #0x42
        wai
        .globl  irq_handler
irq_handler:
        nop

        .globl  stop_here
stop_here:
        clra
        tap
        stop
        .globl  after_stop
after_stop:
        nop

        .globl  stop_ignored
stop_ignored:
        stop
        swi
