/* Programs that the board runs after a power-up: code and data in external RAM from 0x8000,
   below the vector table, which each test fills for itself. */
MEMORY
{
  extram (rwx) : ORIGIN = 0x8000, LENGTH = 0x7FC0
}
SECTIONS
{
  .text : { *(.text) *(.rodata*) *(.data) *(.bss) } > extram
}
