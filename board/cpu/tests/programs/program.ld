/* Test programs run from 0x8000 on a RAM-only bus; the direct page and the stack stay free. */
MEMORY
{
  code (rwx) : ORIGIN = 0x8000, LENGTH = 0x7F00
}
SECTIONS
{
  .text : { *(.text) *(.rodata*) *(.data) } > code
}
