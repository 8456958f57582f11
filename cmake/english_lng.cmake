# Writes the FAR 3 plugin's English language file from its one message table: the ids of
# TMsg in messages.h, in order, each with its text from kEnglish in messages.cpp, as FAR
# reads a .lng file (UTF-8 with a byte order mark, one quoted line per message, numbered by
# their order), then the reasons of the reader and the editor, each {TReasonId::kName, text}
# of kEnglish in reasons.cpp, in order. Each line follows a comment naming its id, as the
# Russian file's lines do.
#   cmake -D HEADER=messages.h -D TABLE=messages.cpp -D REASONS=reasons.cpp
#         -D OUTPUT=tolvan_eng.lng -P english_lng.cmake
# Fails when the enum and the table differ in length.

# The ids: one "kName," per line up to kCount.
file(STRINGS "${HEADER}" header_lines)
set(ids)
set(in_enum FALSE)
foreach(line IN LISTS header_lines)
  if(line MATCHES "^enum class TMsg")
    set(in_enum TRUE)
  elseif(in_enum AND line MATCHES "^[ ]*kCount")
    break()
  elseif(in_enum AND line MATCHES "^[ ]*(k[A-Za-z0-9_]+),")
    list(APPEND ids ${CMAKE_MATCH_1})
  endif()
endforeach()

set(literal "\"([^\"\\\\]|\\\\.)*\"")

# The entries of the kEnglish table in file, from its opening to the first line that is
# opening's closing (close), as matched by pattern. Semicolons in the texts are kept out of
# CMake's lists while they are cut apart (<semicolon>).
function(table_entries file opening close pattern out)
  file(READ "${file}" table)
  string(FIND "${table}" "kEnglish = ${opening}" begin)
  if(begin EQUAL -1)
    message(FATAL_ERROR "${file} holds no kEnglish table")
  endif()
  string(SUBSTRING "${table}" ${begin} -1 table)
  string(FIND "${table}" "\n${close};" end)
  string(SUBSTRING "${table}" 0 ${end} table)
  string(REPLACE ";" "<semicolon>" table "${table}")
  string(REGEX MATCHALL "${pattern}" entries "${table}")
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# Appends to out the line of one entry after a comment naming id: its literals joined.
function(append_line entry id)
  string(REGEX MATCHALL "${literal}" pieces "${entry}")
  set(text "")
  foreach(piece IN LISTS pieces)
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" piece "${piece}")
    string(APPEND text "${piece}")
  endforeach()
  string(REPLACE "<semicolon>" ";" text "${text}")
  set(out "${out}// ${id}\n\"${text}\"\n" PARENT_SCOPE)
endfunction()

# The texts: each TOLVAN_TEXT(...) of the table.
table_entries("${TABLE}" "{" "}" "TOLVAN_TEXT\\(([ \n]*${literal})+[ \n]*\\)" entries)
list(LENGTH ids id_count)
list(LENGTH entries text_count)
if(NOT id_count EQUAL text_count)
  message(FATAL_ERROR "messages.h names ${id_count} messages, messages.cpp's table holds ${text_count}")
endif()

string(ASCII 239 187 191 bom)
set(out "${bom}.Language=English,English\n\n")
set(i 0)
foreach(entry IN LISTS entries)
  list(GET ids ${i} id)
  append_line("${entry}" "${id}")
  math(EXPR i "${i} + 1")
endforeach()

# The reasons, each {TReasonId::kName, text}: their order is checked by reasons.cpp itself.
table_entries("${REASONS}" "{{" "}}" "{TReasonId::k[A-Za-z0-9]+,([ \n]*${literal})+[ \n]*}" entries)
foreach(entry IN LISTS entries)
  string(REGEX MATCH "TReasonId::k[A-Za-z0-9]+" id "${entry}")
  append_line("${entry}" "${id}")
endforeach()

# Written only when it changes, so that what depends on it is not made again.
set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL out)
  file(WRITE "${OUTPUT}" "${out}")
endif()
