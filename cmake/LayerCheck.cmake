# Includes follow the allowed arrows of docs/architecture.md ("Allowed arrows"). Included from the
# top-level CMakeLists it adds the CTest test "layers"; the test runs this file as a script
# (cmake -DSOURCE_DIR=... -P LayerCheck.cmake), which reads every include under src/: the include
# directives of every source, whatever their spelling, and the <header> and <include> elements of
# every .ui (uic writes them as includes). A file of an ending it does not know is refused.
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

# A lower part names no form or flow of an upper part by its catalogue key either: what it opens,
# finds open or tests of an upper form is declared on that form's registration (docs/architecture.md,
# "How a lower part reaches up"). The check reads every registration (add<T>(...) on any receiver,
# add and addAction on a catalogue, the key a string literal) and refuses a string literal of a
# lower part that spells an upper part's key (in any case, as the catalogue ignores case), the
# literals read as the compiler reads them (joined, raw, escaped); comments are not read. Run with
# -DKEYS_FILE=<file> it writes the keys it read there (the wiring test compares them with the
# program's catalogue). Known spellings that name
# no form, each a file (every such literal in it) or "file -> key", with the reason; a line that
# no longer matches fails the check as well.
set(_known_names
  # the rights tree: each right's key is spelled like the form it guards
  "src/core/SchemaSeeds.cpp"
  # the caption areas name the master list whose column titles they keep
  "src/core/FieldCaptions.cpp"
  # each kind's descriptor names its entry, list and view forms (the wiring test holds them
  # registered and reached)
  "src/documents/DocumentKinds.cpp"
  # the sale's line dialog checks the right to see past prices, whose key is the price history's
  "src/sales/forms/xs_xz_frm.cpp -> lsjj_frm"
  # settings sections named after a form: the hidden clearing's code, the feedback addresses
  "src/core/DataClearing.h -> MainForm_frm"
  "src/core/Feedback.h -> zx_frm"
)
# The probes (LayerProbes.cmake) judge small trees of their own against a list of their own.
if(DEFINED KNOWN_NAMES)
  set(_known_names ${KNOWN_NAMES})
endif()

set(_used)
# Every file under src/, whatever its ending: a source is read for its includes, a .ui for the
# includes uic writes, and the files the build never compiles (the folders' notes, the build
# list) are passed over. A file of any other ending is refused until it is named here, so that
# no header escapes the check by an ending it does not read (.ipp, .tpp ...).
set(_source_endings h hh hpp hxx h++ c cc cpp cxx c++ inc inl ipp tpp tcc ixx cppm)
set(_never_compiled "(^|/)CMakeLists\\.txt$|\\.md$")
file(GLOB_RECURSE _all_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*)
set(_files)
set(_faults)
set(_ui_files)
# A symbolic link under src/ would let a file of one part be read, and included, as another
# part's (src/core/Posting.h naming sales/SalePosting.h): the check refuses every link, to a file
# or to a folder, rather than follow it.
file(GLOB_RECURSE _all_entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*)
if(IS_SYMLINK ${SOURCE_DIR}/src)
  list(APPEND _faults "src: a symbolic link: the sources lie in the tree itself")
endif()
foreach(_entry IN LISTS _all_entries)
  if(IS_SYMLINK ${SOURCE_DIR}/${_entry})
    list(APPEND _faults "${_entry}: a symbolic link: a file under src/ lies in its own folder, it names no other")
    list(REMOVE_ITEM _all_files "${_entry}")
  endif()
endforeach()
foreach(_file IN LISTS _all_files)
  set(_ending "")
  if(_file MATCHES "[^/.]\\.([^./]+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" _ending)
  endif()
  if(_file MATCHES "${_never_compiled}")
    continue()
  elseif(_ending STREQUAL "ui")
    list(APPEND _files "${_file}")
    list(APPEND _ui_files "${_file}")
  elseif(NOT _ending STREQUAL "" AND _ending IN_LIST _source_endings)
    list(APPEND _files "${_file}")
  else()
    list(APPEND _faults "${_file}: an ending the layer check does not read: name it in LayerCheck.cmake among the sources it reads or the files never compiled")
  endif()
