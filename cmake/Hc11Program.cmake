# Assembling programs for the board's MC68HC11 with the GNU 68HC11 tools (binutils-m68hc1x).
# Always linked (a bare object file leaves zeros plus relocations for jsr/ldy #label) and
# assembled with -S, so an out-of-range short branch is an error instead of a silent
# branch-around-JMP that would change cycle counts.
find_program(M68HC11_AS m68hc11-as REQUIRED)
find_program(M68HC11_LD m68hc11-ld REQUIRED)
find_program(M68HC11_OBJCOPY m68hc11-objcopy REQUIRED)
find_program(M68HC11_NM m68hc11-nm REQUIRED)
find_program(M68HC11_OBJDUMP m68hc11-objdump REQUIRED)

# The register block's names, shared by every program. They sit beside the monitor, which the
# product assembles, so that the product never reaches into board/ for them.
set(HC11_REGISTER_MAP ${PROJECT_SOURCE_DIR}/link/monitor/RegisterMap.inc)

# hc11_linker_script(<out> <origin> <length> <vectors>)
# Writes the linker script <out> for one program in <length> bytes of memory from <origin>,
# with its interrupt vectors from <vectors>, the lowest vector's address, up to 0xFFFF.
set(HC11_LINKER_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/Hc11Program.ld.in)
function(hc11_linker_script out origin length vectors)
  set(ORIGIN ${origin})
  set(LENGTH ${length})
  set(VECTORS ${vectors})
  configure_file(${HC11_LINKER_TEMPLATE} ${out} @ONLY)
endfunction()

# hc11_program(<name> SOURCE <file.s> SCRIPT <linker script> [INCLUDES <file>...]
#              [BINARY_ARGS <objcopy args>...])
# Produces ${CMAKE_CURRENT_BINARY_DIR}/<name>.elf, .s19, .bin and .sym (the symbol table, for
# tests that stop at a label) and a target hc11_<name>. The program's .include finds
# RegisterMap.inc and the INCLUDES by file name alone; changing any of them assembles it again.
function(hc11_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;SCRIPT" "INCLUDES;BINARY_ARGS")
  set(includes ${HC11_REGISTER_MAP} ${arg_INCLUDES})
  set(include_dirs "")
  foreach(file IN LISTS includes)
    get_filename_component(dir ${file} DIRECTORY)
    list(APPEND include_dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES include_dirs)
  list(TRANSFORM include_dirs PREPEND -I)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${out}.elf ${out}.s19 ${out}.bin ${out}.sym
    COMMAND ${M68HC11_AS} -S ${include_dirs} -o ${out}.o ${arg_SOURCE}
    COMMAND ${M68HC11_LD} -T ${arg_SCRIPT} -o ${out}.elf ${out}.o
    COMMAND ${M68HC11_OBJCOPY} -O srec ${out}.elf ${out}.s19
    COMMAND ${M68HC11_OBJCOPY} -O binary ${arg_BINARY_ARGS} ${out}.elf ${out}.bin
    COMMAND ${M68HC11_NM} ${out}.elf > ${out}.sym
    DEPENDS ${arg_SOURCE} ${arg_SCRIPT} ${includes}
    COMMENT "Assembling ${name}")
  add_custom_target(hc11_${name} ALL DEPENDS ${out}.elf ${out}.s19 ${out}.bin ${out}.sym)
endfunction()
