# Shows that the layer check refuses what it is there to refuse. Included from the top-level
# CMakeLists it adds the CTest test "layers_probes"; the test runs this file as a script, which
# writes small source trees into WORK_DIR, runs LayerCheck.cmake on each and requires the verdict.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_test(NAME layers_probes COMMAND ${CMAKE_COMMAND} -DCHECK=${CMAKE_CURRENT_LIST_DIR}/LayerCheck.cmake
    -DWORK_DIR=${CMAKE_BINARY_DIR}/layer-probes -P ${CMAKE_CURRENT_LIST_FILE})
  return()
endif()
cmake_minimum_required(VERSION 3.25)

# A tree of "path=include;path=include..." (an empty include: a file that includes nothing). A .ui
# names the include as a custom widget's header.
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
    if(_path MATCHES "\\.ui$")
      file(WRITE ${_root}/${_path} "${_text}<header>${_inc}</header>\n")
    else()
      file(WRITE ${_root}/${_path} "${_text}#include ${_inc}\n")
    endif()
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

# Allowed: downwards (quoted, in angle brackets, beside the file, a form's widget header), the
# statistics' readers, standard, system and non-GUI Qt headers.
_probe(allowed
  "src/sales/SalePosting.cpp=\"stock/StockLedger.h\";src/sales/SalePosting.cpp=\"finance/MoneyLedger.h\";src/purchasing/PurchasePosting.cpp=\"sales/SaleRows.h\";src/statistics/Facts.cpp=\"stock/StockQueries.h\";src/core/Sql.cpp=<QtSql/QSqlQuery>;src/core/Sql.cpp=<vector>;src/sales/SaleRows.cpp=<stock/StockLedger.h>;src/sales/SaleRows.cpp=\"SaleRows.h\";src/platform/Printer.cpp=<cups/cups.h>;src/platform/Printer.cpp=<sys/stat.h>;src/sales/forms/SaleForm.ui=framework/DataGrid.h"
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
# A project header in angle brackets compiles anywhere (src/ is a public include folder): it is
# judged like the same include in quotes.
_probe(angle_project
  "src/core/Money.cpp=<sales/SalePosting.h>;src/masterdata/A.cpp=<stock/B.h>;src/stock/StockLedger.cpp=<framework/DataGrid.h>"
  "src/core/Money.cpp -> sales/SalePosting.h: the core knows no subsystem.*src/masterdata/A.cpp -> stock/B.h: masterdata stands below stock.*src/stock/StockLedger.cpp -> framework/DataGrid.h: GUI-free code includes no form")
# . and .. would let a path start in an allowed folder and end in a forbidden one.
_probe(dots
  "src/stock/StockLedger.cpp=\"../sales/SalePosting.h\";src/stock/LoanLedger.cpp=\"./sales/SalePosting.h\";src/core/Money.cpp=<QtCore/../QtWidgets/QWidget>"
  "src/core/Money.cpp -> QtCore/../QtWidgets/QWidget: an include names its file without . or ...*src/stock/LoanLedger.cpp -> ./sales/SalePosting.h: an include names.*src/stock/StockLedger.cpp -> ../sales/SalePosting.h: an include names")
# A folder under src/ that the ranked list does not hold, and a file in no folder at all.
_probe(unranked_part
  "src/extras/Helper.cpp=\"sales/SalePosting.h\";src/sales/SalePosting.cpp=\"extras/Helper.h\";src/Loose.cpp=\"sales/SalePosting.h\""
  "src/Loose.cpp: lies in no part.*src/extras: a part missing from the ranked list")
# Includes the check cannot read (a macro, a comment before the name) are refused, not skipped.
_probe(unreadable
  "src/core/Money.cpp=SALE_POSTING_H;src/core/Sql.cpp=/**/ \"sales/SalePosting.h\""
  "src/core/Money.cpp -> #include: write an include.*src/core/Sql.cpp -> #include: write an include")
# A form's widget header is an include as well (uic writes it into the form's ui_ header).
_probe(ui_header
  "src/framework/Grid.ui=sales/forms/SaleForm.h;src/shell/forms/Main.ui=stock/forms/StockForm.h"
  "src/framework/Grid.ui -> sales/forms/SaleForm.h: framework stands below sales.*src/shell/forms/Main.ui -> stock/forms/StockForm.h: the application shell")
