/* Programs the virtual board runs flat out or asleep while board_cpu_use.py measures it: code
   and data from 0x8000 in external RAM, the whole vector table from 0xFFD6. */
MEMORY
{
  extram (rwx) : ORIGIN = 0x8000, LENGTH = 0x1000
  vectors (r) : ORIGIN = 0xFFD6, LENGTH = 0x2A
}
ENTRY(_start)
SECTIONS
{
  .text : { *(.text) *(.data) } > extram
  .vectors : { *(.vectors) } > vectors
}
