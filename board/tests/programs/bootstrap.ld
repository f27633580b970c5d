/* A program for the bootstrap loader: it must fit the 256 bytes of internal RAM. */
MEMORY
{
  ram (rwx) : ORIGIN = 0x0000, LENGTH = 0x100
}
ENTRY(_start)
SECTIONS
{
  .text : { *(.text) *(.rodata*) *(.data) } > ram
}
