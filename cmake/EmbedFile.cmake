# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DFUNCTION=<namespace::Name> -P EmbedFile.cmake
#
# Writes a C++ source whose function returns the bytes of INPUT as a std::string_view, so
# that a file of the source tree ships inside the program.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)"
       "\\1\n" bytes "${bytes}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ "${FUNCTION}")
set(namespace "${CMAKE_MATCH_1}")
set(name "${CMAKE_MATCH_2}")
file(WRITE "${OUTPUT}.new"
  "// Made by cmake/EmbedFile.cmake from ${INPUT}; do not edit.\n"
  "#include <string_view>\n\n"
  "namespace ${namespace} {\n\n"
  "std::string_view ${name}() {\n"
  "    // One NUL more, so that an empty file still makes an array.\n"
  "    static const unsigned char bytes[] = {\n${bytes}0};\n"
  "    return {reinterpret_cast<const char*>(bytes), sizeof bytes - 1};\n"
  "}\n\n"
  "}  // namespace ${namespace}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
