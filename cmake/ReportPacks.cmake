# Report template packs: every pack folder under resources/report/ is zipped at build time into
# ${CMAKE_BINARY_DIR}/program/report/<pack>.zip, which the start script copies beside the program.
# The print settings unpack the chosen pack over the templates in report/.
#
# The packs are made with Info-ZIP's zip: its local and central headers agree, which the reader
# checks when it opens an archive (libarchive's zip writer, behind "cmake -E tar", leaves sizes
# in the local headers that contradict its data descriptors). -X drops owner and time extras,
# -D leaves out folder entries; names are the UTF-8 bytes of the file names.
find_program(TXL_ZIP_PROGRAM zip REQUIRED)
set(TXL_REPORT_PACKS A4纸张 连续纸 单据样式 小票销售)
set(TXL_REPORT_PACK_DIR ${CMAKE_BINARY_DIR}/program/report)

set(_txl_pack_zips)
foreach(_pack IN LISTS TXL_REPORT_PACKS)
  set(_dir ${PROJECT_SOURCE_DIR}/resources/report/${_pack})
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS RELATIVE ${_dir} ${_dir}/*)
  list(SORT _files)
  set(_deps)
  foreach(_f IN LISTS _files)
    list(APPEND _deps ${_dir}/${_f})
  endforeach()
  set(_zip ${TXL_REPORT_PACK_DIR}/${_pack}.zip)
  add_custom_command(OUTPUT ${_zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TXL_REPORT_PACK_DIR}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${_zip}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${TXL_ZIP_PROGRAM} -q -X -D ${_zip} -- ${_files}
    WORKING_DIRECTORY ${_dir}
    DEPENDS ${_deps}
    COMMENT "Packing report templates ${_pack}.zip"
    VERBATIM)
  list(APPEND _txl_pack_zips ${_zip})
endforeach()

add_custom_target(report_packs ALL DEPENDS ${_txl_pack_zips})
