# Embeds every file under a resource folder into a static library, as byte arrays in one
# generated source. The generator runs again when a file changes, appears or disappears.
#
#   tessor_embed_resources(<target> <folder>)
#
# A file <folder>/<type>/<name>.<ext> becomes the resource of type <TYPE> named <NAME> (see
# platform/classes/Resources.h); files directly in <folder> and hidden files are left out.

set(TESSOR_EMBED_RESOURCES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/GenerateResources.cmake")

function(tessor_embed_resources target dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${dir}/*")
  list(SORT files)
  # A removed file changes no dependency's time stamp, only the list: the list's hash goes into
  # the command so that the build regenerates then too.
  string(MD5 list_hash "${files}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" "-DRESOURCE_DIR=${dir}" "-DOUTPUT=${out}" "-DLIST_HASH=${list_hash}"
            "-DPROJECT_VERSION=${PROJECT_VERSION}"
            "-DTESSOR_HOME_PAGE=${TESSOR_HOME_PAGE}" "-DTESSOR_CONTACT_ADDRESS=${TESSOR_CONTACT_ADDRESS}"
            -P "${TESSOR_EMBED_RESOURCES_SCRIPT}"
    DEPENDS ${files} "${TESSOR_EMBED_RESOURCES_SCRIPT}"
    COMMENT "Embedding resources"
    VERBATIM)
  add_library(${target} STATIC "${out}")
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
endfunction()
