/* The helper (Helper.s) beside the running monitor, whose symbols it is linked against: the stub
   and the routines' variables in the monitor's free area, from FREE_FIRST up to below the
   deepest stack of a called routine; the rest in external RAM at HELPER_ORIGIN (given on the
   command line: the host moves it where the image leaves room, which the build proves it may
   by linking it at two origins). */
ENTRY(speed)
SECTIONS
{
  .stub FREE_FIRST : { *(.stub) }
  .vars (NOLOAD) : { *(.vars) }
  helper_stub_end = ADDR(.stub) + SIZEOF(.stub);
  helper_free_end = ADDR(.vars) + SIZEOF(.vars);
  HELPER_STACK_LOWEST = STACK_TOP + 1 - HELPER_STACK_DEPTH;
  ASSERT(helper_free_end <= HELPER_STACK_LOWEST, "the helper's stub and variables run into the stack of a called routine")
  .text HELPER_ORIGIN : { *(.text) }
  helper_size = SIZEOF(.text);
  /* The read's checksum, over `speed` for a while: it must leave `slow` alone. Its bytes are
     kept elsewhere in the file, below the external RAM. */
  .readsums FREE_FIRST : AT(0x7F00) { *(.readsums) }
  helper_readsums_end = ADDR(.readsums) + SIZEOF(.readsums);
  ASSERT(helper_readsums_end <= slow, "the read's checksum runs into the stub's slow")
  /DISCARD/ : { *(.data) *(.bss) }
}
