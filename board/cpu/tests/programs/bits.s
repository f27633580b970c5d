; Bit instructions on the byte at 0x80, reached directly and through X (= 0x7E) and Y (= 0x7F).
; The conditional ones add 1 to A when they branch.

        .section .text
        .macro  bitop name, instruction, operands
        .globl  \name
\name:  \instruction \operands
        swi
        .endm

        .macro  bitbranch name, instruction, operands
        .globl  \name
\name:  \instruction \operands 1f
        swi
1:      inca
        swi
        .endm

        bitop   bset_dir, bset, "*0x80 #0x81"
        bitop   bclr_dir, bclr, "*0x80 #0x0F"
        bitop   bset_x, bset, "2,x #0x01"
        bitop   bclr_y, bclr, "1,y #0xF0"
        bitbranch brset_dir, brset, "*0x80 #0x03"
        bitbranch brclr_dir, brclr, "*0x80 #0x03"
        bitbranch brset_x, brset, "2,x #0x03"
        bitbranch brclr_y, brclr, "1,y #0x03"

        ; Offsets are unsigned: 0xFF,X is X + 255, and the sum wraps round at 0xFFFF.
        bitop   far_offset_x, ldaa, "0xFF,x"
        bitop   far_offset_y, ldab, "0xFF,y"
