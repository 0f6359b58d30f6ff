# Unity builds: each library and test program compiled a batch of files at a time, so the
# headers a batch shares are read, and their inline code compiled, once per batch instead of
# once per file. A test build is built cold in CI, so it is on there by default; while editing a
# few files and building often, -DTESSOR_UNITY=OFF recompiles only those files.
option(TESSOR_UNITY "Compile the libraries and test programs in batches of files" ${TESSOR_BUILD_TESTS})
set(TESSOR_UNITY_BATCH 32 CACHE STRING "Source files per unity batch (any size builds; 0 is one batch per target)")
set(CMAKE_UNITY_BUILD ${TESSOR_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TESSOR_UNITY_BATCH})
# The files of a batch are included into one unit, so to g++ they are headers: a test fixture in
# an anonymous namespace would be reported as a base "whose type uses the anonymous namespace",
# which it is in a file of its own.
if(TESSOR_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# Every file of a library or test program may share a unit with every other, whatever the batch
# size: a helper two files need is one shared helper in a header, a file-local name is one no
# other file of its target uses (or stands in a namespace of its own), and a using-directive at
# file scope names only a namespace whose names no file of the target defines again.
#
# Files that must be compiled on their own for another reason (each with that reason) would be
# listed here; none is.
set(TESSOR_UNITY_SKIP
)
if(TESSOR_UNITY_SKIP)
  list(TRANSFORM TESSOR_UNITY_SKIP PREPEND ${CMAKE_SOURCE_DIR}/)
  set_source_files_properties(${TESSOR_UNITY_SKIP} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
