#pragma once
// The records that cross between the page and the native side, with their
// readers (records the page sends) and writers (records the native side
// answers or sends as event payloads).
//
// Reading a record: the value must be an object; its keys are matched
// exactly, in the order the page wrote them; an unknown key is skipped
// whatever its value; a matched key of the wrong type fails the record (a
// text field takes no null); after the last key, the first required field
// missing, in the record's own field order, fails with "missing field
// `{key}`"; other missing fields take their defaults.
//
// Writing a record: compact, keys in the record's field order; an optional
// text that is none is written null (a `Complaint` leaves out empty `args`);
// a float that is not finite is written null.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json_read.h"
#include "json_write.h"
#include "base/complaint.h"  // Complaint: one proofing finding
#include "base/result.h"

#include "export/tex_file.h"        // TexFile: one file of a LaTeX compilation
#include "files/file_commands.h"  // DirEntry: one entry of a folder listing
#include "tikz/rendered_picture.h"  // RenderedPicture: a TikZ picture drawn as SVG
#include "fonts/installed_fonts.h"     // FontInfo: one installed font family

namespace tessarel {

// ---------------------------------------------------------------- sent by the page

/// The wire shape of a language-model service.
enum class ApiShape { OpenAi, Anthropic };

/// One assistant task's override of the main settings; every field may be
/// missing (texts then empty, shape "openai"). An empty text overrides
/// nothing.
struct TaskChoice {
  std::string model;
  std::string base_url;      ///< key `baseUrl`
  std::string api_key;       ///< key `apiKey`
  ApiShape shape = ApiShape::OpenAi;
  std::string hebrew_model;  ///< key `hebrewModel`
};

/// The language-model settings every assistant command carries as `config`.
/// Only `provider` is required.
struct AssistantConfig {
  std::string provider;
  std::string model;
  std::string base_url;      ///< key `baseUrl`
  std::string api_key;       ///< key `apiKey`
  std::string hebrew_model;  ///< key `hebrewModel`
  /// Task id ("completion", "grammar", "diagram", "maths", "command", or any
  /// other text) to its override.
  std::map<std::string, TaskChoice> tasks;
};

/// The `request` of `assistant_complete`: the text around the cursor.
struct CompletionRequest {
  std::string before;  ///< required
  std::string after;
  std::string language;
};


/// An unsaved document kept for recovery. `doc` is any JSON value, null
/// included; `path` none means never saved; `at` is milliseconds since 1970.
struct Kept {
  std::string id;
  std::string name;
  std::optional<std::string> path;
  double at = 0;
  Json doc;
};

/// The listing of one kept document (read from a recovery file, where the
/// document itself is skipped).
struct Summary {
  std::string id;
  std::string name;
  std::optional<std::string> path;
  double at = 0;
};

Result<TaskChoice> read_task_choice(const Json& value);
Result<AssistantConfig> read_assistant_config(const Json& value);
Result<CompletionRequest> read_completion_request(const Json& value);
Result<TexFile> read_tex_file(const Json& value);
/// An array of `TexFile`; the first bad element fails the whole list.
Result<std::vector<TexFile>> read_tex_files(const Json& value);
Result<Kept> read_kept(const Json& value);
Result<Summary> read_summary(const Json& value);

// ---------------------------------------------------------------- answered

/// One optional outside tool, as the setup pane shows it.
struct CapabilityStatus {
  std::string id;
  std::string name;
  std::string gives;
  bool present = false;
  bool installed = false;
  std::optional<std::string> command;
  bool installable = false;
  std::string page;
};


/// One finding of the LaTeX checker.
struct ChktexFinding {
  std::uint32_t line = 0;
  std::string code;
  std::string message;
};


/// A picture drawn from a description: its TikZ source and its drawing.
struct DrawnPicture {
  std::string code;
  std::string svg;
  float width_pt = 0;
  float height_pt = 0;
};

/// A paragraph checked by a language model.
struct ParagraphCheck {
  std::vector<Complaint> lints;
  std::string outcome;  ///< "suggestions", "wholesale", "clean" or "truncated"
  std::string rewrite;
};

/// One completion a language server offers.
struct CodeCompletion {
  std::string label;
  std::string detail;
};

/// A local model server found running, with its models.
struct LocalRuntime {
  std::string name;
  std::string base_url;
  std::vector<std::string> models;
};

/// The answer of a probe of a local model and how long it took.
struct ProbeAnswer {
  std::uint64_t ms = 0;
  std::string text;
};

/// How to install a local model server.
struct InstallHint {
  std::string command;
  std::string page;
  std::string model;
};

/// Progress of a model download (event `tessarel://model-pull`).
struct PullProgress {
  std::string status;
  std::uint64_t completed = 0;
  std::uint64_t total = 0;
  bool done = false;
};

/// Progress of a paragraph check (event `tessarel://check-progress`).
struct CheckProgress {
  std::uint64_t chars = 0;
  std::uint64_t expected = 0;
  bool thinking = false;
  bool done = false;
};

/// Progress of a streamed answer; `text` is left out of the final event.
struct StreamProgress {
  std::uint64_t chars = 0;
  bool thinking = false;
  std::string model;
  std::optional<std::string> text;
  bool done = false;
};

/// Progress of an update download (event `tessarel://update-progress`);
/// `total` none when the server states no length.
struct UpdateProgress {
  std::string version;
  std::uint64_t got = 0;
  std::optional<std::uint64_t> total;
};

/// A pause of the window (event `tessarel://paused`).
struct PausedNotice {
  double seconds = 0;
  std::optional<std::string> during;
};

void write(JsonWriter& out, const Kept& value);
void write(JsonWriter& out, const Summary& value);
void write(JsonWriter& out, const DirEntry& value);
void write(JsonWriter& out, const CapabilityStatus& value);
void write(JsonWriter& out, const Complaint& value);
void write(JsonWriter& out, const ChktexFinding& value);
void write(JsonWriter& out, const RenderedPicture& value);
void write(JsonWriter& out, const DrawnPicture& value);
void write(JsonWriter& out, const ParagraphCheck& value);
void write(JsonWriter& out, const FontInfo& value);
void write(JsonWriter& out, const CodeCompletion& value);
void write(JsonWriter& out, const LocalRuntime& value);
void write(JsonWriter& out, const ProbeAnswer& value);
void write(JsonWriter& out, const InstallHint& value);
void write(JsonWriter& out, const PullProgress& value);
void write(JsonWriter& out, const CheckProgress& value);
void write(JsonWriter& out, const StreamProgress& value);
void write(JsonWriter& out, const UpdateProgress& value);
void write(JsonWriter& out, const PausedNotice& value);

}  // namespace tessarel
