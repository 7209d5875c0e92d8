# Includes follow the allowed arrows of docs/architecture.md ("Allowed arrows"). Included from the
# top-level CMakeLists it adds the CTest test "layers"; the test runs this file as a script
# (cmake -DSOURCE_DIR=... -P LayerCheck.cmake), which reads every #include "..." under src/.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_test(NAME layers COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -P ${CMAKE_CURRENT_LIST_FILE})
  return()
endif()
cmake_minimum_required(VERSION 3.25)

set(_subsystems documents masterdata sales purchasing stock repairs finance)
list(JOIN _subsystems "|" _sub_alt)

# Includes that break a rule and are known; each line is "file -> include". Remove a line as soon
# as its include is gone: a stale line fails the check as well.
set(_known)

set(_faults)
set(_used)
file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
foreach(_file IN LISTS _files)
  file(STRINGS ${SOURCE_DIR}/${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  # The file's place: platform, report engine, core (GUI-free or forms), other subsystem.
  set(_gui_free TRUE)
  if(_file MATCHES "/forms/" OR _file MATCHES "^src/platform/report/")
    set(_gui_free FALSE)
  endif()
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _inc "${_line}")
    set(_why)
    if(_file MATCHES "^src/platform/" AND (_inc MATCHES "(^|/)forms/" OR _inc MATCHES "^(${_sub_alt})/"))
      set(_why "the platform layers and the report engine include no form and no subsystem")
    elseif(_file MATCHES "^src/platform/[^/]+$" AND _inc MATCHES "^(core|platform/report)/")
      set(_why "the platform stand-ins include nothing above them")
    elseif(_file MATCHES "^src/core/" AND _inc MATCHES "^(${_sub_alt}|shell)/")
      set(_why "the core knows no subsystem and not the application shell")
    elseif(_file MATCHES "^src/shell/" AND _inc MATCHES "^(${_sub_alt})/")
      set(_why "the application shell opens the subsystems' forms through the catalogue, it includes none")
    elseif(_gui_free AND (_inc MATCHES "(^|/)forms/" OR _inc MATCHES "^platform/report/"))
      set(_why "GUI-free code includes no form and no report engine")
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
endforeach()

foreach(_entry IN LISTS _known)
  if(NOT _entry IN_LIST _used)
    list(APPEND _faults "${_entry}: no longer there, remove it from the known includes in LayerCheck.cmake")
  endif()
endforeach()

if(_faults)
  list(JOIN _faults "\n  " _text)
  message(FATAL_ERROR "Includes against the allowed arrows:\n  ${_text}")
endif()
list(LENGTH _files _count)
message(STATUS "${_count} files follow the allowed arrows")
