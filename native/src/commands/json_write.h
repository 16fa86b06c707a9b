#pragma once
// Compact JSON writing for the records the native side answers: no spaces,
// keys in the order the caller writes them, numbers in the width the record
// declares (a 32-bit float is written in its own shortest form, so 0.1f is
// "0.1", not the digits of its 64-bit widening), and a float that is not
// finite written as null.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json_read.h"

namespace tessarel {

/// Builds one compact JSON text. Calls must nest properly (an object's
/// members as key then value); the writer does not check the nesting.
class JsonWriter {
public:
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  /// The next member's key.
  JsonWriter& key(std::string_view name);

  /// A string; bytes that are not UTF-8 are replaced by U+FFFD.
  JsonWriter& text(std::string_view value);
  /// A string, or null when none.
  JsonWriter& optional_text(const std::optional<std::string>& value);
  JsonWriter& boolean(bool value);
  JsonWriter& u64(std::uint64_t value);
  /// A 64-bit float in its shortest round-trip form; null when not finite.
  JsonWriter& number(double value);
  /// A 32-bit float in its shortest round-trip form; null when not finite.
  JsonWriter& f32(float value);
  JsonWriter& null();
  /// Any JSON value, written compactly as it is.
  JsonWriter& value(const Json& value);
  /// An array of strings.
  JsonWriter& text_list(const std::vector<std::string>& values);

  /// The text written so far.
  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }

private:
  void before_value();
  std::string out_;
  // One entry per open container: whether it has no member yet.
  std::vector<bool> empty_;
  bool after_key_ = false;
};

/// Compact JSON of one record, list of records, or plain value, through the
/// `write(JsonWriter&, const T&)` overload of T.
template <typename T>
std::string to_json(const T& value) {
  JsonWriter writer;
  write(writer, value);
  return writer.take();
}

void write(JsonWriter& out, const std::string& value);
void write(JsonWriter& out, bool value);
void write(JsonWriter& out, const Json& value);

template <typename T>
void write(JsonWriter& out, const std::vector<T>& values) {
  out.begin_array();
  for (const auto& value : values) write(out, value);
  out.end_array();
}

}  // namespace tessarel
