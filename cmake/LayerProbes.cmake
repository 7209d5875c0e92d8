# Shows that the layer check refuses what it is there to refuse. Included from the top-level
# CMakeLists it adds the CTest test "layers_probes"; the test runs this file as a script, which
# writes small source trees into WORK_DIR, runs LayerCheck.cmake on each and requires the verdict.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_test(NAME layers_probes COMMAND ${CMAKE_COMMAND} -DCHECK=${CMAKE_CURRENT_LIST_DIR}/LayerCheck.cmake
    -DWORK_DIR=${CMAKE_BINARY_DIR}/layer-probes -P ${CMAKE_CURRENT_LIST_FILE})
  return()
endif()
cmake_minimum_required(VERSION 3.25)

# Runs the check on the tree WORK_DIR/<name>: "pass", or a refusal whose output matches every
# expected pattern. The check's known form names are the probe's own (_probe_known, none unless set).
function(_judge name)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR}/${name} "-DKNOWN_NAMES=${_probe_known}" -P ${CHECK}
    RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(ARGN STREQUAL "pass")
    if(NOT _status EQUAL 0)
      message(SEND_ERROR "probe ${name}: refused, but it follows the arrows:\n${_out}")
    endif()
    return()
  endif()
  foreach(_expected IN LISTS ARGN)
    if(_status EQUAL 0 OR NOT _out MATCHES "${_expected}")
      message(SEND_ERROR "probe ${name}: expected a refusal matching \"${_expected}\", got:\n${_out}")
    endif()
  endforeach()
endfunction()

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
  _judge(${name} "${expected}")
endfunction()

# A tree written as it stands: _tree(name path text path text ...). A text with ";" or brackets
# is written apart, with file(WRITE) after the tree.
function(_tree name)
  set(_root ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${_root})
  set(_args "${ARGN}")
  while(_args)
    list(POP_FRONT _args _path _text)
    file(WRITE ${_root}/${_path} "${_text}")
  endwhile()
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
# The <include> elements of a .ui (uic writes them into the form's ui_ header), in either location,
# any case and over lines; one named through an XML entity or a CDATA section is refused unread.
# An empty element (a resource file) and a non-GUI Qt header pass.
_tree(ui_include
  src/framework/Grid.ui "<ui><includes>\n <include location=\"local\">sales/forms/SaleForm.h</include>\n</includes></ui>\n"
  src/report/View.ui "<ui><includes><include>sales/SalePosting.h</include></includes></ui>\n"
  src/shell/forms/Main.ui "<ui><includes><INCLUDE\n   location='global'>\n  stock/forms/StockForm.h\n</INCLUDE></includes></ui>\n"
  src/masterdata/forms/Plain.ui "<ui><includes><include location=\"local\">core/Money.h</include></includes></ui>\n")
file(WRITE ${WORK_DIR}/ui_include/src/stock/forms/Entity.ui
  "<ui><includes><include location=\"local\">s&#97;les/forms/SaleForm.h</include></includes></ui>\n")
file(WRITE ${WORK_DIR}/ui_include/src/stock/forms/Section.ui
  "<ui><includes><include location=\"local\"><![CDATA[sales/forms/SaleForm.h]]></include></includes></ui>\n")
_judge(ui_include
  "src/framework/Grid.ui -> sales/forms/SaleForm.h: framework stands below sales"
  "src/report/View.ui -> sales/SalePosting.h: the platform layers and the report engine include no form"
  "src/shell/forms/Main.ui -> stock/forms/StockForm.h: the application shell's forms"
  "src/stock/forms/Entity.ui -> <include>: write an include plainly"
  "src/stock/forms/Section.ui -> <include>: write an include plainly")
_tree(ui_include_allowed
  src/sales/forms/SaleForm.ui "<ui><includes><include location=\"local\">framework/DataGrid.h</include><include>QtCore/QDate</include></includes>\n<resources><include location=\"../../res.qrc\"/></resources></ui>\n")
_judge(ui_include_allowed pass)

# Every file under src/ is read whatever its ending, or refused: a header ending in .ipp (or in
# capitals) is read, an unknown ending or none is refused, a note (.md) is not read and is included
# by no source.
_tree(endings
  src/sales/SaleRows.ipp "#include \"purchasing/PurchasePosting.h\"\n"
  src/sales/SaleTotals.HPP "#include \"purchasing/PurchasePosting.h\"\n"
  src/core/Money.xyz "int money = 0\n"
  src/core/Oddity ""
  src/core/README.md "The core: #include \"sales/SalePosting.h\" is refused here.\n"
  src/core/Money.cpp "#include \"core/README.md\"\n")
