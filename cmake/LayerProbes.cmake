# Shows that the layer check refuses what it is there to refuse. Included from the top-level
# CMakeLists it adds the CTest test "layers_probes"; the test runs this file as a script, which
# writes small source trees into WORK_DIR, runs LayerCheck.cmake on each and requires the verdict.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_test(NAME layers_probes COMMAND ${CMAKE_COMMAND} -DCHECK=${CMAKE_CURRENT_LIST_DIR}/LayerCheck.cmake
    -DWORK_DIR=${CMAKE_BINARY_DIR}/layer-probes -P ${CMAKE_CURRENT_LIST_FILE})
  return()
endif()
cmake_minimum_required(VERSION 3.25)

# A tree of "path=include;path=include..." (an empty include: a file that includes nothing).
function(_probe name files expected)
  set(_root ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${_root})
  foreach(_pair IN LISTS files)
    string(REPLACE "=" ";" _pair "${_pair}")
    list(GET _pair 0 _path)
    list(GET _pair 1 _inc)
    set(_text "")
    if(EXISTS ${_root}/${_path})
      file(READ ${_root}/${_path} _text)
    endif()
    file(WRITE ${_root}/${_path} "${_text}#include ${_inc}\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${_root} -P ${CHECK}
    RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(expected STREQUAL "pass")
    if(NOT _status EQUAL 0)
      message(SEND_ERROR "probe ${name}: refused, but it follows the arrows:\n${_out}")
    endif()
  elseif(_status EQUAL 0 OR NOT _out MATCHES "${expected}")
    message(SEND_ERROR "probe ${name}: expected a refusal matching \"${expected}\", got:\n${_out}")
  endif()
endfunction()

# Allowed: downwards, the statistics' readers, standard and non-GUI Qt headers.
_probe(allowed
  "src/sales/SalePosting.cpp=\"stock/StockLedger.h\";src/sales/SalePosting.cpp=\"finance/MoneyLedger.h\";src/purchasing/PurchasePosting.cpp=\"sales/SaleRows.h\";src/statistics/Facts.cpp=\"stock/StockQueries.h\";src/core/Sql.cpp=<QtSql/QSqlQuery>;src/core/Sql.cpp=<vector>"
  pass)
# A ring of three parts, each including the next: the one that points up the list is refused.
_probe(ring_of_three
  "src/masterdata/A.cpp=\"stock/B.h\";src/stock/B.cpp=\"sales/C.h\";src/sales/C.cpp=\"masterdata/A.h\""
  "src/masterdata/A.cpp -> stock/B.h: masterdata stands below stock")
# A statistics file including a posting service.
_probe(statistics_writer
  "src/statistics/Facts.cpp=\"sales/SalePosting.h\""
  "statistics only read")
# Qt's GUI modules written as angle includes in GUI-free code.
_probe(gui_module
  "src/core/Money.cpp=<QtWidgets/QWidget>;src/stock/StockLedger.cpp=<QtGui>"
  "src/core/Money.cpp -> QtWidgets/QWidget: GUI-free.*src/stock/StockLedger.cpp -> QtGui: GUI-free")
