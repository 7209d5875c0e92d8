# The two resource libraries installed beside the program (Resuorce.rcc, ResIntf.rcc: Qt binary
# resource files with entries <type>/<name>, types BITMAP, FILE and TEXT) and the dialog pictures
# of data/image. The pictures are drawn at build time by tools/buttonart from the captions of the
# main window's buttons; the texts come from tools/reslib. Everything lands in program/, which
# scripts/start.sh copies beside the program.
set(TXL_PROGRAM_DIR ${CMAKE_BINARY_DIR}/program)
set(TXL_ART_DIR ${CMAKE_BINARY_DIR}/shellart)
set(TXL_RESLIB_TEXTS ${PROJECT_SOURCE_DIR}/tools/reslib)

add_executable(txl-buttonart ${PROJECT_SOURCE_DIR}/tools/buttonart/buttonart.cpp)
target_link_libraries(txl-buttonart PRIVATE Qt6::Gui)
set_target_properties(txl-buttonart PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# name -> file of the drawn pictures, per library
set(resuorce_entries)
foreach(n SPLASHBMP LOGINBMP TAB_UP TAB_DOWN BUTTON_UP BUTTON_DOWN)
  list(APPEND resuorce_entries "BITMAP/${n}=${TXL_ART_DIR}/${n}.bmp")
endforeach()
list(APPEND resuorce_entries
  "TEXT/OEMINFO=${TXL_RESLIB_TEXTS}/OEMINFO.txt"
  "TEXT/GOODSFIELDDEF=${TXL_RESLIB_TEXTS}/GOODSFIELDDEF.txt")

set(resintf_entries "TEXT/VerInfo=${TXL_RESLIB_TEXTS}/VerInfo.txt")
foreach(i RANGE 0 10)
  list(APPEND resintf_entries "FILE/TOP_${i}=${TXL_ART_DIR}/TOP_${i}.png" "FILE/TOP_DOWN_${i}=${TXL_ART_DIR}/TOP_DOWN_${i}.png")
endforeach()
foreach(i RANGE 0 6)
  list(APPEND resintf_entries "BITMAP/LEFT_${i}=${TXL_ART_DIR}/LEFT_${i}.bmp" "BITMAP/LEFT_DOWN_${i}=${TXL_ART_DIR}/LEFT_DOWN_${i}.bmp")
endforeach()
foreach(n BACK_TOP1 BACK_TOP2 BACK_TOP3 BACK_left1 BACK_left2 BACK_jb BACK_jh BACK_xs BACK_tj BACK_cw BACK_sz BACK_ls)
  list(APPEND resintf_entries "FILE/${n}=${TXL_ART_DIR}/${n}.png")
endforeach()

set(art_outputs)
set(text_inputs)
function(txl_write_qrc qrc entries)
  set(body "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
  foreach(e ${entries})
    string(FIND "${e}" "=" eq)
    string(SUBSTRING "${e}" 0 ${eq} alias)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${e}" ${from} -1 file)
    string(APPEND body "  <file alias=\"${alias}\">${file}</file>\n")
  endforeach()
  string(APPEND body "</qresource>\n</RCC>\n")
  file(CONFIGURE OUTPUT ${qrc} CONTENT "${body}" @ONLY)
endfunction()

foreach(e ${resuorce_entries} ${resintf_entries})
  string(FIND "${e}" "=" eq)
  math(EXPR from "${eq} + 1")
  string(SUBSTRING "${e}" ${from} -1 file)
  if(file MATCHES "^${TXL_ART_DIR}/")
    list(APPEND art_outputs ${file})
  else()
    list(APPEND text_inputs ${file})
  endif()
endforeach()

set(image_outputs ${TXL_PROGRAM_DIR}/data/image/log.jpg ${TXL_PROGRAM_DIR}/data/image/top.jpg
  ${TXL_PROGRAM_DIR}/data/image/top.bmp)

add_custom_command(
  OUTPUT ${art_outputs} ${image_outputs}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=qt.qpa.*=false
          $<TARGET_FILE:txl-buttonart> ${TXL_ART_DIR} ${TXL_PROGRAM_DIR}/data/image
  DEPENDS txl-buttonart
  COMMENT "Drawing the main window's pictures"
  VERBATIM)

txl_write_qrc(${TXL_ART_DIR}/Resuorce.qrc "${resuorce_entries}")
txl_write_qrc(${TXL_ART_DIR}/ResIntf.qrc "${resintf_entries}")

add_custom_command(
  OUTPUT ${TXL_PROGRAM_DIR}/Resuorce.rcc
  COMMAND Qt6::rcc --binary -o ${TXL_PROGRAM_DIR}/Resuorce.rcc ${TXL_ART_DIR}/Resuorce.qrc
  DEPENDS ${TXL_ART_DIR}/Resuorce.qrc ${art_outputs} ${text_inputs}
  COMMENT "Building Resuorce.rcc"
  VERBATIM)
add_custom_command(
  OUTPUT ${TXL_PROGRAM_DIR}/ResIntf.rcc
  COMMAND Qt6::rcc --binary -o ${TXL_PROGRAM_DIR}/ResIntf.rcc ${TXL_ART_DIR}/ResIntf.qrc
  DEPENDS ${TXL_ART_DIR}/ResIntf.qrc ${art_outputs} ${text_inputs}
  COMMENT "Building ResIntf.rcc"
  VERBATIM)

add_custom_target(txl_shell_resources ALL
  DEPENDS ${TXL_PROGRAM_DIR}/Resuorce.rcc ${TXL_PROGRAM_DIR}/ResIntf.rcc ${image_outputs})
