# Writes a C++ source that defines one std::string_view holding a file's
# bytes, so data the engine reads at start-up is part of the library.
# Arguments: INPUT (the file), OUTPUT (the source), NAME (the variable).
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR byte_count "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include <string_view>\n"
  "namespace corvel::embedded {\n"
  "namespace { const unsigned char bytes[] = {\n${bytes}0x00};\n}\n"
  "extern const std::string_view ${NAME}(reinterpret_cast<const char*>(bytes), ${byte_count});\n"
  "}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