endforeach()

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
# check cannot read (a macro, a comment or a line break before the name, an XML entity).
#
# A source is read as the compiler reads it before the directives: lines joined where they end
# in a backslash, "#" also written as its digraph "%:", blanks anywhere around it. A directive the
# plain form does not cover (a comment before or inside it, #import, #include_next) is refused
# rather than guessed at, and so is a comment that opens right after "#" (it may hide the
# directive's name on a later line). A line comment is passed over. A line ends where the compiler
# ends it: at a line feed, a carriage return with or without one, or a lone carriage return; a
# blank is any the compiler skips there (space, tab, form feed, vertical tab).
set(_includes)
string(ASCII 12 _ff)
string(ASCII 11 _vt)
set(_blank "[ \t${_ff}${_vt}]")
set(_comment "/\\*([^*]|\\*+[^*/])*\\*+/")
# What the form names below read of a source, as the compiler reads it: its tokens, left to right,
# are a run of string literals the compiler joins into one (blanks and comments between them), a
# character literal, a number with a digit separator (1'000, whose quote opens no character
# literal), or a comment (passed over). A literal may carry an encoding prefix (u8, u, U, L); a
# raw string (R"x(...)x") is first rewritten as the plain literal it stands for, as its text may
# hold quotes and comment marks. Escapes are read for what they spell (\x5f, \137, \u005f, \N{LOW
# LINE} are "_").
set(_literal "[uUL]?8?\"([^\"\\\\\n]|\\\\.)*\"")
set(_between "([ \t\n${_ff}${_vt}]|${_comment}|//[^\n]*)")
set(_number "[0-9][0-9A-Za-z_.]*'[0-9A-Za-z_.']*")
set(_char "[uUL]?8?'([^'\\\\\n]|\\\\.)*'")
set(_token "${_literal}(${_between}*${_literal})*|${_char}|${_number}|//[^\n]*|${_comment}")
set(_raw_start "[uUL]?8?R\"[^ ()\\\\\t\n${_ff}${_vt}\"]*\\(")
# A registration of the form catalogue, read from the source with its literals made plain (each
# run of literals one "key", or "?" where it spells no key) and no comment: add<T>(...) on any
# receiver, add(...) and addAction(...) on a catalogue (a name the file declares as a FormCatalog,
# or "catalog"); its key is the first argument, a literal, plain or in QStringLiteral(...).
set(_registration_head "-?[.>][ \t\n]*(template[ \t\n]+)?add[ \t\n]*<[^{}()\"]*>[ \t\n]*\\(|[^A-Za-z0-9_](@NAMES@)[ \t\n]*-?[.>][ \t\n]*add(Action)?[ \t\n]*\\(")
set(_registration "(${_registration_head})[ \t\n]*(QStringLiteral[ \t\n]*\\([ \t\n]*)?\"[A-Za-z_][A-Za-z0-9_]*\"")
set(_catalog_name "(^|[^A-Za-z0-9_])FormCatalog([ \t\n&*]|const)*[A-Za-z_][A-Za-z0-9_]*")

# The text a literal (without its prefix and quotes) stands for, as far as a form key goes: each
# escape read as the compiler reads it, a character that cannot be in a key as "?".
function(_txl_key_char code out)
  if((code GREATER_EQUAL 48 AND code LESS_EQUAL 57) OR (code GREATER_EQUAL 65 AND code LESS_EQUAL 90)
     OR code EQUAL 95 OR (code GREATER_EQUAL 97 AND code LESS_EQUAL 122))
    string(ASCII ${code} _c)
  else()
    set(_c "?")
  endif()
  set(${out} "${_c}" PARENT_SCOPE)
endfunction()
function(_txl_hex_code digits out)
  string(REGEX REPLACE "^0+" "" digits "${digits}")
  string(LENGTH "${digits}" _n)
  if(_n EQUAL 0)
    set(_code 0)
  elseif(_n GREATER 6)
    set(_code -1)
  else()
    math(EXPR _code "0x${digits}")
  endif()
  set(${out} ${_code} PARENT_SCOPE)
