# Parses every source of a list with the check's flags and fails, showing the compiler's errors,
# when any of them does not compile. LIST holds one line per source: the response file of its
# target's include folders and definitions, a tab, the source.
#   cmake -DCOMPILER=clang++ -DRESPONSE_FILE=flags.rsp -DLIST=folder.list -P compile_each.cmake
file(STRINGS ${LIST} entries)
set(failed "")
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "\t" tab)
  string(SUBSTRING "${entry}" 0 ${tab} target_flags)
  math(EXPR after "${tab} + 1")
  string(SUBSTRING "${entry}" ${after} -1 source)
  execute_process(COMMAND ${COMPILER} @${RESPONSE_FILE} @${target_flags} ${source}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message("${output}")
    list(APPEND failed ${source})
  endif()
endforeach()
list(LENGTH entries count)
if(failed)
  list(JOIN failed "\n  " names)
  message(FATAL_ERROR "These do not compile as on macOS:\n  ${names}")
endif()
message(STATUS "${count} sources compile as on macOS")
