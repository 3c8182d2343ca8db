# Checks that the user guide shows the bundled example as the program has it:
# the deck under "### A complete deck" is DECK line for line, and the report
# under "One problem gives the report below" is REPORT as printed (carriage
# returns removed, trailing blanks ignored), after its two ruler lines.
# Checks too that the other report lines the guide quotes are lines of the
# example reports in EXAMPLES, in the order shown, and that its `od -c`
# excerpts are what od prints for the example report they name.
#
#   cmake -DGUIDE=... -DDECK=... -DREPORT=... -DEXAMPLES=... -P check_guide.cmake

cmake_minimum_required(VERSION 3.25)

# Returns in out_var the lines of the first fenced block after the line
# `heading` of the guide.
function(fenced_block_after guide_lines heading out_var)
  set(state "seeking")
  set(block "")
  foreach(line IN LISTS guide_lines)
    if(state STREQUAL "seeking")
      if(line MATCHES "^${heading}")
        set(state "heading")
      endif()
    elseif(state STREQUAL "heading")
      if(line MATCHES "^```")
        set(state "inside")
      endif()
    elseif(state STREQUAL "inside")
      if(line MATCHES "^```")
        set(state "done")
        break()
      endif()
      list(APPEND block "${line}")
    endif()
  endforeach()
  if(NOT state STREQUAL "done")
    message(FATAL_ERROR "${GUIDE}: no complete fenced block after '${heading}'")
  endif()
  set(${out_var} "${block}" PARENT_SCOPE)
endfunction()

# Lines of a text, carriage returns removed and trailing blanks dropped; the
# final line feed ends the last line rather than starting an empty one.
function(text_lines text out_var)
  string(REPLACE "\r" "" text "${text}")
  string(REGEX REPLACE " +\n" "\n" text "${text}")
  string(REGEX REPLACE " +$" "" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  # Keep backslashes, brackets and semicolons out of the list machinery.
  string(REPLACE "\\" "<backslash>" text "${text}")
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

file(READ ${GUIDE} guide)
text_lines("${guide}" guide_lines)

file(READ ${DECK} deck)
text_lines("${deck}" deck_lines)
fenced_block_after("${guide_lines}" "### A complete deck" shown_deck)
if(NOT shown_deck STREQUAL deck_lines)
  string(REPLACE ";" "\n" shown_deck "${shown_deck}")
  message(FATAL_ERROR "${GUIDE}: the deck shown under 'A complete deck' is not ${DECK}:\n${shown_deck}")
endif()

file(READ ${REPORT} report)
text_lines("${report}" report_lines)
fenced_block_after("${guide_lines}" "One problem gives the report below" shown_report)
list(SUBLIST shown_report 2 -1 shown_report)
if(NOT shown_report STREQUAL report_lines)
  string(REPLACE ";" "\n" shown_report "${shown_report}")
  string(REPLACE ";" "\n" report_lines "${report_lines}")
  message(FATAL_ERROR "${GUIDE}: the report shown is not ${REPORT}.\nShown:\n${shown_report}\nWritten:\n${report_lines}")
endif()

# The lines of the block after `heading` must stand, one after another, in the
# report examples/<name>.rpt.
function(check_quoted_lines guide_lines heading name)
  fenced_block_after("${guide_lines}" "${heading}" shown)
  file(READ ${EXAMPLES}/${name}.rpt text)
  text_lines("${text}" lines)
  list(LENGTH shown count)
  list(LENGTH lines total)
  math(EXPR last "${total} - ${count}")
  foreach(start RANGE 0 ${last})
    list(SUBLIST lines ${start} ${count} candidate)
    if(candidate STREQUAL shown)
      return()
    endif()
  endforeach()
  string(REPLACE ";" "\n" shown "${shown}")
  message(FATAL_ERROR "${GUIDE}: the lines after '${heading}' are not lines of ${name}.rpt:\n${shown}")
endfunction()

check_quoted_lines("${guide_lines}" "its report shows the three things" negative-depth)
check_quoted_lines("${guide_lines}" "This is the last problem of its report:" route-9-table)

# The spreadsheet's table and the deck it gives are the example files.
foreach(shown_file "This is the table, as the spreadsheet saved it:;route-9.csv" "This is the deck it gives:;route-9-table.dat")
  list(GET shown_file 0 heading)
  list(GET shown_file 1 name)
  # A byte-order mark, which the guide does not show, is left out.
  file(READ ${EXAMPLES}/${name} mark LIMIT 3 HEX)
  if(mark STREQUAL "efbbbf")
    file(READ ${EXAMPLES}/${name} text OFFSET 3)
  else()
    file(READ ${EXAMPLES}/${name} text)
  endif()
  text_lines("${text}" lines)
  fenced_block_after("${guide_lines}" "${heading}" shown)
  if(NOT shown STREQUAL lines)
    string(REPLACE ";" "\n" shown "${shown}")
    message(FATAL_ERROR "${GUIDE}: the block after '${heading}' is not ${name}:\n${shown}")
  endif()
endforeach()
check_quoted_lines("${guide_lines}" "target base of 4.00, it gives" number-forms)

# Each `$ od ...` line of the block is run on the example report it names and
# must print the lines that follow it.
fenced_block_after("${guide_lines}" "and the end of its fourth line" od_block)
set(expected "")
set(command "")
list(APPEND od_block "$ end")
foreach(line IN LISTS od_block)
  if(line MATCHES "^\\$ (.*)")
    if(command)
      separate_arguments(words UNIX_COMMAND "${command}")
      list(POP_BACK words report_name)
      execute_process(COMMAND ${words} ${EXAMPLES}/${report_name} OUTPUT_VARIABLE printed RESULT_VARIABLE status)
      text_lines("${printed}" printed)
      if(NOT status EQUAL 0 OR NOT printed STREQUAL expected)
        string(REPLACE ";" "\n" printed "${printed}")
        message(FATAL_ERROR "${GUIDE}: '${command}' prints\n${printed}\nnot what the guide shows")
      endif()
    endif()
    set(command "${CMAKE_MATCH_1}")
    set(expected "")
  else()
    list(APPEND expected "${line}")
  endif()
endforeach()