_judge(endings
  "src/core/Money.cpp -> core/README.md: a file the layer check takes as never compiled"
  "src/core/Money.xyz: an ending the layer check does not read"
  "src/core/Oddity: an ending the layer check does not read"
  "src/sales/SaleRows.ipp -> purchasing/PurchasePosting.h: sales stands below purchasing"
  "src/sales/SaleTotals.HPP -> purchasing/PurchasePosting.h: sales stands below purchasing")

# Every spelling of the directive the compiler takes: the digraph "%:", blanks around "#" (a form
# feed or a vertical tab as well as a space or a tab), a line broken by a backslash (even inside
# the word, with blanks after it), a line ended by a lone carriage return (so that an include
# follows a line comment on what an editor shows as one line). A directive with a comment before
# or inside it, #import and #include_next are refused unread.
string(ASCII 12 _ff)
string(ASCII 11 _vt)
_tree(directive_spellings
  src/core/A.cpp "%:include \"sales/SalePosting.h\"\n"
  src/core/B.cpp "%: include <sales/SalePosting.h>\n"
  src/core/C.cpp "  #  include \"sales/SalePosting.h\"\n"
  src/core/D.cpp "#\tinclude \"sales/SalePosting.h\"\n"
  src/core/E.cpp "#\\\ninclude \"sales/SalePosting.h\"\n"
  src/core/F.cpp "#inc\\\r\nlude \"sales/SalePosting.h\"\n"
  src/core/G.cpp "/**/ #include \"sales/SalePosting.h\"\n"
  src/core/H.cpp "#/*\n*/include \"sales/SalePosting.h\"\n"
  src/core/I.cpp "/* a comment\n   over lines */ %:include \"sales/SalePosting.h\"\n"
  src/core/J.cpp "#import \"sales/SalePosting.h\"\n"
  src/core/K.cpp "#include_next <sales/SalePosting.h>\n"
  src/core/L.cpp "// the old total\r#include \"sales/SalePosting.h\"\n"
  src/core/M.cpp "#${_ff}include \"sales/SalePosting.h\"\n"
  src/core/N.cpp "${_vt}#include${_vt}<sales/SalePosting.h>\r\n"
  src/core/O.cpp "#\\ \t\ninclude \"sales/SalePosting.h\"\n"
  src/core/P.cpp "#${_ff}/* a comment */ include \"sales/SalePosting.h\"\n")
_judge(directive_spellings
  "src/core/A.cpp -> sales/SalePosting.h: the core knows no subsystem"
  "src/core/B.cpp -> sales/SalePosting.h: the core knows no subsystem"
  "src/core/C.cpp -> sales/SalePosting.h: the core knows no subsystem"
  "src/core/D.cpp -> sales/SalePosting.h: the core knows no subsystem"
  "src/core/E.cpp -> sales/SalePosting.h: the core knows no subsystem"
  "src/core/F.cpp -> sales/SalePosting.h: the core knows no subsystem"
  "src/core/G.cpp -> #include: write an include plainly"
  "src/core/H.cpp -> #include: write an include plainly"
  "src/core/I.cpp -> #include: write an include plainly"
  "src/core/J.cpp -> #include: write an include plainly"
  "src/core/K.cpp -> #include: write an include plainly"
  "src/core/L.cpp -> sales/SalePosting.h: the core knows no subsystem"
  "src/core/M.cpp -> sales/SalePosting.h: the core knows no subsystem"
  "src/core/N.cpp -> sales/SalePosting.h: the core knows no subsystem"
  "src/core/O.cpp -> sales/SalePosting.h: the core knows no subsystem"
  "src/core/P.cpp -> #include: write an include plainly")
# Other directives and a commented-out include pass.
_tree(directive_spellings_allowed
  src/core/Money.h "#pragma once\n// #include \"sales/SalePosting.h\" once the sale totals move here\n%:include \"core/Sql.h\"\n#define TXL_MONEY 1\n#if TXL_MONEY\n#endif\n")
_judge(directive_spellings_allowed pass)

# A file under src/ that is a symbolic link, to a header of another part or to a folder, is
# refused: through it a lower part would include an upper part's header by a name of its own.
_tree(symlinks
  src/sales/SalePosting.h "#pragma once\n"
  src/core/Money.cpp "#include \"core/Posting.h\"\n#include \"core/sales/SalePosting.h\"\n")
file(CREATE_LINK ../sales/SalePosting.h ${WORK_DIR}/symlinks/src/core/Posting.h SYMBOLIC)
file(CREATE_LINK ../sales ${WORK_DIR}/symlinks/src/core/sales SYMBOLIC)
_judge(symlinks
  "src/core/Posting.h: a symbolic link"
  "src/core/sales: a symbolic link")

