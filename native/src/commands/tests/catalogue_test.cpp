// Every command of the catalogue, one row each, written from the catalogue
// itself: its argument keys in order with their types, where it runs, and
// what it answers to good arguments. Each row is checked against the real
// table: missing keys, wrong types, a bytes body, and the thread that ran it.

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "command_table.h"
#include "run_command.h"
#include "stand_ins.h"

namespace tessarel::testing {
namespace {

// The shapes an argument can take. Each needs its own case in type_case, which supplies the values
// that the tests send.
enum class T { Text, OptText, Bool, OptBool, Number, U32, U64, TextList, TextMap, Values, Config, Request, Kept, Files };

struct TypeCase {
  const char* good;    // a value of the type
  const char* wrong;   // a value that is not
  const char* reason;  // what the reader says of `wrong`
  // Whether the key may be left out. The missing-key test then expects no complaint about it,
  // though a wrong type is still refused.
  bool optional;
};

// Gives the sample values for a type as JSON text, ready to paste into a request body. Each wrong
// value is chosen for a definite complaint: -1 for U32 is an integer out of range, so "invalid
// value", while 1.5 for U64 is the wrong kind of number, so "invalid type".
TypeCase type_case(T type) {
  switch (type) {
    case T::Text: return {R"("t")", "5", "invalid type: integer `5`, expected a string", false};
    case T::OptText: return {"null", "5", "invalid type: integer `5`, expected a string", true};
    case T::Bool: return {"true", R"("yes")", R"(invalid type: string "yes", expected a boolean)", false};
    case T::OptBool: return {"null", R"("yes")", R"(invalid type: string "yes", expected a boolean)", true};
    case T::Number: return {"1.5", R"("1")", R"(invalid type: string "1", expected f64)", false};
    case T::U32: return {"3", "-1", "invalid value: integer `-1`, expected u32", false};
    case T::U64: return {"4", "1.5", "invalid type: floating point `1.5`, expected u64", false};
    // The first element is good and the second is not, so the reader has to look at every element,
    // and its complaint is about the element rather than the list.
    case T::TextList: return {R"(["a"])", R"(["a",1])", "invalid type: integer `1`, expected a string", false};
    case T::TextMap: return {R"({"k":"v"})", R"({"k":1})", "invalid type: integer `1`, expected a string", false};
    case T::Values: return {R"([{"id":"x","label":"X"}])", "{}", "invalid type: map, expected a sequence", false};
    case T::Config:
      return {R"({"provider":"off"})", R"("off")", R"(invalid type: string "off", expected struct AssistantConfig)",
              false};
    case T::Request: return {R"({"before":"b"})", "{}", "missing field `before`", false};
    // The two values differ only in `doc`: an explicit null is accepted, while leaving the field
    // out is an error.
    case T::Kept: return {R"({"id":"i","name":"n","at":1,"doc":null})", R"({"id":"i","name":"n","at":1})",
                          "missing field `doc`", false};
    case T::Files: return {R"([{"name":"document.tex","text":"x"}])", R"([{"text":"x"}])", "missing field `name`",
                           false};
  }
  // Every enumerator returns above. A new one without a case would end here with null pointers,
  // which the tests can't turn into strings.
  return {};
}

struct Key {
  const char* name;
  T type;
};

// What good arguments give: "json:" an exact JSON answer, "error:" an exact
// error, "error-prefix:" an error beginning so, "json-prefix:" a JSON answer
// beginning so. Work this build does not do yet has no answer of its own
// here: the table itself marks it, and it must answer `not_built_yet`.
struct Row {
  // Also used as the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  Runs runs;
  // Order counts: the missing-key test expects the command to complain of these from first to
  // last.
  std::vector<Key> keys;
  // Null (kUnbuilt) for a command the table marks as not built; otherwise a tag and text as
  // described above. The answer is the one given to good_value for every key, in an empty current
  // folder.
  const char* answer;
};

// Short names that keep the rows readable. A Handoff body is expected on the same kind of thread
// as a Task body; the two differ in when the answer comes.
const Runs M = Runs::Main, K = Runs::Task, P = Runs::Pool, H = Runs::Handoff;
// A null pointer rather than a special text, so it can't be confused with a real answer, and the
// tests compare it as a pointer.
constexpr const char* kUnbuilt = nullptr;

// Built on the first call, so the rows are ready whenever the test registration asks for them,
// whatever the order of static initialisation. Adding a command to the table means adding a row
// here, or CatalogueNames fails.
const std::vector<Row>& catalogue() {
  static const std::vector<Row> rows = {
      // Documents and files
      {"write_tsrl", K, {{"path", T::Text}, {"head", T::Text}, {"order", T::TextList}, {"blobs", T::TextMap}},
       "error:Some pictures of the document were not sent with it, so it was not saved."},
      {"write_text_file", K, {{"path", T::Text}, {"contents", T::Text}}, "json:null"},
      {"read_text_file", K, {{"path", T::Text}}, "error:That file or folder is not there: it may have been moved, renamed or deleted."},
      {"read_chapter_file", K, {{"document", T::Text}, {"path", T::Text}},
       "error:\u201ct\u201d is not a Tessarel document, so it was not read as a chapter."},
      {"read_file_bytes", K, {{"path", T::Text}}, "error:That file or folder is not there: it may have been moved, renamed or deleted."},
      {"write_data_url", K, {{"path", T::Text}, {"dataUrl", T::Text}}, "error:not a base64 data URI"},
      {"read_image_data_url", K, {{"path", T::Text}},
       "error:t is not an image Tessarel can embed (PNG, JPEG, GIF, WebP or SVG)."},
      {"read_image_beside", K, {{"document", T::Text}, {"filename", T::Text}}, "error:t"},
      {"read_folder_files", K, {{"dir", T::Text}, {"exts", T::TextList}, {"depth", T::U32}, {"budget", T::U64}}, "bytes:"},
      {"list_dir", K, {{"path", T::Text}}, "error:No such file or directory (os error 2)"},
      {"make_dir", K, {{"path", T::Text}}, "json:null"},
      {"remove_file", K, {{"path", T::Text}},
       "error:That file could not be removed: No such file or directory (os error 2)"},
      {"rename_file", K, {{"path", T::Text}, {"name", T::Text}}, "error:That path has nowhere to be renamed in."},
      {"reveal_in_folder", K, {{"path", T::Text}}, "error:That file is not there to show."},
      {"open_exported", K, {{"path", T::Text}}, "error:Only a PDF that was just written can be opened."},
      {"copy_files_to_clipboard", M, {{"paths", T::TextList}, {"cut", T::Bool}, {"label", T::Text}},
       "error:a is not there to copy."},
      {"home_dir", M, {}, "json:\"/home/tester\""},
      {"hold_files", K, {{"paths", T::TextList}},
       "error:There is nowhere to say what is open: no per-user data folder could be found."},
      {"launch_files", K, {}, "json:[]"},
      {"templates_dir", K, {}, kUnbuilt},
      {"remove_template", K, {{"name", T::Text}}, kUnbuilt},
      // Recovery of unsaved work
      {"recovery_keep", P, {{"kept", T::Kept}},
       "error:There is nowhere to keep unsaved work: no per-user data folder could be found."},
      {"recovery_pending", P, {},
       "error:There is nowhere to keep unsaved work: no per-user data folder could be found."},
      {"recovery_read", P, {{"id", T::Text}},
       "error:There is nowhere to keep unsaved work: no per-user data folder could be found."},
      {"recovery_forget", P, {{"id", T::Text}},
       "error:There is nowhere to keep unsaved work: no per-user data folder could be found."},
      {"recovery_forget_all", P, {},
       "error:There is nowhere to keep unsaved work: no per-user data folder could be found."},
      // Fonts
      {"system_fonts", K, {}, "json-prefix:["},
      {"drawable_families", K, {{"families", T::TextList}}, "json:[]"},
      {"added_fonts", K, {}, "error:There is nowhere to keep fonts: no per-user data folder could be found."},
      {"fonts_dir", K, {}, "error:There is nowhere to keep fonts: no per-user data folder could be found."},
      {"fetch_font_resource", K, {{"url", T::Text}}, kUnbuilt},
      // User functions
      {"functions_path", P, {}, kUnbuilt},
      {"functions_read", P, {}, kUnbuilt},
      {"functions_write", P, {{"text", T::Text}}, kUnbuilt},
      // Shortcuts
      {"fetch_shared_binds", K, {{"system", T::Text}}, kUnbuilt},
      // Export, import and TeX tools
      {"export_pdf", P, {{"html", T::Text}, {"dest", T::Text}, {"pages", T::OptText}},
       "error:The place for the PDF is not a full path: t"},
      {"compile_tex_pdf", P, {{"files", T::Files}, {"main", T::Text}, {"dest", T::Text}}, "error-prefix:LaTeX stopped: "},
      {"convert_with_office", K, {{"path", T::Text}}, kUnbuilt},
      {"convert_picture", K, {}, kUnbuilt},  // given bytes; a JSON body is refused
      {"check_tex", P, {{"source", T::Text}}, kUnbuilt},
      // Computation and drawings
      {"render_tikz", P, {{"code", T::Text}, {"preamble", T::OptText}}, "json-prefix:{\"svg\":\"data:image/svg+xml;base64,"},
      {"sympy_answer", P, {{"kind", T::Text}, {"expression", T::Text}, {"variable", T::Text}, {"point", T::Text}}, kUnbuilt},
      {"sympy_available", P, {}, kUnbuilt},
      {"lsp_complete", P, {{"language", T::Text}, {"text", T::Text}, {"line", T::U32}, {"character", T::U32}}, kUnbuilt},
      {"lsp_languages", M, {}, kUnbuilt},
      {"draw_from_description", P, {{"description", T::Text}, {"config", T::Config}, {"across", T::OptBool}}, kUnbuilt},
      // Proofing
      {"check_text", H, {{"text", T::Text}, {"words", T::TextList}}, "json-prefix:["},
      {"check_hebrew", P, {{"text", T::Text}, {"words", T::TextList}}, "json:[]"},
      // The setup installs Hunspell and its Hebrew dictionary.
      {"hebrew_speller", P, {},
       "json:[true,\"Hebrew spelling needs a dictionary Tessarel cannot bundle — its licence would carry over to the "
       "whole app. Install Hunspell and its Hebrew dictionary (he_IL).\"]"},
      {"check_paragraph", K, {{"text", T::Text}, {"language", T::Text}, {"config", T::Config}}, kUnbuilt},
      // Assistant and local models
      {"assistant_complete", K, {{"request", T::Request}, {"config", T::Config}}, kUnbuilt},
      {"complete_maths", K, {{"prefix", T::Text}, {"suffix", T::Text}, {"config", T::Config}}, kUnbuilt},
      {"interpret_maths", K, {{"text", T::Text}, {"complaint", T::OptText}, {"config", T::Config}}, kUnbuilt},
      {"whats_new_synopsis", K, {{"notes", T::Text}, {"language", T::Text}, {"config", T::Config}}, kUnbuilt},
      {"interpret_command", K, {{"query", T::Text}, {"candidates", T::Values}, {"config", T::Config}}, kUnbuilt},
      {"stop_generating", M, {{"event", T::Text}}, "json:null"},
      {"allow_model_load", M, {{"model", T::Text}}, "json:null"},
      {"local_runtimes", K, {}, kUnbuilt},
      {"probe_local_model", K, {{"baseUrl", T::Text}, {"model", T::Text}, {"prompt", T::Text}}, kUnbuilt},
      {"warm_local_model", K, {{"baseUrl", T::Text}, {"model", T::Text}}, kUnbuilt},
      {"pull_local_model", K, {{"baseUrl", T::Text}, {"model", T::Text}}, kUnbuilt},
      {"install_local_runtime", P, {}, "error:There is no package for this on this platform — the page has the download."},
      {"local_install_hint", M, {}, kUnbuilt},
      {"agent_reply", P, {{"id", T::Text}, {"body", T::Text}}, "error:There is no per-user data folder."},
      // Account, cloud copies and live rooms
      {"account_token_read", P, {}, kUnbuilt},
      {"account_token_write", P, {{"token", T::Text}}, kUnbuilt},
      {"sync_base_read", P, {{"id", T::Text}}, kUnbuilt},
      {"sync_base_write", P, {{"id", T::Text}, {"body", T::Text}}, kUnbuilt},
      {"live_rooms_read", P, {}, kUnbuilt},
      {"live_rooms_write", P, {{"rooms", T::Text}}, kUnbuilt},
      // Setup and updates
      {"capabilities", P, {}, "json-prefix:[{\"id\":\"pdf\",\"name\":\"Export to PDF\","},
      {"start_capability", P, {{"id", T::Text}}, "error:There is nothing to start for this one."},
      {"install_capability", P, {{"id", T::Text}}, "error:There is no package for this on this platform — the page has the download."},
      {"install_homebrew", K, {}, "error:Homebrew is a Mac thing."},
      {"homebrew_missing", K, {}, "json:false"},
      {"fetch_setup_guide", K, {{"url", T::Text}}, "error-prefix:offline: "},
      {"update_fetch", K, {}, kUnbuilt},
      {"update_install", K, {}, kUnbuilt},
      {"host_platform", M, {}, "json:\"linux\""},
      // Window, close guard and watchers
      {"set_unsaved", M, {{"unsaved", T::Bool}}, "json:null"},
      {"close_heard", M, {}, "json:null"},
      {"quit_kept", M, {}, "json:null"},
      {"set_resting", M, {{"resting", T::Bool}}, "json:null"},
      {"chrome_can_blur", M, {}, "json:true"},
      {"open_in_browser", P, {{"url", T::Text}}, "json:null"},
      {"note_stall", K, {{"seconds", T::Number}, {"trail", T::TextList}}, "json:null"},
      {"last_pauses", K, {}, "json:\"\""},
      {"unfinished_session", K, {}, "json:null"},
      {"backend_stale", M, {}, "json:false"},
  };
  return rows;
}

// A good value for each key, except that the key `url` points at a closed
// port of this machine, so the one command that fetches answers at once.
std::string good_value(const Key& key) { return std::string(key.name) == "url" ? R"("http://127.0.0.1:1/")" : type_case(key.type).good; }

// Joins the members into a JSON object in the order given. Values must already be JSON text and
// keys need no escaping: {"path", "\"t\""} and {"cut", "true"} give {"path":"t","cut":true}, and
// no members give {}.
std::string object_of(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string body = "{";
  for (const auto& [key, value] : members) {
    // Anything longer than the opening brace means a member is already written.
    if (body.size() > 1) body += ",";
    body += "\"" + key + "\":" + value;
  }
  return body + "}";
}

// The exact complaint for an absent key. For make_dir and path it is: invalid args `path` for
// command `make_dir`: command make_dir missing required key path.
std::string missing_text(const std::string& command, const std::string& key) {
  return "invalid args `" + key + "` for command `" + command + "`: command " + command + " missing required key " + key;
}

// Makes a failure print the command's name instead of the bytes of the row.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Sends every row to one real command table, built once for the suite. The state, events and
// opener are shared between tests, while the current folder is new for each. That folder belongs
// to the whole process, so these tests can't run side by side in threads.
class Catalogue : public ::testing::TestWithParam<Row> {
protected:
  static void SetUpTestSuite() {
    // The home_dir row expects exactly this path, whoever runs the tests. It is set before the
    // state and the table exist, so both see it from the start.
    setenv("HOME", "/home/tester", 1);
    // A value inherited from the surrounding shell would otherwise reach the commands under test.
    unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    // Left as constructed, without prepare_tool_state, so no data folder is filled in. That is why
    // many rows expect an error about a missing per-user data folder.
    state_ = new AppState;
    TableOptions options;
    options.web_opener = &browser_;
    table_ = make_command_table(*state_, events_, main_thread_, test_clipboard(), options).release();
  }
  static void TearDownTestSuite() {
    // The table was built over *state_, so it has to go first.
    delete table_;
    delete state_;
  }
  // The file commands act on the current folder: give each test its own.
  void SetUp() override {
    // Kept for TearDown, which must leave the temporary folder before removing it.
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "tessarel-catalogue-XXXXXX").string();
    // mkdtemp writes the real name over the Xs in place, so it needs the string's own writable
    // buffer, and `pattern` holds the finished path afterwards. A failure here keeps the test body
    // from running.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // Relative paths such as "t" now resolve inside the empty folder. Without a fresh one, the "t"
    // made by write_text_file would still be there when read_text_file is expected to find
    // nothing.
    std::filesystem::current_path(folder_);
    // The file commands' good path "t", as the user chose it in a dialog.
    state_->write_places.choose(folder_ / "t");
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ec;
    // The overload with an error code doesn't throw, so a failed clean-up doesn't fail the test.
    std::filesystem::remove_all(folder_, ec);
  }
  std::filesystem::path previous_, folder_;
  // Static because GoogleTest makes a new fixture object for each test, while the table and what
  // it refers to must last for the whole suite.
  static inline AppState* state_ = nullptr;
  static inline RecordingEmitter events_;
  static inline KeptAddresses browser_;
  static inline NoMainThread main_thread_;
  static inline CommandTable* table_ = nullptr;
};

// Grows the request by one good key per round and expects the next key to be named. For
// write_text_file, {} must name `path`, and an object with only `path` must name `contents`. A row
// without keys sends nothing and passes.
TEST_P(Catalogue, FirstMissingKeyInCatalogueOrderIsNamed) {
  const Row& row = GetParam();
  std::vector<std::pair<std::string, std::string>> present;
  for (const Key& key : row.keys) {
    // Leaving out an optional key is no error, so no request is sent for it, but it still joins
    // the later ones.
    if (!type_case(key.type).optional) {
      auto outcome = call(*table_, json_request(row.name, object_of(present)));
      ASSERT_TRUE(outcome.found);
      // Fatal, because the lines below dereference the answer.
      ASSERT_TRUE(outcome.answer);
      EXPECT_EQ(outcome.answer->kind, CommandAnswer::Kind::Error);
      EXPECT_EQ(outcome.answer->body, missing_text(row.name, key.name));
    }
    // Added only after its absence was tested, so each request holds exactly the keys before the
    // current one.
    present.emplace_back(key.name, good_value(key));
  }
}

// Sends one request per key, with that key wrong and all the others good, so the complaint can
// only be about that key. Optional keys are included: null would be accepted for them, but 5 or
// "yes" is not.
TEST_P(Catalogue, WrongTypeOfEachKeyIsNamed) {
  const Row& row = GetParam();
  for (std::size_t wrong = 0; wrong < row.keys.size(); ++wrong) {
    std::vector<std::pair<std::string, std::string>> members;
    for (std::size_t i = 0; i < row.keys.size(); ++i)
      members.emplace_back(row.keys[i].name, i == wrong ? type_case(row.keys[i].type).wrong : good_value(row.keys[i]));
    auto outcome = call(*table_, json_request(row.name, object_of(members)));
    ASSERT_TRUE(outcome.answer);
    // The same opening as for a missing key, followed by the reader's reason. With `depth` sent as
    // -1, read_folder_files must end in "invalid value: integer `-1`, expected u32".
    EXPECT_EQ(outcome.answer->body, "invalid args `" + std::string(row.keys[wrong].name) + "` for command `" +
                                        row.name + "`: " + type_case(row.keys[wrong].type).reason);
  }
}

// A bytes body carries no named arguments, so a command with keys must fail at its first one and
// say that bytes were used.
TEST_P(Catalogue, BytesBodyFeedsNoKey) {
  const Row& row = GetParam();
  auto outcome = call(*table_, bytes_request(row.name, std::string("\x89PNG\r\n", 6)));
  ASSERT_TRUE(outcome.answer);
  if (row.keys.empty()) {
    // Nothing to read: the bytes are ignored, and the command answers as
    // to an empty object (or, for the one that takes bytes, takes them).
    if (std::string(row.name) == "convert_picture") {
      // Only rules out the complaint about absent bytes. The few bytes sent are no whole picture,
      // and what else the command says of them is left open.
      EXPECT_NE(outcome.answer->body, "expected the picture's bytes");
    }
    // For a command without keys, getting an answer at all is enough here; its content is checked
    // by the next test.
    return;
  }
  std::string key = row.keys.front().name;
  EXPECT_EQ(outcome.answer->body, "invalid args `" + key + "` for command `" + row.name + "`: command " + row.name +
                                      " expected a value for key " + key + " but the IPC call used a bytes payload");
}

// Sends good arguments, notes through a probe which thread ran the body, and then compares the
// answer with the row. Unlike the two tests of bad arguments, this one lets the commands do their
// work.
TEST_P(Catalogue, RunsWhereTheCatalogueSaysAndAnswersHonestly) {
  const Row& row = GetParam();
  // Guards `ran_on` and `ran_by`, which the probe may write from one of the table's threads while
  // the test reads them on its own.
  std::mutex mutex;
  std::optional<ThreadKind> ran_on;
  std::thread::id ran_by;
  table_->set_body_probe([&](std::string_view name, ThreadKind where) {
    // The table is shared, so a body of another name must not overwrite what is recorded for this
    // row.
    if (name != row.name) return;
    std::lock_guard lock(mutex);
    ran_on = where;
    ran_by = std::this_thread::get_id();
  });
  std::vector<std::pair<std::string, std::string>> members;
  for (const Key& key : row.keys) members.emplace_back(key.name, good_value(key));
  // This command has no keys and reads the raw body, so a JSON object would be refused before its
  // body ran.
  bool takes_bytes = std::string(row.name) == "convert_picture";
  auto outcome = call(*table_, takes_bytes ? bytes_request(row.name, "GIF89a") : json_request(row.name, object_of(members)));
  // The probe holds references to this function's locals, so it is taken out before the first
  // assertion that could return early and leave it in the shared table.
  table_->set_body_probe({});
  ASSERT_TRUE(outcome.answer);

  std::lock_guard lock(mutex);
  // Fatal, because *ran_on is read in each case below.
  ASSERT_TRUE(ran_on) << "the body did not run";
  // Main is checked most closely: the body must run on this very thread, and the answer must be
  // there before the call returns. For the others only the kind of thread is checked, as which one
  // of them took the work doesn't matter.
  switch (row.runs) {
    case Runs::Main:
      EXPECT_EQ(*ran_on, ThreadKind::Caller);
      EXPECT_EQ(ran_by, std::this_thread::get_id());
      EXPECT_TRUE(outcome.answered_inline);
      break;
    case Runs::Task: EXPECT_EQ(*ran_on, ThreadKind::Worker); break;
    case Runs::Pool: EXPECT_EQ(*ran_on, ThreadKind::Blocking); break;
    // The body hands the work on from a task; the answer comes later.
    case Runs::Handoff: EXPECT_EQ(*ran_on, ThreadKind::Worker); break;
  }

  const std::string& body = outcome.answer->body;
  // Whatever the table marks as not built answers so, as an error naming
  // the work; whatever it marks as built never does.
  if (!table_->find(row.name)->built) {
    // Compares pointers, not text. Once a command is built its row must gain an answer, and a row
    // can't give one earlier.
    EXPECT_EQ(row.answer, kUnbuilt) << "a command not built yet has no answer of its own";
    EXPECT_EQ(outcome.answer->kind, CommandAnswer::Kind::Error);
    EXPECT_EQ(outcome.answer->code, ErrorCode::not_built_yet) << body;
    EXPECT_TRUE(body.ends_with(" is not available yet in this version of Tessarel.")) << body;
    // The text is the name of the work followed by the ending above, which starts with a space; an
    // empty name would therefore leave a body that starts with a space.
    EXPECT_FALSE(body.starts_with(" ")) << "the work is named: " << body;
    return;
  }
  EXPECT_NE(outcome.answer->code, ErrorCode::not_built_yet) << body;
  // Fatal, because making a std::string from a null pointer on the next line is undefined.
  ASSERT_NE(row.answer, kUnbuilt) << row.name << " is built: its row gives what it answers";
  std::string expected = row.answer;
  // rfind with position 0 looks only at the start, so this means "begins with". The tags can't be
  // mistaken for one another: "json-prefix:" has a hyphen where "json:" has its colon. Each substr
  // below drops the length of its tag, here 5.
  if (expected.rfind("json:", 0) == 0) {
    EXPECT_EQ(outcome.answer->kind, CommandAnswer::Kind::Json);
    EXPECT_EQ(body, expected.substr(5));
  } else if (expected.rfind("json-prefix:", 0) == 0) {
    EXPECT_EQ(outcome.answer->kind, CommandAnswer::Kind::Json) << body;
    // Past the 12 characters of the tag, the body need only begin with the rest, for answers whose
    // tail depends on the machine.
    EXPECT_EQ(body.rfind(expected.substr(12), 0), 0u) << body;
  } else if (expected.rfind("bytes:", 0) == 0) {
    EXPECT_EQ(outcome.answer->kind, CommandAnswer::Kind::Bytes) << body;
    // The read_folder_files row is the bare tag, so an empty body is expected for a folder that
    // doesn't exist.
    EXPECT_EQ(body, expected.substr(6));
  } else if (expected.rfind("error:", 0) == 0) {
    EXPECT_EQ(outcome.answer->kind, CommandAnswer::Kind::Error);
    EXPECT_EQ(body, expected.substr(6));
  } else {
    // What remains is "error-prefix:", 13 characters long, as in "error-prefix:offline: ", where
    // only the opening of the message is fixed.
    EXPECT_EQ(outcome.answer->kind, CommandAnswer::Kind::Error);
    EXPECT_EQ(body.rfind(expected.substr(13), 0), 0u) << body;
  }
}

// Runs each of the four tests above once per row and names it after the command, so that a single
// command can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(EveryCommand, Catalogue, ::testing::ValuesIn(catalogue()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Compares the names both ways: a command without a row fails, and so does a row without a
// command. It builds its own table with the default options instead of using the suite's.
TEST(CatalogueNames, TheTableHoldsExactlyTheCataloguedCommands) {
  AppState state;
  RecordingEmitter events;
  NoMainThread main_thread;
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  std::set<std::string> listed;
  for (const Row& row : catalogue()) listed.insert(row.name);
  auto names = table->names();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), listed);
  // The twelve that run on the main thread, by name.
  std::set<std::string> main_commands;
  for (const auto& name : names)
    if (table->find(name)->runs == Runs::Main) main_commands.insert(name);
  // The whole set is compared, so a command that moves to or from the main thread needs a change
  // here as well as in its row.
  EXPECT_EQ(main_commands, (std::set<std::string>{"set_unsaved", "copy_files_to_clipboard", "close_heard",
                                                  "backend_stale", "allow_model_load", "stop_generating",
                                                  "host_platform", "home_dir", "local_install_hint",
                                                  "chrome_can_blur", "lsp_languages", "set_resting",
                                                  "quit_kept"}));
}

}  // namespace
}  // namespace tessarel::testing
