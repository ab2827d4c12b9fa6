# cmake -DFOLDER=<program folder> -P program_folder.cmake: fails unless the folder holds exactly
# the program and its Data folder (whatever else is there shows up in the teacher's dialogs).
file(GLOB entries RELATIVE ${FOLDER} ${FOLDER}/* ${FOLDER}/.*)
list(SORT entries)
if(NOT entries STREQUAL "Data;kelvora-crossword")
  message(FATAL_ERROR "${FOLDER} holds: ${entries} (expected: Data;kelvora-crossword)")
endif()
