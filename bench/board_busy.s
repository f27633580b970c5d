; For board_cpu_use.py: a program that never waits, so the board can skip nothing: the CPU
; benchmark's mix (cpu_mix.s), with its buffer in the board's external RAM and its stack in
; internal RAM, and the vector table that starts it. It turns the SCI on at 9600 baud first,
; as most programs do, so that the board keeps close watch on the line.

        .include "RegisterMap.inc"
        .include "SciPolling.inc"

        .equ    BUFFER, 0x9000
        .equ    STACK_TOP, 0x00FF

        .section .text
        .globl  begin
begin:
        sci_on_9600
        jmp     _start

        .include "cpu_mix.s"

        .section .vectors
        .rept   20
        .word   begin           ; 0xFFD6-0xFFFC: anything unexpected starts over
        .endr
        .word   begin           ; 0xFFFE: reset