# A form's key in a string literal of a part below the one that registers it is refused, in any
# case, whatever literal holds it, after a character literal holding a quote or a literal holding
# "//"; a registration whose key is not a literal is refused unread. A known spelling passes; a
# known one that matches nothing fails.
_tree(form_names
  src/sales/forms/SalesForms.cpp "void registerSalesForms(FormCatalog& catalog)\n{\n    catalog.add<Txs_xs_frm>(QStringLiteral(\"xs_xs_frm\"))\n        .declare(PartyPick{})\n    catalog.addAction(QStringLiteral(\"clear_sales\"), run)\n    catalog.add(key, make)\n}\n"
  src/masterdata/forms/gscc_jiben_frm.cpp "if (FormRegistry::isOpen(QStringLiteral(\"xs_xs_frm\")))\n"
  src/framework/PartyDocList.cpp "const char* c = \"http://x\", *d = \"XS_XS_FRM\"\n"
  src/core/Quote.cpp "if (c == '\"') FormCatalog::open(u\"xs_xs_frm\")\n"
  src/core/Clearing.cpp "run(QLatin1String(\"clear_sales\"))\n"
  src/core/Rights.cpp "{1, QStringLiteral(\"xs_xs_frm\")}\n")
set(_probe_known "src/core/Rights.cpp" "src/core/Gone.cpp -> xs_xs_frm")
_judge(form_names
  "src/core/Clearing.cpp -> \"clear_sales\": a form or flow key of sales, which stands above core"
  "src/core/Gone.cpp -> xs_xs_frm: names no upper form now"
  "src/core/Quote.cpp -> \"xs_xs_frm\": a form or flow key of sales"
  "src/framework/PartyDocList.cpp -> \"XS_XS_FRM\": a form or flow key of sales"
  "src/masterdata/forms/gscc_jiben_frm.cpp -> \"xs_xs_frm\": a form or flow key of sales, which stands above masterdata"
  "src/sales/forms/SalesForms.cpp: a registration of the form catalogue whose key is not written as a string literal")
set(_probe_known)
# The key in its own part and above it, in a comment below it, or inside a longer literal passes.
_tree(form_names_allowed
  src/sales/forms/SalesForms.cpp "void registerSalesForms(FormCatalog& catalog)\n{\n    catalog.add<Txs_xs_frm>(\n        QStringLiteral(\"xs_xs_frm\"))\n}\n"
  src/sales/forms/xs_ck_frm.cpp "FormCatalog::open(QStringLiteral(\"xs_xs_frm\"))\n"
  src/purchasing/Order.cpp "return QStringLiteral(\"xs_xs_frm\")\n"
  src/masterdata/forms/gscc_jiben_frm.cpp "// once opened \"xs_xs_frm\"\n/* nor \"xs_xs_frm\" */ layout(QStringLiteral(\"xs_xs_frm_sp\"))\n")
_judge(form_names_allowed pass)

# Every registration is read, on any receiver: add<T>(...) whatever the catalogue is called, add
# and addAction on a name the file declares as a FormCatalog (a reference or a pointer); and every
# spelling the compiler reads as the key: literals it joins (over blanks, comments and lines), a
# raw string, escapes (hexadecimal, octal, universal, named), a prefix, a literal after a number
# with a digit separator (whose quote opens no character literal). A literal below that spells a
# key so is refused, and so is a registration on any receiver whose key is not a literal.
_tree(form_names_spellings
  src/sales/forms/SalesForms.cpp "void registerSalesForms(FormCatalog& catalog)\n{\n    catalog.add<Txs_xs_frm>(QStringLiteral(\"xs_xs_frm\"))\n}\n"
  src/sales/forms/MoreForms.cpp "void registerMoreForms(FormCatalog &forms, FormCatalog* more)\n{\n    forms.add<Txs_new_frm>(QStringLiteral(\"xs_new_frm\"))\n    forms.add(QStringLiteral(\"xs_made_frm\"), make)\n    more->addAction(QStringLiteral(\"clear_new\"), run)\n    more -> add<Txs_adj_frm>(QStringLiteral(\"xs_\" /* joined */ \"adj_frm\"))\n    forms . template add<Txs_raw_frm>(u8R\"k(xs_raw_frm)k\")\n    forms.add<Txs_esc_frm>(u\"xs\\x5f\\145sc_frm\")\n    forms.add<Txs_var_frm>(kVarForm)\n}\n"
  src/core/Names.cpp "open(QStringLiteral(\"xs_new_frm\"))\nopen(QStringLiteral(\"xs_made_frm\"))\nrun(\"clear_new\")\nopen(\"xs_adj_frm\")\nopen(\"xs_raw_frm\")\nopen(\"xs_esc_frm\")\n"
  src/core/Joined.cpp "open(QStringLiteral(\"xs_\" \"xs_frm\"))\n"
  src/core/JoinedOverLines.cpp "open(QStringLiteral(\"xs_\" // the sale\n    /* its entry */ \"xs\" \"_frm\"))\n"
  src/core/Raw.cpp "open(QStringLiteral(R\"(xs_xs_frm)\"))\n"
  src/core/RawDelimited.cpp "open(LR\"key(xs_xs_frm)key\")\n"
  src/core/RawQuote.cpp "f(R\"(\")\", \"xs_xs_frm\")\n"
  src/core/Hex.cpp "open(QStringLiteral(\"xs\\x5fxs_frm\"))\n"
  src/core/Octal.cpp "open(\"xs\\137xs_frm\")\n"
  src/core/Universal.cpp "open(u\"\\u0078s_xs_frm\")\n"
  src/core/Named.cpp "open(U\"xs\\N{LOW LINE}xs\\N{LOW LINE}frm\")\n"
  src/core/Separator.cpp "int n = 1'000, open(QStringLiteral(\"xs_xs_frm\")), int m = 2'000\n")
