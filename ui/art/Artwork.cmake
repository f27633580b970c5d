# The artwork is drawn in SVG (the files beside this one are its sources) and goes into the
# program as PNG, rendered at build time at its designed size and at twice that for screens
# of high density (Qt picks the "@2x" file there by itself). So the window needs no SVG support
# at run time; the static Qt of the Windows build has none.
#   Sets QUILLON_ART_SOURCE: the generated source that carries the pictures as resources
#   under :/art/, registered with Q_INIT_RESOURCE(art).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(art_source_dir ${CMAKE_CURRENT_LIST_DIR})
set(art_dir ${CMAKE_CURRENT_BINARY_DIR}/art)
file(MAKE_DIRECTORY ${art_dir})

set(pictures chip-logo download-glyph burn-glyph question-mark program-picture maker-logo program-icon)
set(rendered)
set(qrc_entries)
foreach(picture ${pictures})
  set(source ${art_source_dir}/${picture}.svg)
  set(png ${art_dir}/${picture}.png)
  set(png2x ${art_dir}/${picture}@2x.png)
  add_custom_command(
    OUTPUT ${png} ${png2x}
    COMMAND ${RSVG_CONVERT} --format png --output ${png} ${source}
    COMMAND ${RSVG_CONVERT} --format png --zoom 2 --output ${png2x} ${source}
    DEPENDS ${source}
    COMMENT "Rendering ${picture}.svg")
  list(APPEND rendered ${png} ${png2x})
  string(APPEND qrc_entries "    <file>${picture}.png</file>\n    <file>${picture}@2x.png</file>\n")
endforeach()

set(qrc ${art_dir}/art.qrc)
file(CONFIGURE OUTPUT ${qrc} CONTENT
  "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/art\">\n${qrc_entries}  </qresource>\n</RCC>\n")

# rcc runs here rather than through AUTORCC, which would look for the PNGs before they exist.
set(QUILLON_ART_SOURCE ${art_dir}/qrc_art.cpp)
add_custom_command(
  OUTPUT ${QUILLON_ART_SOURCE}
  COMMAND Qt6::rcc --name art --output ${QUILLON_ART_SOURCE} ${qrc}
  DEPENDS ${qrc} ${rendered}
  COMMENT "Packing the artwork")

# On Windows the program file carries its icon as a resource too, for Explorer and for the
# taskbar before the window sets its own: the program icon at 256 x 256, in an .ico file.
#   Sets QUILLON_ICON_RESOURCE: the resource script to add to the program (Windows only).
if(WIN32)
  enable_language(RC)
  set(icon_png ${art_dir}/program-icon-256.png)
  set(icon_ico ${art_dir}/program-icon.ico)
  add_custom_command(
    OUTPUT ${icon_ico}
    COMMAND ${RSVG_CONVERT} --format png --width 256 --height 256 --output ${icon_png} ${art_source_dir}/program-icon.svg
    COMMAND sh ${art_source_dir}/png-to-ico.sh ${icon_png} ${icon_ico}
    DEPENDS ${art_source_dir}/program-icon.svg ${art_source_dir}/png-to-ico.sh
    COMMENT "Making the program's icon")
  set(QUILLON_ICON_RESOURCE ${art_dir}/program-icon.rc)
  file(CONFIGURE OUTPUT ${QUILLON_ICON_RESOURCE} CONTENT "1 ICON \"${icon_ico}\"\n")
  set_source_files_properties(${QUILLON_ICON_RESOURCE} PROPERTIES OBJECT_DEPENDS ${icon_ico})
endif()