endfunction()
function(_txl_unescape text out)
  set(_done "")
  while(text MATCHES "^([^\\\\]*)\\\\(.*)$")
    string(APPEND _done "${CMAKE_MATCH_1}")
    set(_rest "${CMAKE_MATCH_2}")
    set(_code -1)
    set(_hex "[0-9A-Fa-f]")
    if(_rest MATCHES "^(x\\{${_hex}+\\}|x${_hex}+|u\\{${_hex}+\\}|u${_hex}${_hex}${_hex}${_hex}|U${_hex}${_hex}${_hex}${_hex}${_hex}${_hex}${_hex}${_hex})(.*)$")
      set(_rest "${CMAKE_MATCH_2}")
      string(REGEX REPLACE "[xuU{}]" "" _digits "${CMAKE_MATCH_1}")
      _txl_hex_code("${_digits}" _code)
    elseif(_rest MATCHES "^(o\\{[0-7]+\\}|[0-7][0-7]?[0-7]?)(.*)$")
      set(_rest "${CMAKE_MATCH_2}")
      string(REGEX REPLACE "[o{}]" "" _digits "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "^0+" "" _digits "${_digits}")
      string(LENGTH "${_digits}" _n)
      set(_code 0)
      if(_n GREATER 8)
        set(_code -1)
      elseif(_n GREATER 0)
        string(REGEX MATCHALL "." _digits "${_digits}")
        foreach(_d IN LISTS _digits)
          math(EXPR _code "${_code} * 8 + ${_d}")
        endforeach()
      endif()
    elseif(_rest MATCHES "^N\\{([^}]*)\\}(.*)$")
      set(_rest "${CMAKE_MATCH_2}")
      string(TOUPPER "${CMAKE_MATCH_1}" _name)
      set(_digit_names ZERO ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE)
      if(_name STREQUAL "LOW LINE")
        set(_code 95)
      elseif(_name MATCHES "^LATIN (SMALL|CAPITAL) LETTER ([A-Z])$")
        set(_letter "${CMAKE_MATCH_2}")
        if(CMAKE_MATCH_1 STREQUAL "SMALL")
          string(TOLOWER "${_letter}" _letter)
        endif()
        string(HEX "${_letter}" _hex)
        math(EXPR _code "0x${_hex}")
      elseif(_name MATCHES "^DIGIT ([A-Z]+)$")
        list(FIND _digit_names "${CMAKE_MATCH_1}" _d)
        if(_d GREATER_EQUAL 0)
          math(EXPR _code "48 + ${_d}")
        endif()
      endif()
    elseif(_rest MATCHES "^.(.*)$")
      set(_rest "${CMAKE_MATCH_1}")   # a simple escape (\n, \", \\ ...): no character of a key
    endif()
    _txl_key_char(${_code} _c)
    string(APPEND _done "${_c}")
    set(text "${_rest}")
  endwhile()
  set(${out} "${_done}${text}" PARENT_SCOPE)
endfunction()
# What a run of literals joined by the compiler spells (its literals joined, escapes read).
function(_txl_spelled run out)
  if(run MATCHES "^\"([^\"\\\\]*)\"$")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCHALL "${_literal}|${_comment}|//[^\n]*" _parts "${run}")
  set(_spelled "")
  foreach(_part IN LISTS _parts)
    if(_part MATCHES "^[uUL]?8?\"(.*)\"$")
      _txl_unescape("${CMAKE_MATCH_1}" _text)
      string(APPEND _spelled "${_text}")
    endif()
  endforeach()
  set(${out} "${_spelled}" PARENT_SCOPE)
