# The build's two rules for every target of ours: one set of warnings, and layers that can
# only use what lies below them (docs/ARCHITECTURE.md).

option(PASTELLO_WARNINGS_AS_ERRORS "Fail the build on a compiler warning (CI sets this)" OFF)

# Every target of ours links this.
add_library(pastello-warnings INTERFACE)
target_compile_options(pastello-warnings INTERFACE -Wall -Wextra)
if(PASTELLO_WARNINGS_AS_ERRORS)
  target_compile_options(pastello-warnings INTERFACE -Werror)
  # GCC's maybe-uninitialized analysis sees through the sanitizers' instrumentation into
  # library code (<regex>) and warns where nothing is uninitialized; there it stays a warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_compile_options(pastello-warnings INTERFACE -Wno-error=maybe-uninitialized)
  endif()
endif()

# pastello_layer(<target> SOURCES <file>... [USES <target>...] [LIBRARIES <library>...])
#
# A static library of the folder that calls it (a path below src/, such as "store" or
# "platform/objc"). Sources are named by hand, so adding a file is a visible change.
#
# Includes are written from src/ ("store/PastelloDB.h"), but no target sees src/ itself:
# each layer gets an include root of its own in the build folder, holding a link to its
# folder and nothing else, and passes that root on to whatever links it. A file therefore
# finds only its own layer and the layers it USES (and theirs); an include of any other
# layer fails to compile with "No such file or directory".
function(pastello_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES;LIBRARIES")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)

  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${arg_USES} ${arg_LIBRARIES} PRIVATE pastello-warnings)
endfunction()
