# Writes a C++ source holding every file under RESOURCE_DIR as a byte array, plus the table
# platform/classes/Resources.cpp searches. Run as:
#   cmake -DRESOURCE_DIR=... -DOUTPUT=... -DPROJECT_VERSION=... -P <this>.
# The output depends only on the files' relative paths and contents, so it is the same on every
# machine.

if(NOT RESOURCE_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "GenerateResources.cmake needs RESOURCE_DIR and OUTPUT")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${RESOURCE_DIR}" "${RESOURCE_DIR}/*")
list(SORT files)

# 64 bytes per source line.
string(REPEAT "\\\\x.." 64 line_pattern)

set(arrays "")
set(entries "")
set(index 0)
foreach(rel IN LISTS files)
  # Hidden files (editor and VCS leftovers) and files outside a type folder are not resources.
  if(rel MATCHES "(^|/)\\.")
    continue()
  endif()
  string(FIND "${rel}" "/" slash)
  if(slash LESS 1)
    continue()
  endif()
  string(SUBSTRING "${rel}" 0 ${slash} type)
  math(EXPR rest_start "${slash} + 1")
  string(SUBSTRING "${rel}" ${rest_start} -1 rest)
  get_filename_component(rest_dir "${rest}" DIRECTORY)
  get_filename_component(rest_name "${rest}" NAME_WLE)
  if(rest_dir)
    set(name "${rest_dir}/${rest_name}")
  else()
    set(name "${rest_name}")
  endif()
  string(TOUPPER "${type}" type)
  string(TOUPPER "${name}" name)
  if(name STREQUAL "")
    continue()
  endif()

  string(MD5 key_hash "${type}/${name}")
  if(DEFINED seen_${key_hash})
    message(FATAL_ERROR "Resources ${seen_${key_hash}} and ${rel} both give the resource ${type}/${name}")
  endif()
  set(seen_${key_hash} "${rel}")

  if(type STREQUAL "VERSION")
    # The version texts name the project's version through @PROJECT_VERSION@, its home page and
    # contact address through @TESSOR_HOME_PAGE@ and @TESSOR_CONTACT_ADDRESS@.
    file(READ "${RESOURCE_DIR}/${rel}" text)
    string(CONFIGURE "${text}" text @ONLY)
    file(WRITE "${OUTPUT}.version" "${text}")
    file(READ "${OUTPUT}.version" hex HEX)
    file(REMOVE "${OUTPUT}.version")
  else()
    file(READ "${RESOURCE_DIR}/${rel}" hex HEX)
  endif()
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  if(size EQUAL 0)
    set(literal "\"\"")
  else()
    string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
    string(REGEX REPLACE "(${line_pattern})" "\\1\"\n    \"" escaped "${escaped}")
    set(literal "\"${escaped}\"")
    string(REPLACE "\n    \"\"" "" literal "${literal}")
  endif()

  foreach(var type name)
    string(REPLACE "\\" "\\\\" ${var} "${${var}}")
    string(REPLACE "\"" "\\\"" ${var} "${${var}}")
  endforeach()
  string(APPEND arrays "// ${rel}\nalignas(16) const unsigned char R${index}[] =\n    ${literal};\n")
  string(APPEND entries "    {\"${type}\", \"${name}\", R${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp"
"// Generated from the files under resources/ at build time. Do not edit.
#include \"platform/classes/Resources.h\"

namespace {
${arrays}}  // namespace

extern const TEmbeddedResource TessorEmbeddedResources[] = {
${entries}    {nullptr, nullptr, nullptr, 0},
};
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
