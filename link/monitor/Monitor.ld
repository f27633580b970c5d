/* The monitor runs from the chip's internal RAM, where the bootstrap ROM stores it. The code
   must end below 0x0098: the rest of the 256 bytes is the free area and the stack. */
MEMORY
{
  ram (rwx) : ORIGIN = 0x0000, LENGTH = 0x100
}
ENTRY(_start)
SECTIONS
{
  .text : { *(.text) *(.rodata*) *(.data) } > ram
  monitor_code_end = ADDR(.text) + SIZEOF(.text);
  ASSERT(monitor_code_end <= 0x98, "monitor code runs past 0x0097 into the free area")
}
