# Includes follow the allowed arrows of docs/architecture.md ("Allowed arrows"). Included from the
# top-level CMakeLists it adds the CTest test "layers"; the test runs this file as a script
# (cmake -DSOURCE_DIR=... -P LayerCheck.cmake), which reads every include under src/: the #include
# lines of every source and the custom-widget headers of every .ui (uic writes them as includes).
if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_test(NAME layers COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -P ${CMAKE_CURRENT_LIST_FILE})
  return()
endif()
cmake_minimum_required(VERSION 3.25)

# The parts of the program, lowest first. A part includes only itself and what stands below it
# here: an include up the list is refused, so no two parts (and no ring of three or more) can
# include each other. The report engine stands above the GUI-free core it reads; the form
# framework (src/framework) above the report engine it hosts; the application shell includes
# no subsystem (see below).
set(_ranks platform core report framework finance masterdata documents stock sales purchasing repairs statistics shell)
list(JOIN _ranks " " _rank_text)
set(_subsystems documents masterdata sales purchasing stock repairs finance statistics)
list(JOIN _subsystems "|" _sub_alt)

# The ledgers several documents write through (stock, money, points): they serve the documents and
# include none of the subsystems that make them, stock/ included (it also holds transfers,
# stocktakes and the opening stock) except the stock and loan ledgers and the serial-list rule.
set(_ledger_files "^src/(stock/(StockLedger|LoanLedger|SerialList)\\.|finance/)")
set(_document_code "^(documents|sales|purchasing|repairs|stock)/")
set(_ledger_code "^stock/(StockLedger|LoanLedger|SerialList)\\.h$")
# The statistics only read the lines every subsystem stores: they include no code that writes.
# Beside the core, the platform, the report engine and the form framework they include only
# these readers.
set(_statistics_readers "^(stock/StockQueries|masterdata/Category|masterdata/forms/CataTree)\\.h$")
# Qt's GUI modules, written as angle includes (<QtWidgets/QWidget>, <QtGui>): GUI-free code
# includes none of them, as it includes no form.
set(_qt_gui_modules "^Qt(Gui|Widgets|PrintSupport|Charts|OpenGL|OpenGLWidgets|Svg|SvgWidgets|UiTools)(/|$)")

# Includes that break a rule and are known (none today); each line is "file -> include" and must stay true:
# remove a line as soon as its include is gone or no longer breaks a rule (a stale line fails the
# check as well).
set(_known)

set(_faults)
set(_used)
file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.hpp
  ${SOURCE_DIR}/src/*.c ${SOURCE_DIR}/src/*.cc ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.cxx
  ${SOURCE_DIR}/src/*.inc ${SOURCE_DIR}/src/*.inl ${SOURCE_DIR}/src/*.ui)

# The part a path under src/ belongs to (a file as "src/...", an include target without "src/").
function(_txl_part path out)
  string(REGEX REPLACE "^src/" "" path "${path}")
  string(REGEX REPLACE "^([^/]+)/.*" "\\1" _p "${path}")
  set(${out} "${_p}" PARENT_SCOPE)
endfunction()

# Every folder under src/ is a part of the ranked list: a new one is ranked before its first file
# counts, since an unranked part could include anything and be included by anything.
set(_unranked)
foreach(_file IN LISTS _files)
  _txl_part("${_file}" _part)
  if(NOT _file MATCHES "^src/[^/]+/")
    list(APPEND _faults "${_file}: lies in no part: every file under src/ belongs to a folder of the ranked list (${_rank_text})")
  elseif(NOT _part IN_LIST _ranks AND NOT _part IN_LIST _unranked)
    list(APPEND _unranked "${_part}")
    list(APPEND _faults "src/${_part}: a part missing from the ranked list (${_rank_text}), rank it in LayerCheck.cmake and docs/architecture.md")
  endif()
endforeach()

# The first folders that name a project file: the folders under src/ and the ranked parts. src/ is a
# public include folder, so <sales/SalePosting.h> compiles anywhere: an angle include under one of
# them is judged as a project include; other angle includes (the standard library, Qt, system
# headers) are judged only for Qt's GUI modules.
file(GLOB _src_entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(_project_roots ${_ranks})
foreach(_entry IN LISTS _src_entries)
  if(IS_DIRECTORY ${SOURCE_DIR}/src/${_entry})
    list(APPEND _project_roots "${_entry}")
  endif()
endforeach()

# Every include as "file|include as written|include from src/|form", the form "quoted" for a
# project include (an include without a folder lies beside the file), "angle" for a Qt GUI module,
# "dots" for a path with . or .. (which one file it names depends on the compiler's search order, so
# the check does not guess: a project include is written from src/), "plain" for an include the
# check cannot read (a macro, a comment or a line break before the name).
set(_includes)
set(_directive "^[ \t]*#([ \t]|/\\*[^*]*\\*/)*include")
set(_readable "^[ \t]*#[ \t]*include[ \t]*[\"<]")
foreach(_file IN LISTS _files)
  get_filename_component(_dir ${_file} DIRECTORY)
  string(REGEX REPLACE "^src/?" "" _dir "${_dir}")
  if(_file MATCHES "\\.ui$")
    file(STRINGS ${SOURCE_DIR}/${_file} _lines REGEX "<header[^>]*>[^<]*</header>")
    set(_names)
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE ".*<header[^>]*>[ \t]*([^< \t]*)[ \t]*</header>.*" "\\1" _inc "${_line}")
      list(APPEND _names "\"${_inc}\"")
    endforeach()
  else()
    file(STRINGS ${SOURCE_DIR}/${_file} _lines REGEX "${_directive}")
    set(_names)
    foreach(_line IN LISTS _lines)
      # A ";" later on the line splits it into list items: only the item with the directive counts.
      if(NOT _line MATCHES "${_directive}")
        continue()
      elseif(NOT _line MATCHES "${_readable}")
        list(APPEND _includes "${_file}|#include|#include|plain")
        continue()
      endif()
      string(REGEX REPLACE "${_readable}" "" _rest "${_line}")
      string(REGEX MATCH "^[^\">]*" _inc "${_rest}")
      if(_line MATCHES "include[ \t]*<")
        list(APPEND _names "<${_inc}>")
      else()
        list(APPEND _names "\"${_inc}\"")
      endif()
    endforeach()
  endif()
  foreach(_name IN LISTS _names)
    string(REGEX REPLACE "^.(.*).$" "\\1" _inc "${_name}")
    if(_inc MATCHES "(^|/)\\.\\.?(/|$)")
      list(APPEND _includes "${_file}|${_inc}|${_inc}|dots")
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" _root "${_inc}")
    if(_name MATCHES "^<" AND NOT (_inc MATCHES "/" AND _root IN_LIST _project_roots))
      if(_inc MATCHES "${_qt_gui_modules}")
        list(APPEND _includes "${_file}|${_inc}|${_inc}|angle")
      endif()
      continue()
    endif()
    set(_target "${_inc}")
    if(NOT _inc MATCHES "/")
      set(_target "${_dir}/${_inc}")
    endif()
    list(APPEND _includes "${_file}|${_inc}|${_target}|quoted")
  endforeach()
