/*
 * Appends JSON text piece by piece to one string, with before_value deciding where commas go. The
 * containers, keys and scalars call it before writing, and it relies on two pieces of state: the
 * stack of open containers and the flag that a key was just written.
 */
#include "json_write.h"

#include <charconv>
#include <cmath>

namespace tessarel {

// For ["a","b"], "a" finds the array empty and clears its mark, so "b" gets a comma first. At top
// level the stack is empty and nothing is added.
void JsonWriter::before_value() {
  // The key already placed the comma of this member, so its value takes none.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!empty_.empty()) {
    if (!empty_.back()) out_ += ',';
    empty_.back() = false;
  }
}

JsonWriter& JsonWriter::begin_object() {
  before_value();
  out_ += '{';
  empty_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  // No before_value here: the parent was marked as non-empty when this container began.
  out_ += '}';
  empty_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  before_value();
  out_ += '[';
  empty_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_ += ']';
  empty_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  before_value();
  out_ += Json(std::string(name)).dump(-1, ' ', false, Json::error_handler_t::replace);
  out_ += ':';
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::text(std::string_view value) {
  before_value();
  out_ += Json(std::string(value)).dump(-1, ' ', false, Json::error_handler_t::replace);
  return *this;
}

JsonWriter& JsonWriter::optional_text(const std::optional<std::string>& value) {
  return value ? text(*value) : null();
}

JsonWriter& JsonWriter::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::u64(std::uint64_t value) {
  before_value();
  out_ += std::to_string(value);
  return *this;
}

namespace {
// A template, so that a float reaches the float form of to_chars and keeps its own shortest
// digits.
template <typename F>
void append_float(std::string& out, F value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // Whole numbers (times in milliseconds, sizes) read best without an
  // exponent; the shortest form of the others round-trips exactly.
  bool whole = std::trunc(value) == value && std::fabs(value) < F(1e17);
  char buffer[400];
  // A double of 1000000 would come out as "1e+06" in shortest form; the fixed form gives
  // "1000000".
  auto [end, ec] = whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                         : std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc{} ? end : buffer);
}
}  // namespace

JsonWriter& JsonWriter::number(double value) {
  before_value();
  append_float(out_, value);
  return *this;
}

JsonWriter& JsonWriter::f32(float value) {
  before_value();
  append_float(out_, value);
  return *this;
}

JsonWriter& JsonWriter::null() {
  before_value();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::value(const Json& value) {
  before_value();
  out_ += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  return *this;
}

JsonWriter& JsonWriter::text_list(const std::vector<std::string>& values) {
  begin_array();
  for (const auto& v : values) text(v);
  return end_array();
}

void write(JsonWriter& out, const std::string& value) { out.text(value); }
void write(JsonWriter& out, bool value) { out.boolean(value); }
void write(JsonWriter& out, const Json& value) { out.value(value); }

}  // namespace tessarel
