# Assembling programs for the board's MC68HC11 with the GNU 68HC11 tools (binutils-m68hc1x).
# Always linked (a bare object file leaves zeros plus relocations for jsr/ldy #label) and
# assembled with -S, so an out-of-range short branch is an error instead of a silent
# branch-around-JMP that would change cycle counts.
find_program(M68HC11_AS m68hc11-as REQUIRED)
find_program(M68HC11_LD m68hc11-ld REQUIRED)
find_program(M68HC11_OBJCOPY m68hc11-objcopy REQUIRED)
find_program(M68HC11_NM m68hc11-nm REQUIRED)
find_program(M68HC11_OBJDUMP m68hc11-objdump REQUIRED)

# hc11_program(<name> SOURCE <file.s> SCRIPT <linker script> [BINARY_ARGS <objcopy args>...])
# Produces ${CMAKE_CURRENT_BINARY_DIR}/<name>.elf, .s19, .bin and .sym (the symbol table, for
# tests that stop at a label) and a target hc11_<name>.
function(hc11_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;SCRIPT" "BINARY_ARGS")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${out}.elf ${out}.s19 ${out}.bin ${out}.sym
    COMMAND ${M68HC11_AS} -S -o ${out}.o ${arg_SOURCE}
    COMMAND ${M68HC11_LD} -T ${arg_SCRIPT} -o ${out}.elf ${out}.o
    COMMAND ${M68HC11_OBJCOPY} -O srec ${out}.elf ${out}.s19
    COMMAND ${M68HC11_OBJCOPY} -O binary ${arg_BINARY_ARGS} ${out}.elf ${out}.bin
    COMMAND ${M68HC11_NM} ${out}.elf > ${out}.sym
    DEPENDS ${arg_SOURCE} ${arg_SCRIPT}
    COMMENT "Assembling ${name}")
  add_custom_target(hc11_${name} ALL DEPENDS ${out}.elf ${out}.s19 ${out}.bin ${out}.sym)
endfunction()