endfunction()
# The text split where the pattern matches: the pieces between the matches, one more than the
# matches (the text holds no list separator).
function(_txl_between pattern text out)
  string(ASCII 1 _mark)
  string(REPLACE "${_mark}" " " text "${text}")
  string(REGEX REPLACE "${pattern}" "${_mark}" text "${text}")
  string(REPLACE "${_mark}" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
# The source with each raw string rewritten as the plain literal it stands for.
function(_txl_plain_raw_strings text out)
  set(_done "")
  while(TRUE)
    # The tokens before the first raw string are read right; its own text is not.
    string(REGEX MATCHALL "${_raw_start}|${_token}" _toks "${text}")
    set(_k -1)
    set(_i 0)
    foreach(_tok IN LISTS _toks)
      if(_tok MATCHES "^${_raw_start}$")
        set(_k ${_i})
        break()
      endif()
      math(EXPR _i "${_i} + 1")
    endforeach()
    if(_k LESS 0)
      break()
    endif()
    _txl_between("${_raw_start}|${_token}" "${text}" _gaps)
    set(_before "")
    foreach(_i RANGE ${_k})
      list(GET _gaps ${_i} _gap)
      string(APPEND _before "${_gap}")
      if(_i LESS _k)
        list(GET _toks ${_i} _tok)
        string(APPEND _before "${_tok}")
      endif()
    endforeach()
    list(GET _toks ${_k} _start)
    string(LENGTH "${_before}${_start}" _at)
    string(SUBSTRING "${text}" ${_at} -1 text)
    string(REGEX REPLACE "^[uUL]?8?R\"(.*)\\($" "\\1" _delimiter "${_start}")
    string(FIND "${text}" ")${_delimiter}\"" _end)
    if(_end LESS 0)   # not closed: the rest of the file is its text
      string(LENGTH "${text}" _end)
      set(_after "")
    else()
      string(LENGTH ")${_delimiter}\"" _n)
      math(EXPR _from "${_end} + ${_n}")
      string(SUBSTRING "${text}" ${_from} -1 _after)
    endif()
    string(SUBSTRING "${text}" 0 ${_end} _raw)
    string(REPLACE "\\" "\\\\" _raw "${_raw}")
    string(REPLACE "\"" "\\\"" _raw "${_raw}")
    string(REPLACE "\n" "\\n" _raw "${_raw}")
    string(APPEND _done "${_before}\"${_raw}\"")
    set(text "${_after}")
  endwhile()
  set(${out} "${_done}${text}" PARENT_SCOPE)
endfunction()
set(_registered)
set(_literals)
set(_readable "^${_blank}*(#|%:)${_blank}*include${_blank}*[\"<]")
set(_hidden "(#|%:)(${_blank}|${_comment})*(include|import)|(#|%:)${_blank}*/\\*")
# The elements of a .ui that uic writes as includes: a custom widget's <header> (beside the form
# unless its location is "global") and an <include> of <includes> (in angle brackets unless its
# location is "local"). uic reads element names in any case. An empty element names nothing
# (a form's resource file is an empty <include location="...qrc"/>).
set(_ui_tags "[Ii][Nn][Cc][Ll][Uu][Dd][Ee]|[Hh][Ee][Aa][Dd][Ee][Rr]")
foreach(_file IN LISTS _files)
  get_filename_component(_dir ${_file} DIRECTORY)
  string(REGEX REPLACE "^src/?" "" _dir "${_dir}")
  file(READ ${SOURCE_DIR}/${_file} _text)
  # No list separator or bracket in what is read: each found line or element stays one item.
  string(REPLACE ";" "," _text "${_text}")
  string(REPLACE "[" "(" _text "${_text}")
  string(REPLACE "]" ")" _text "${_text}")
  set(_names)
  if(_file IN_LIST _ui_files)
    string(REGEX MATCHALL "<(${_ui_tags})([ \t\r\n][^>]*)?>[^<]*(<[^<>]*)?" _elements "${_text}")
    foreach(_element IN LISTS _elements)
      if(_element MATCHES "^<[^>]*/>")
        continue()
      elseif(NOT _element MATCHES "^<(${_ui_tags})([ \t\r\n][^>]*)?>([^<&]*)</(${_ui_tags})[ \t\r\n]*$")
        list(APPEND _includes "${_file}|<include>|<include>|plain")
        continue()
      endif()
      string(STRIP "${CMAKE_MATCH_3}" _inc)
      string(TOLOWER "${CMAKE_MATCH_1}" _tag)
      set(_attributes "${CMAKE_MATCH_2}")
      if(_inc STREQUAL "")
        continue()
      endif()
      set(_global FALSE)
      if(_tag STREQUAL "include")
        set(_global TRUE)
      endif()
      if(_attributes MATCHES "location[ \t\r\n]*=[ \t\r\n]*[\"']([^\"']*)[\"']")
        if(CMAKE_MATCH_1 STREQUAL "global")
          set(_global TRUE)
        elseif(CMAKE_MATCH_1 STREQUAL "local")
          set(_global FALSE)
        endif()
      endif()
      if(_global)
        list(APPEND _names "<${_inc}>")
      else()
        list(APPEND _names "\"${_inc}\"")
      endif()
    endforeach()
  else()
    string(REPLACE "\r\n" "\n" _text "${_text}")
    string(REPLACE "\r" "\n" _text "${_text}")
    # A backslash ends in a splice even with blanks before the line end (the compiler warns).
    string(REGEX REPLACE "\\\\${_blank}*\n" "" _text "${_text}")
    # The literals and the registrations, read as the compiler reads them. A file that may
    # register a form is read again with each literal made plain and no comment (_plain).
    set(_code "${_text}")
    if(_code MATCHES "R\"")
      _txl_plain_raw_strings("${_code}" _code)
    endif()
    string(REGEX MATCHALL "${_token}" _tokens "${_code}")
    set(_registers FALSE)
    if(_code MATCHES "add[ \t\n]*<|FormCatalog|catalog")
      set(_registers TRUE)
      _txl_between("${_token}" "${_code}" _gaps)
      set(_plain "")
      set(_i 0)
    endif()
    set(_file_literals)
    foreach(_tok IN LISTS _tokens)
      set(_put " ")
      if(_tok MATCHES "^\"([A-Za-z_][A-Za-z0-9_]*)\"$")
        set(_spelled "${CMAKE_MATCH_1}")
      elseif(_tok MATCHES "^\"[^\"\\\\]*\"$")
        set(_spelled "?")
      elseif(_tok MATCHES "^[uUL]?8?\"")
        _txl_spelled("${_tok}" _spelled)
      elseif(NOT _tok MATCHES "^/")
        set(_spelled "")
        set(_put "0")   # a character literal, a number
      else()
        set(_spelled "")   # a comment
      endif()
      if(_spelled MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        list(APPEND _file_literals "${_spelled}")
        set(_put "\"${_spelled}\"")
      elseif(NOT _spelled STREQUAL "")
        set(_put "\"?\"")
      endif()
      if(_registers)
        list(GET _gaps ${_i} _gap)
        string(APPEND _plain "${_gap}${_put}")
        math(EXPR _i "${_i} + 1")
      endif()
    endforeach()
    if(_registers)
      list(GET _gaps ${_i} _gap)
      string(APPEND _plain "${_gap}")
      set(_receivers catalog)
      string(REGEX MATCHALL "${_catalog_name}" _declared "${_plain}")
      foreach(_decl IN LISTS _declared)
        string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*$" _receiver "${_decl}")
        list(APPEND _receivers "${_receiver}")
      endforeach()
      list(REMOVE_DUPLICATES _receivers)
      list(JOIN _receivers "|" _receivers)
      string(REPLACE "@NAMES@" "${_receivers}" _head "${_registration_head}")
      string(REPLACE "@NAMES@" "${_receivers}" _with_key "${_registration}")
      string(REGEX MATCHALL "${_with_key}|${_head}" _found "${_plain}")
      foreach(_registration_text IN LISTS _found)
        if(_registration_text MATCHES "\"([A-Za-z_][A-Za-z0-9_]*)\"$")
          string(TOLOWER "${CMAKE_MATCH_1}" _key)
          _txl_part("${_file}" _part)
          list(APPEND _registered "${_key}|${_part}")
        else()
          list(APPEND _faults "${_file}: a registration of the form catalogue whose key is not written as a string literal (catalog.add<T>(QStringLiteral(\"key\"))), so the check cannot read it")
        endif()
      endforeach()
    endif()
    if(_file_literals)
      list(REMOVE_DUPLICATES _file_literals)
      foreach(_literal IN LISTS _file_literals)
        list(APPEND _literals "${_file}|${_literal}")
      endforeach()
    endif()
    string(REGEX MATCHALL "\n[^\n]*(#|%:)[^\n]*" _lines "\n${_text}")
    foreach(_line IN LISTS _lines)
      string(SUBSTRING "${_line}" 1 -1 _line)
      if(_line MATCHES "${_readable}")
        string(REGEX REPLACE "${_readable}" "" _rest "${_line}")
        string(REGEX MATCH "^[^\">]*" _inc "${_rest}")
        if(_line MATCHES "include${_blank}*<")
          list(APPEND _names "<${_inc}>")
        else()
          list(APPEND _names "\"${_inc}\"")
        endif()
      elseif(_line MATCHES "^${_blank}*//" AND NOT _line MATCHES "\\*/")
        continue()
      elseif(_line MATCHES "${_hidden}")
        list(APPEND _includes "${_file}|#include|#include|plain")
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
    set(_why "write an include plainly, as #include \"part/File.h\" or #include <...> (in a .ui: <include>part/File.h</include>), with no macro, comment, line break, #import or XML entity in or before it, so the check can read it")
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
    if(_target MATCHES "${_never_compiled}")
      set(_why "a file the layer check takes as never compiled (it reads no include in it) is included by none")
    elseif(_file MATCHES "^src/(platform|report)/" AND (_inc MATCHES "(^|/)forms/" OR _inc MATCHES "^(framework|${_sub_alt})/"))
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

# The form names: each registered key by the part that registers it, then every literal of a
# lower part that spells one.
foreach(_entry IN LISTS _registered)
  string(REPLACE "|" ";" _parts "${_entry}")
  list(GET _parts 0 _key)
  list(GET _parts 1 _part)
  set(_key_part_${_key} "${_part}")
endforeach()
set(_used_names)
foreach(_entry IN LISTS _literals)
  string(REPLACE "|" ";" _parts "${_entry}")
  list(GET _parts 0 _file)
  list(GET _parts 1 _literal)
  string(TOLOWER "${_literal}" _key)
  if(NOT DEFINED _key_part_${_key})
    continue()
  endif()
  set(_to "${_key_part_${_key}}")
  _txl_part("${_file}" _from)
  list(FIND _ranks "${_from}" _from_rank)
  list(FIND _ranks "${_to}" _to_rank)
  if(_from_rank LESS 0 OR NOT _to_rank GREATER _from_rank)
    continue()
  endif()
  if("${_file} -> ${_literal}" IN_LIST _known_names)
    list(APPEND _used_names "${_file} -> ${_literal}")
  elseif(_file IN_LIST _known_names)
    list(APPEND _used_names "${_file}")
  else()
    list(APPEND _faults "${_file} -> \"${_literal}\": a form or flow key of ${_to}, which stands above ${_from}: a lower part names no upper form by key, it reads what that form declares on its registration")
  endif()
endforeach()
foreach(_entry IN LISTS _known_names)
  if(NOT _entry IN_LIST _used_names)
    list(APPEND _faults "${_entry}: names no upper form now, remove it from the known names in LayerCheck.cmake")
  endif()
endforeach()

foreach(_entry IN LISTS _known)
  if(NOT _entry IN_LIST _used)
    list(APPEND _faults "${_entry}: gone or no longer against a rule, remove it from the known includes in LayerCheck.cmake")
  endif()
endforeach()

# The keys read, one a line, for the wiring test (tst_kindwiring), which holds them equal to the
# program's catalogue both ways: a registration this check cannot see fails there.
if(DEFINED KEYS_FILE)
  set(_keys_read)
  foreach(_entry IN LISTS _registered)
    string(REGEX REPLACE "[|].*" "" _key "${_entry}")
    list(APPEND _keys_read "${_key}")
  endforeach()
  list(SORT _keys_read)
  list(JOIN _keys_read "\n" _keys_text)
  file(WRITE ${KEYS_FILE} "${_keys_text}\n")
endif()

if(_faults)
  list(JOIN _faults "\n  " _text)
  message(FATAL_ERROR "Includes against the allowed arrows:\n  ${_text}")
endif()
list(LENGTH _files _count)
list(LENGTH _registered _keys)
message(STATUS "${_count} files follow the allowed arrows, and no lower part names one of the ${_keys} keys of the form catalogue")
