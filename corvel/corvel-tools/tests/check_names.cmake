# Runs corvel_check on a table of short texts with initials of names and with
# file or dotted names, inside and outside quotes. Each row gives the text,
# the file name the dump must hold as one FileName token (or "-"), and the
# one word the spelling rule must flag (or "-"): a misspelling beside the
# names stays flagged, nothing else is flagged as a misspelling or as a
# sentence that opens in lower case.
# Called with -DCHECK=<path to corvel_check>.
cmake_policy(SET CMP0057 NEW)

set(rows
  "The letter was signed by J. Smith and C. Jones yesterday.|-|-"
  "We met J.R. Tolkien's editor at the station.|-|-"
  "The paper by J. Smtih was read aloud to the class.|-|Smtih"
  "The parser in 'syntax.c' depends on the grammar in 'syntax.y' for its tables.|syntax.c|-"
  "Unpack the ‘tar.zip’ files before you build the program.|tar.zip|-"
  "Rename the backup so that the extension '.orig' goes away before you commit.|.orig|-"
  "The archive foo.tar.gz holds the sources and the manual.|foo.tar.gz|-"
  "Send foo.zip to the printer and keep the old copy.|foo.zip|-"
  "The table is read from data.csv. Then the totals are written to a file.|data.csv|-"
  "syntax.c is the file the parser reads first, so keep it where it is.|syntax.c|-"
  "Open \"data.csv\" in the editor and save the changes when you are done.|data.csv|-"
  "The archive is named foo.tar.gz and the manual comes with it.|foo.tar.gz|-"
  "The program reads syntax.c and writes the tables the compiler needs.|syntax.c|-"
  "Write the recieved files to the folder named data.csv for the record.|data.csv|recieved"
)

set(index 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 text)
  list(GET fields 1 name)
  list(GET fields 2 misspelt)
  set(input ${CMAKE_CURRENT_BINARY_DIR}/check_names_${index}.txt)
  math(EXPR index "${index} + 1")
  file(WRITE ${input} "${text}\n")

  execute_process(COMMAND ${CHECK} INPUT_FILE ${input} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "corvel_check failed with ${rc} on: ${text}")
  endif()
  set(flagged "")
  string(JSON count LENGTH "${out}")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON rule GET "${out}" ${i} rule)
      string(JSON start GET "${out}" ${i} span 0)
      string(JSON end GET "${out}" ${i} span 1)
      math(EXPR len "${end} - ${start}")
      string(SUBSTRING "${text}" ${start} ${len} word)
      if(rule STREQUAL "SentenceCapitalization")
        message(FATAL_ERROR "sentence start flagged at '${word}' in: ${text}")
      endif()
      if(rule STREQUAL "SpellCheck")
        list(APPEND flagged "${word}")
      endif()
    endforeach()
  endif()
  if(misspelt STREQUAL "-")
    set(want "")
  else()
    set(want "${misspelt}")
  endif()
  if(NOT "${flagged}" STREQUAL "${want}")
    message(FATAL_ERROR "spelling flags '${flagged}', want '${want}', in: ${text}")
  endif()

  if(NOT name STREQUAL "-")
    execute_process(COMMAND ${CHECK} --dump INPUT_FILE ${input} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "corvel_check --dump failed with ${rc} on: ${text}")
    endif()
    set(found FALSE)
    string(JSON tokens LENGTH "${dump}")
    math(EXPR last "${tokens} - 1")
    foreach(i RANGE ${last})
      string(JSON kind GET "${dump}" ${i} kind)
      string(JSON token_text GET "${dump}" ${i} text)
      if(token_text STREQUAL name AND kind STREQUAL "FileName")
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${name} is no FileName token in: ${text}")
    endif()
  endif()
endforeach()
