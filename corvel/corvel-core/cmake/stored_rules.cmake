# Writes the C++ source of the stored rule list: every `<Name>.rule` file of
# RULES_DIR, in ascending byte order of the names, as a table of
# (name, text) pairs. Arguments: RULES_DIR, OUTPUT.
file(GLOB rule_files RELATIVE "${RULES_DIR}" "${RULES_DIR}/*.rule")
list(SORT rule_files COMPARE STRING CASE SENSITIVE ORDER ASCENDING)
set(arrays "")
set(entries "")
set(index 0)
foreach(rule_file ${rule_files})
  string(REGEX REPLACE "\\.rule$" "" name "${rule_file}")
  if(NOT name MATCHES "^[A-Z][A-Za-z]*$")
    message(FATAL_ERROR "The stored rule file ${rule_file} is not named as an ASCII CamelCase rule.")
  endif()
  file(READ "${RULES_DIR}/${rule_file}" hex HEX)
  string(LENGTH "${hex}" hex_len)
  math(EXPR byte_count "${hex_len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char text_${index}[] = {${bytes}0x00};\n")
  string(APPEND entries "    {\"${name}\", std::string_view(reinterpret_cast<const char*>(text_${index}), ${byte_count})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from the files of ${RULES_DIR}; do not edit.\n"
  "#include <array>\n"
  "#include \"corvel/core/rulelang/stored_rules.h\"\n"
  "namespace corvel {\n"
  "namespace {\n${arrays}"
  "const std::array<StoredRule, ${index}> rules = {{\n${entries}}};\n"
  "}  // namespace\n"
  "std::span<const StoredRule> rulelang_rules_generated_list() { return rules; }\n"
  "}  // namespace corvel\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