_judge(form_names_spellings
  "src/core/Names.cpp -> \"xs_new_frm\": a form or flow key of sales"
  "src/core/Names.cpp -> \"xs_made_frm\": a form or flow key of sales"
  "src/core/Names.cpp -> \"clear_new\": a form or flow key of sales"
  "src/core/Names.cpp -> \"xs_adj_frm\": a form or flow key of sales"
  "src/core/Names.cpp -> \"xs_raw_frm\": a form or flow key of sales"
  "src/core/Names.cpp -> \"xs_esc_frm\": a form or flow key of sales"
  "src/core/Joined.cpp -> \"xs_xs_frm\": a form or flow key of sales"
  "src/core/JoinedOverLines.cpp -> \"xs_xs_frm\": a form or flow key of sales"
  "src/core/Raw.cpp -> \"xs_xs_frm\": a form or flow key of sales"
  "src/core/RawDelimited.cpp -> \"xs_xs_frm\": a form or flow key of sales"
  "src/core/RawQuote.cpp -> \"xs_xs_frm\": a form or flow key of sales"
  "src/core/Hex.cpp -> \"xs_xs_frm\": a form or flow key of sales"
  "src/core/Octal.cpp -> \"xs_xs_frm\": a form or flow key of sales"
  "src/core/Universal.cpp -> \"xs_xs_frm\": a form or flow key of sales"
  "src/core/Named.cpp -> \"xs_xs_frm\": a form or flow key of sales"
  "src/core/Separator.cpp -> \"xs_xs_frm\": a form or flow key of sales"
  "src/sales/forms/MoreForms.cpp: a registration of the form catalogue whose key is not written as a string literal")
# What is no registration and no key passes: addAction on a receiver that is no catalogue (a menu),
# a registration's text inside a literal or a comment, a key joined into a longer literal or
# spelled with another character by an escape, numbers with digit separators and character
# literals around a key in its own part.
_tree(form_names_spellings_allowed
  src/sales/forms/SalesForms.cpp "void registerSalesForms(FormCatalog& catalog)\n{\n    catalog.add<Txs_xs_frm>(QStringLiteral(\"xs_xs_frm\"))\n}\n"
  src/sales/forms/Menu.cpp "void fill(QMenu& menu)\n{\n    menu.addAction(QStringLiteral(\"print_all\"))\n    const char* note = \"catalog.add<T>(\\\"xs_str_frm\\\")\"\n    // catalog.add<T>(QStringLiteral(\"xs_note_frm\"))\n    int n = 1'000'000, char q = '\\'', FormCatalog::open(QStringLiteral(\"xs_xs_frm\")), char c = '\"'\n}\n"
  src/core/Names.cpp "print(QStringLiteral(\"print_all\"))\nopen(\"xs_str_frm\")\nopen(\"xs_note_frm\")\n"
  src/masterdata/forms/Layout.cpp "layout(QStringLiteral(\"xs_xs_frm\" \"_sp\"))\nlayout(\"xs\\x2dxs_frm\")\nint n = 1'0, char c = 'x', layout(R\"(xs_xs_frm\")\")\n")
_judge(form_names_spellings_allowed pass)
