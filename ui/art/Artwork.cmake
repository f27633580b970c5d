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
