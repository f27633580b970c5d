/* The CPU benchmark's program, at 0x8000 on a RAM-only bus. */
MEMORY
{
  code (rwx) : ORIGIN = 0x8000, LENGTH = 0x1000
}
ENTRY(_start)
SECTIONS
{
  .text : { *(.text) } > code
}