endforeach()

foreach(_include IN LISTS _includes)
  string(REPLACE "|" ";" _parts "${_include}")
  list(GET _parts 0 _file)
  list(GET _parts 1 _inc)
  list(GET _parts 2 _target)
  list(GET _parts 3 _form)
  # The file's place: platform, report engine, core (GUI-free or forms), other subsystem.
  set(_gui_free TRUE)
  if(_file MATCHES "/forms/" OR _file MATCHES "^src/(report|framework)/")
    set(_gui_free FALSE)
  endif()
  _txl_part("${_file}" _from)
  set(_why)
  if(_form STREQUAL "plain")
    set(_why "write an include as #include \"part/File.h\" or #include <...>, with nothing before the name (no macro, comment or line break), so the check can read it")
  elseif(_form STREQUAL "dots")
    set(_why "an include names its file without . or .. (a project include from src/, as \"part/File.h\")")
  elseif(_form STREQUAL "angle")
    if(_gui_free)
      set(_why "GUI-free code includes no module of Qt's GUI")
    endif()
  else()
    _txl_part("${_target}" _to)
    list(FIND _ranks "${_from}" _from_rank)
    list(FIND _ranks "${_to}" _to_rank)
    if(_file MATCHES "^src/(platform|report)/" AND (_inc MATCHES "(^|/)forms/" OR _inc MATCHES "^(framework|${_sub_alt})/"))
      set(_why "the platform layers and the report engine include no form and no subsystem")
    elseif(_file MATCHES "^src/platform/" AND _inc MATCHES "^(core|report|framework)/")
      set(_why "the platform stand-ins include nothing above them")
    elseif(_file MATCHES "^src/core/" AND _inc MATCHES "^(${_sub_alt}|shell)/")
      set(_why "the core knows no subsystem and not the application shell")
    elseif(_file MATCHES "^src/shell/forms/" AND _inc MATCHES "^(${_sub_alt})/")
      set(_why "the application shell's forms open the subsystems' forms through the catalogue, they include none")
    elseif(_gui_free AND (_inc MATCHES "(^|/)forms/" OR _inc MATCHES "^(report|framework)/"))
      set(_why "GUI-free code includes no form and no report engine")
    elseif(_from STREQUAL "statistics" AND NOT _to MATCHES "^(platform|core|report|framework|statistics)$"
           AND NOT _target MATCHES "${_statistics_readers}")
      set(_why "the statistics only read: they include no code that writes, only the named readers")
    elseif(_file MATCHES "${_ledger_files}" AND _target MATCHES "${_document_code}"
           AND NOT _target MATCHES "${_ledger_code}")
      set(_why "a ledger includes no subsystem that makes documents")
    elseif(_from_rank GREATER_EQUAL 0 AND _to_rank GREATER _from_rank)
      set(_why "${_from} stands below ${_to}: a part includes only what stands below it (${_rank_text})")
    endif()
  endif()
  if(_why)
    set(_entry "${_file} -> ${_inc}")
    if(_entry IN_LIST _known)
      list(APPEND _used "${_entry}")
    else()
      list(APPEND _faults "${_entry}: ${_why}")
    endif()
  endif()
endforeach()

foreach(_entry IN LISTS _known)
  if(NOT _entry IN_LIST _used)
    list(APPEND _faults "${_entry}: gone or no longer against a rule, remove it from the known includes in LayerCheck.cmake")
  endif()
endforeach()

if(_faults)
  list(JOIN _faults "\n  " _text)
  message(FATAL_ERROR "Includes against the allowed arrows:\n  ${_text}")
endif()
list(LENGTH _files _count)
message(STATUS "${_count} files follow the allowed arrows")
