# Page scripts are real .js files, embedded in the program at build time as C++ string views.
#
# Included from a CMakeLists.txt, this file defines nesk_embed_scripts(); the build runs the same
# file with -P to write the generated header and source whenever a script changes.

if(CMAKE_SCRIPT_MODE_FILE)
  # Inputs: SCRIPT_DIR, NAMES (names separated by "|"), HEADER (its include path), NAMESPACE,
  # HEADER_OUT, SOURCE_OUT.
  string(REPLACE "|" ";" names "${NAMES}")
  list(LENGTH names count)
  set(delimiter "nesk_js")
  file(RELATIVE_PATH from "${CMAKE_CURRENT_LIST_DIR}/.." "${SCRIPT_DIR}")
  set(note "// Generated from ${from}/*.js; edit those files instead.\n")

  set(header "${note}#pragma once\n\n#include <array>\n#include <string_view>\n\nnamespace ${NAMESPACE} {\n\n")
  set(source "${note}#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\n")
  set(table "")
  foreach(name IN LISTS names)
    file(READ "${SCRIPT_DIR}/${name}.js" text)
    string(FIND "${text}" ")${delimiter}\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${name}.js contains the literal delimiter )${delimiter}\"")
    endif()
    string(APPEND header "extern const std::string_view ${name};\n")
    string(APPEND source "const std::string_view ${name} = R\"${delimiter}(${text})${delimiter}\";\n\n")
    string(APPEND table "    EmbeddedScript{\"${name}\", ${name}},\n")
  endforeach()
  string(APPEND header "\nstruct EmbeddedScript {\n    std::string_view name;  // the file name without .js\n"
                       "    std::string_view text;\n};\n\n// Every script of the folder, in the order the build lists them.\n"
                       "extern const std::array<EmbeddedScript, ${count}> all;\n\n}  // namespace ${NAMESPACE}\n")
  string(APPEND source "const std::array<EmbeddedScript, ${count}> all = {\n${table}};\n\n}  // namespace ${NAMESPACE}\n")

  # Rewrite only on change so dependants do not rebuild needlessly.
  foreach(pair "HEADER_OUT;header" "SOURCE_OUT;source")
    list(GET pair 0 out_var)
    list(GET pair 1 body_var)
    set(out "${${out_var}}")
    if(EXISTS "${out}")
      file(READ "${out}" old)
      if(old STREQUAL "${${body_var}}")
        continue()
      endif()
    endif()
    file(WRITE "${out}" "${${body_var}}")
  endforeach()
  return()
endif()

set(NESK_EMBED_SCRIPTS_FILE ${CMAKE_CURRENT_LIST_FILE})

# nesk_embed_scripts(<target> DIR <folder of .js files> HEADER <include path, e.g. shell/scripts/script_sources.hpp>
#                    NAMESPACE <C++ namespace> NAMES <name>...)
# Adds the generated source to <target>; each NAME is <DIR>/<NAME>.js and becomes the string view
# <NAMESPACE>::<NAME>, declared in HEADER under NESK_GENERATED_DIR.
function(nesk_embed_scripts target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR;HEADER;NAMESPACE" "NAMES")
  foreach(required DIR HEADER NAMESPACE NAMES)
    if(NOT arg_${required})
      message(FATAL_ERROR "nesk_embed_scripts(${target}): ${required} is missing")
    endif()
  endforeach()
  set(files)
  foreach(name IN LISTS arg_NAMES)
    list(APPEND files ${arg_DIR}/${name}.js)
  endforeach()
  string(REPLACE ";" "|" names "${arg_NAMES}")
  set(header_out ${NESK_GENERATED_DIR}/${arg_HEADER})
  string(REGEX REPLACE "\\.hpp$" ".cpp" source_out "${header_out}")
  add_custom_command(
    OUTPUT ${header_out} ${source_out}
    COMMAND ${CMAKE_COMMAND} -DSCRIPT_DIR=${arg_DIR} -DNAMES=${names} -DHEADER=${arg_HEADER}
            -DNAMESPACE=${arg_NAMESPACE} -DHEADER_OUT=${header_out} -DSOURCE_OUT=${source_out}
            -P ${NESK_EMBED_SCRIPTS_FILE}
    DEPENDS ${files} ${NESK_EMBED_SCRIPTS_FILE}
    COMMENT "Embedding the page scripts of ${arg_DIR}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header_out} ${source_out})
endfunction()
