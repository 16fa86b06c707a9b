/*
 * Turns JSON objects from the page into typed records, and writes answer and progress records as
 * JSON. Reading is driven by tables: a reader passes its field table to read_record, which walks
 * the object's keys and hands each known value to that field's function, where assign stores the
 * result or passes its reason up. The first failure ends the read. Tables nest, since the tasks of
 * an assistant config are read through read_task_choice. Writing goes through write overloads that
 * each add exactly one object to the JsonWriter, so they also serve as list elements or member
 * values.
 */
#include "records.h"

#include <array>

namespace tessarel {
namespace {

// One field of a record the page sends: its key, whether the record needs
// it, and how its value is read into the record.
template <typename R>
struct Field {
  // Compared exactly, case included, with the key in the object.
  std::string_view key;
  // Asks only that the key be present; whether null will do is up to the field's read function.
  bool required;
  // A plain function pointer, so the lambdas in the tables must capture nothing and reach the
  // record through their argument.
  Status (*read)(R& record, const Json& value);
};

// T and U are separate so that a slot can take any value assignable to it. On failure the slot
// keeps what it held and the reason goes on unchanged.
template <typename T, typename U>
Status assign(T& slot, Result<U> read) {
  if (!read) return read.failure();
  slot = std::move(read).value();
  return ok_status();
}

// Reads an object by its field table. Keys are visited in the order the
// page wrote them, so a wrong value is reported before a missing field, and
// the first wrong value written is the one reported.
template <typename R, std::size_t N>
Result<R> read_record(const Json& value, std::string_view name,
                      const std::array<Field<R>, N>& fields) {
  // The name serves only this reason, as in "invalid type: null, expected struct Kept".
  if (!value.is_object()) return json_read::invalid_type(value, "struct " + std::string(name));
  // Fields whose keys are absent keep the values this initialization gives them.
  R record{};
  std::array<bool, N> seen{};
  for (const auto& [key, member] : value.items()) {
    // A key that matches no field runs off the end of this loop and is ignored, so additional
    // members do not fail the read.
    for (std::size_t i = 0; i < N; ++i) {
      if (fields[i].key != key) continue;
      if (auto status = fields[i].read(record, member); !status) return status.failure();
      seen[i] = true;
      break;
    }
  }
  // Runs after all values were read, in table order: an empty object read as Kept reports `id`,
  // but {"at":"x"} reports the wrong type of `at` and never gets here.
  for (std::size_t i = 0; i < N; ++i)
    if (fields[i].required && !seen[i]) return fail("missing field `" + std::string(fields[i].key) + "`");
  return record;
}

// The words are matched exactly, so "OpenAI" is an unknown variant. A value that is not a string
// gets the "invalid type" reason instead.
Result<ApiShape> read_api_shape(const Json& value) {
  if (!value.is_string()) return json_read::invalid_type(value, "`openai` or `anthropic`");
  const auto& word = value.get_ref<const std::string&>();
  if (word == "openai") return ApiShape::OpenAi;
  if (word == "anthropic") return ApiShape::Anthropic;
  return fail("unknown variant `" + word + "`, expected `openai` or `anthropic`");
}

// One bad choice fails the whole map, and its reason does not say which task it came from. An
// empty object gives an empty map.
Result<std::map<std::string, TaskChoice>> read_tasks(const Json& value) {
  if (!value.is_object()) return json_read::invalid_type(value, "a map");
  std::map<std::string, TaskChoice> tasks;
  for (const auto& [key, member] : value.items()) {
    auto choice = read_task_choice(member);
    if (!choice) return choice.failure();
    tasks.insert_or_assign(key, std::move(choice).value());
  }
  return tasks;
}

// No key is required, so {} is a valid choice. A key that is present must still hold a string:
// null is refused, and leaving a setting unset means leaving its key out.
const std::array<Field<TaskChoice>, 5> task_choice_fields{{
    {"model", false, [](TaskChoice& r, const Json& v) { return assign(r.model, json_read::text(v)); }},
    {"baseUrl", false, [](TaskChoice& r, const Json& v) { return assign(r.base_url, json_read::text(v)); }},
    {"apiKey", false, [](TaskChoice& r, const Json& v) { return assign(r.api_key, json_read::text(v)); }},
    {"shape", false, [](TaskChoice& r, const Json& v) { return assign(r.shape, read_api_shape(v)); }},
    {"hebrewModel", false,
     [](TaskChoice& r, const Json& v) { return assign(r.hebrew_model, json_read::text(v)); }},
}};

// Only `provider` is required. The other texts refuse null when present, and `tasks` must be an
// object whose members each read as a TaskChoice.
const std::array<Field<AssistantConfig>, 6> assistant_config_fields{{
    {"provider", true, [](AssistantConfig& r, const Json& v) { return assign(r.provider, json_read::text(v)); }},
    {"model", false, [](AssistantConfig& r, const Json& v) { return assign(r.model, json_read::text(v)); }},
    {"baseUrl", false, [](AssistantConfig& r, const Json& v) { return assign(r.base_url, json_read::text(v)); }},
    {"apiKey", false, [](AssistantConfig& r, const Json& v) { return assign(r.api_key, json_read::text(v)); }},
    {"hebrewModel", false,
     [](AssistantConfig& r, const Json& v) { return assign(r.hebrew_model, json_read::text(v)); }},
    {"tasks", false, [](AssistantConfig& r, const Json& v) { return assign(r.tasks, read_tasks(v)); }},
}};

// `before` must be there but may be the empty string; the other two may be left out, though not
// sent as null.
const std::array<Field<CompletionRequest>, 3> completion_request_fields{{
    {"before", true, [](CompletionRequest& r, const Json& v) { return assign(r.before, json_read::text(v)); }},
    {"after", false, [](CompletionRequest& r, const Json& v) { return assign(r.after, json_read::text(v)); }},
    {"language", false,
     [](CompletionRequest& r, const Json& v) { return assign(r.language, json_read::text(v)); }},
}};

// Both contents are optional and take null as none, so a file with only a name reads without
// error; nothing here demands one of the two.
const std::array<Field<TexFile>, 3> tex_file_fields{{
    {"name", true, [](TexFile& r, const Json& v) { return assign(r.name, json_read::text(v)); }},
    {"text", false, [](TexFile& r, const Json& v) { return assign(r.text, json_read::optional_text(v)); }},
    {"data_url", false,
     [](TexFile& r, const Json& v) { return assign(r.data_url, json_read::optional_text(v)); }},
}};

const std::array<Field<Kept>, 5> kept_fields{{
    {"id", true, [](Kept& r, const Json& v) { return assign(r.id, json_read::text(v)); }},
    {"name", true, [](Kept& r, const Json& v) { return assign(r.name, json_read::text(v)); }},
    {"path", false, [](Kept& r, const Json& v) { return assign(r.path, json_read::optional_text(v)); }},
    {"at", true, [](Kept& r, const Json& v) { return assign(r.at, json_read::number(v)); }},
    {"doc", true,
     [](Kept& r, const Json& v) {
       // Any JSON value is kept as it came, null included, because nothing here looks inside the
       // document; only the absence of the key is an error.
       r.doc = v;
       return ok_status();
     }},
}};

// The Kept fields without `doc`. Since unknown keys are ignored, a whole Kept object can also be
// read as a Summary.
const std::array<Field<Summary>, 4> summary_fields{{
    {"id", true, [](Summary& r, const Json& v) { return assign(r.id, json_read::text(v)); }},
    {"name", true, [](Summary& r, const Json& v) { return assign(r.name, json_read::text(v)); }},
    {"path", false, [](Summary& r, const Json& v) { return assign(r.path, json_read::optional_text(v)); }},
    {"at", true, [](Summary& r, const Json& v) { return assign(r.at, json_read::number(v)); }},
}};

// Writes the members without the braces, so the caller must have an object open and must close it.
void write_complaint_body(JsonWriter& out, const Complaint& value) {
  out.key("from").u64(value.from).key("to").u64(value.to).key("message").text(value.message);
  // Without arguments the `args` key is left out altogether, not written as an empty object. With
  // the argument word = "x" the member is "args":{"word":"x"}.
  if (!value.args.empty()) {
    out.key("args").begin_object();
    for (const auto& [name, text] : value.args) out.key(name).text(text);
    out.end_object();
  }
  out.key("kind").text(value.kind).key("suggestions").text_list(value.suggestions);
}

}  // namespace

Result<TaskChoice> read_task_choice(const Json& value) {
  return read_record(value, "TaskChoice", task_choice_fields);
}

Result<AssistantConfig> read_assistant_config(const Json& value) {
  return read_record(value, "AssistantConfig", assistant_config_fields);
}

Result<CompletionRequest> read_completion_request(const Json& value) {
  return read_record(value, "CompletionRequest", completion_request_fields);
}

Result<TexFile> read_tex_file(const Json& value) { return read_record(value, "TexFile", tex_file_fields); }

// Gives all the files in array order or none: the first bad element fails the call with its own
// reason. An empty array gives an empty list.
Result<std::vector<TexFile>> read_tex_files(const Json& value) {
  if (!value.is_array()) return json_read::invalid_type(value, "a sequence");
  std::vector<TexFile> files;
  for (const auto& element : value) {
    auto file = read_tex_file(element);
    if (!file) return file.failure();
    files.push_back(std::move(file).value());
  }
  return files;
}

Result<Kept> read_kept(const Json& value) { return read_record(value, "Kept", kept_fields); }

Result<Summary> read_summary(const Json& value) { return read_record(value, "Summary", summary_fields); }

// Uses the same keys as kept_fields, so the two must change together for a written record to be
// readable again. A missing path is written as null, which the reader takes as none.
void write(JsonWriter& out, const Kept& value) {
  out.begin_object()
      .key("id").text(value.id)
      .key("name").text(value.name)
      .key("path").optional_text(value.path)
      .key("at").number(value.at)
      .key("doc").value(value.doc)
      .end_object();
}

void write(JsonWriter& out, const Summary& value) {
  out.begin_object()
      .key("id").text(value.id)
      .key("name").text(value.name)
      .key("path").optional_text(value.path)
      .key("at").number(value.at)
      .end_object();
}

void write(JsonWriter& out, const DirEntry& value) {
  out.begin_object()
      .key("name").text(value.name)
      .key("path").text(value.path)
      .key("is_dir").boolean(value.is_dir)
      .end_object();
}

// `command` is always present and is null when there is none, unlike an optional key that is left
// out.
void write(JsonWriter& out, const CapabilityStatus& value) {
  out.begin_object()
      .key("id").text(value.id)
      .key("name").text(value.name)
      .key("gives").text(value.gives)
      .key("present").boolean(value.present)
      .key("installed").boolean(value.installed)
      .key("command").optional_text(value.command)
      .key("installable").boolean(value.installable)
      .key("page").text(value.page)
      .end_object();
}

void write(JsonWriter& out, const Complaint& value) {
  out.begin_object();
  write_complaint_body(out, value);
  out.end_object();
}

void write(JsonWriter& out, const ChktexFinding& value) {
  out.begin_object()
      .key("line").u64(value.line)
      .key("code").text(value.code)
      .key("message").text(value.message)
      .end_object();
}

// The sizes go through f32 to keep their 32-bit digits: 0.1f is written as 0.1, where number would
// widen it first and print many more digits.
void write(JsonWriter& out, const RenderedPicture& value) {
  out.begin_object()
      .key("svg").text(value.svg)
      .key("width_pt").f32(value.width_pt)
      .key("height_pt").f32(value.height_pt)
      .end_object();
}

void write(JsonWriter& out, const DrawnPicture& value) {
  out.begin_object()
      .key("code").text(value.code)
      .key("svg").text(value.svg)
      .key("width_pt").f32(value.width_pt)
      .key("height_pt").f32(value.height_pt)
      .end_object();
}

void write(JsonWriter& out, const ParagraphCheck& value) {
  out.begin_object().key("lints");
  // The key before this call is waiting for its value, so the call must write exactly one; the
  // next key then adds its own comma.
  write(out, value.lints);
  out.key("outcome").text(value.outcome).key("rewrite").text(value.rewrite).end_object();
}

void write(JsonWriter& out, const FontInfo& value) {
  out.begin_object()
      .key("family").text(value.family)
      .key("latin").boolean(value.latin)
      .key("hebrew").boolean(value.hebrew)
      .key("arabic").boolean(value.arabic)
      .key("vowels").boolean(value.vowels)
      .key("mono").boolean(value.mono)
      .end_object();
}

void write(JsonWriter& out, const CodeCompletion& value) {
  out.begin_object().key("label").text(value.label).key("detail").text(value.detail).end_object();
}

void write(JsonWriter& out, const LocalRuntime& value) {
  out.begin_object()
      .key("name").text(value.name)
      .key("base_url").text(value.base_url)
      .key("models").text_list(value.models)
      .end_object();
}

void write(JsonWriter& out, const ProbeAnswer& value) {
  out.begin_object().key("ms").u64(value.ms).key("text").text(value.text).end_object();
}

void write(JsonWriter& out, const InstallHint& value) {
  out.begin_object()
      .key("command").text(value.command)
      .key("page").text(value.page)
      .key("model").text(value.model)
      .end_object();
}

void write(JsonWriter& out, const PullProgress& value) {
  out.begin_object()
      .key("status").text(value.status)
      .key("completed").u64(value.completed)
      .key("total").u64(value.total)
      .key("done").boolean(value.done)
      .end_object();
}

void write(JsonWriter& out, const CheckProgress& value) {
  out.begin_object()
      .key("chars").u64(value.chars)
      .key("expected").u64(value.expected)
      .key("thinking").boolean(value.thinking)
      .key("done").boolean(value.done)
      .end_object();
}

// `text` is left out when there is none, so a present but empty text, written as "", can be told
// from no text at all.
void write(JsonWriter& out, const StreamProgress& value) {
  out.begin_object().key("chars").u64(value.chars).key("thinking").boolean(value.thinking);
  out.key("model").text(value.model);
  if (value.text) out.key("text").text(*value.text);
  out.key("done").boolean(value.done).end_object();
}

void write(JsonWriter& out, const UpdateProgress& value) {
  out.begin_object().key("version").text(value.version).key("got").u64(value.got).key("total");
  // The key is already written, so both branches must supply a value; an unknown total becomes
  // null, which keeps it distinct from a total of 0.
  if (value.total) out.u64(*value.total);
  else out.null();
  out.end_object();
}

// `seconds` may carry a fraction, and a value that is not finite is written as null. `during` is
// null when nothing is named.
void write(JsonWriter& out, const PausedNotice& value) {
  out.begin_object()
      .key("seconds").number(value.seconds)
      .key("during").optional_text(value.during)
      .end_object();
}

}  // namespace tessarel
