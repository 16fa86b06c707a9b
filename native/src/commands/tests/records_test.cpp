// Reading the records the page sends and writing the ones the native side
// answers. Expected texts are written out by hand.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "records.h"

namespace tessarel {
namespace {

Json parse(const char* text) { return Json::parse(text); }

// One config text and the exact sentence its reading must fail with, or a null error when it must
// succeed.
struct ConfigCase {
  const char* json;
  const char* error;  // nullptr: reads
};

// GoogleTest finds this by argument type and prints the JSON text for a failing case in place of
// the struct's raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* out) { *out << c.json; }

class AssistantConfigReading : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(AssistantConfigReading, ReadsOrFailsWithTheReason) {
  auto read = read_assistant_config(parse(GetParam().json));
  if (GetParam().error == nullptr) {
    // The error is asked for only when the reading failed, since a successful result holds none.
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error());
  } else {
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), GetParam().error);
  }
}

// Members the record does not know, such as `automatic`, are passed over whatever they hold. Names
// match by exact case, so `Provider` is an unknown member and `provider` is still missing. An
// explicit null is not the same as an absent member: it fails for `model` and `tasks`, though both
// may be left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssistantConfigReading,
    ::testing::Values(
        ConfigCase{R"({"model":"m"})", "missing field `provider`"},
        ConfigCase{R"({"provider":"off"})", nullptr},
        ConfigCase{R"({"provider":"off","automatic":{"deep":[1,2]}})", nullptr},
        ConfigCase{R"({"provider":"api","tasks":{"maths":{"shape":"claude"}}})",
                   "unknown variant `claude`, expected `openai` or `anthropic`"},
        ConfigCase{R"({"provider":"api","tasks":{"maths":{"shape":3}}})",
                   "invalid type: integer `3`, expected `openai` or `anthropic`"},
        ConfigCase{R"({"provider":"api","model":null})", "invalid type: null, expected a string"},
        ConfigCase{R"({"provider":"api","tasks":null})", "invalid type: null, expected a map"},
        ConfigCase{R"({"provider":"api","tasks":{"grammar":{"model":false}}})",
                   "invalid type: boolean `false`, expected a string"},
        ConfigCase{"null", "invalid type: null, expected struct AssistantConfig"},
        ConfigCase{"[\"off\"]", "invalid type: sequence, expected struct AssistantConfig"},
        // Keys are read in the order they came: the first wrong one is the
        // reason, and a wrong value comes before a missing field.
        ConfigCase{R"({"tasks":5,"model":null})", "invalid type: integer `5`, expected a map"},
        ConfigCase{R"({"model":null,"tasks":5})", "invalid type: null, expected a string"},
        ConfigCase{R"({"Provider":"off"})", "missing field `provider`"}));

// Only `provider` is required. Absent texts read as empty strings and absent tasks as an empty
// map, so later code needs no separate case for a member that was not sent.
TEST(Records, AssistantConfigDefaults) {
  auto config = read_assistant_config(parse(R"({"provider":"off"})")).value();
  EXPECT_EQ(config.provider, "off");
  EXPECT_EQ(config.model, "");
  EXPECT_EQ(config.base_url, "");
  EXPECT_EQ(config.api_key, "");
  EXPECT_EQ(config.hebrew_model, "");
  EXPECT_TRUE(config.tasks.empty());

  // The page writes `baseUrl` and the record calls it base_url. The task's own base_url stays
  // empty even though the outer one is set: reading does not fill a task's gaps from the whole
  // config.
  auto with_task = read_assistant_config(
      parse(R"({"provider":"local","baseUrl":"http://127.0.0.1:11434/v1","tasks":{"maths":{"shape":"anthropic"}}})"))
                       .value();
  EXPECT_EQ(with_task.base_url, "http://127.0.0.1:11434/v1");
  ASSERT_EQ(with_task.tasks.count("maths"), 1u);
  const auto& maths = with_task.tasks.at("maths");
  EXPECT_EQ(maths.shape, ApiShape::Anthropic);
  EXPECT_EQ(maths.model, "");
  EXPECT_EQ(maths.base_url, "");
  EXPECT_EQ(maths.api_key, "");
  EXPECT_EQ(maths.hebrew_model, "");
  // A task choice has no required member, and its shape is OpenAi unless it says otherwise.
  EXPECT_EQ(read_task_choice(parse("{}")).value().shape, ApiShape::OpenAi);
}

// `before` is required even when `after` is there; `after` and `language` default to empty.
TEST(Records, CompletionRequest) {
  auto request = read_completion_request(parse(R"({"before":"x = "})")).value();
  EXPECT_EQ(request.before, "x = ");
  EXPECT_EQ(request.after, "");
  EXPECT_EQ(request.language, "");
  EXPECT_EQ(read_completion_request(parse(R"({"after":"y"})")).error(), "missing field `before`");
  EXPECT_EQ(read_completion_request(parse("5")).error(), "invalid type: integer `5`, expected struct CompletionRequest");
}

TEST(Records, TexFiles) {
  auto bare = read_tex_file(parse(R"({"name":"fonts/a.otf"})")).value();
  EXPECT_FALSE(bare.text);
  EXPECT_FALSE(bare.data_url);
  // For these optional members null and absent read alike, as no value. Here the member is spelled
  // data_url on the page's side too, unlike `baseUrl` in the config.
  auto picture = read_tex_file(parse(R"({"name":"p.png","text":null,"data_url":"data:image/png;base64,AA=="})")).value();
  EXPECT_FALSE(picture.text);
  EXPECT_EQ(picture.data_url, "data:image/png;base64,AA==");
  // One wrong entry fails the whole list, with that entry's reason: the good a.tex before it is
  // not answered.
  EXPECT_EQ(read_tex_files(parse(R"([{"name":"a.tex","text":"x"},{"name":"b","text":7}])")).error(),
            "invalid type: integer `7`, expected a string");
  EXPECT_EQ(read_tex_file(parse("[]")).error(), "invalid type: sequence, expected struct TexFile");
}

TEST(Records, KeptAndSummary) {
  // A document that was never saved has no path, and the page may send null or leave the member
  // out. The time is a double, which holds 1718000000000 exactly.
  auto never_saved = read_kept(parse(R"({"id":"k1","name":"Untitled","path":null,"at":1718000000000,"doc":{"type":"doc"}})"));
  ASSERT_TRUE(never_saved.ok());
  EXPECT_FALSE(never_saved.value().path);
  EXPECT_EQ(never_saved.value().at, 1718000000000.0);
  // `doc` may be null but must be present: null is kept as a JSON null, while leaving it out is an
  // error.
  auto absent = read_kept(parse(R"({"id":"k1","name":"Untitled","at":1.5,"doc":null})"));
  ASSERT_TRUE(absent.ok());
  EXPECT_FALSE(absent.value().path);
  EXPECT_TRUE(absent.value().doc.is_null());
  EXPECT_EQ(read_kept(parse(R"({"id":"k1","name":"Untitled","at":1})")).error(), "missing field `doc`");
  EXPECT_EQ(read_kept(parse(R"({"id":"k1","name":"Untitled","at":"now","doc":1})")).error(),
            R"(invalid type: string "now", expected f64)");

  // A recovery file read as a listing skips the document, whatever it is.
  auto summary = read_summary(parse(R"({"doc":{"huge":[1,2,3]},"id":"k2","name":"Notes","path":"/d/n.tsrl","at":2})"));
  ASSERT_TRUE(summary.ok());
  EXPECT_EQ(summary.value().path, "/d/n.tsrl");
  EXPECT_EQ(read_summary(parse(R"({"id":"k2","name":"Notes"})")).error(), "missing field `at`");
}

TEST(Records, WrittenCompactInFieldOrder) {
  // A path that is not there is written as null and not left out. Whole times are written without
  // a fraction, so 1718000000000.0 gives 1718000000000, while 2.5 stays 2.5.
  Kept kept{"k1", "Untitled", std::nullopt, 1718000000000.0, parse(R"({"type":"doc","content":[]})")};
  EXPECT_EQ(to_json(kept), R"({"id":"k1","name":"Untitled","path":null,"at":1718000000000,"doc":{"type":"doc","content":[]}})");
  EXPECT_EQ(to_json(Summary{"k2", "Notes", "/d/n.tsrl", 2.5}), R"({"id":"k2","name":"Notes","path":"/d/n.tsrl","at":2.5})");
  EXPECT_EQ(to_json(std::vector<DirEntry>{{"a.tsrl", "/d/a.tsrl", false}, {"pics", "/d/pics", true}}),
            R"([{"name":"a.tsrl","path":"/d/a.tsrl","is_dir":false},{"name":"pics","path":"/d/pics","is_dir":true}])");
  CapabilityStatus latex{"latex", "LaTeX", "PDF through LaTeX", false, false, std::nullopt, true, "https://tug.org"};
  EXPECT_EQ(to_json(latex),
            R"({"id":"latex","name":"LaTeX","gives":"PDF through LaTeX","present":false,"installed":false,"command":null,"installable":true,"page":"https://tug.org"})");
}

TEST(Records, ComplaintArgsOnlyWhenThereAreSome) {
  // With no args the member is left out altogether, while an empty suggestions list is still
  // written as [].
  Complaint plain{3, 7, "Did you mean “their”?", {}, "Spelling", {"their", "there"}};
  EXPECT_EQ(to_json(plain),
            R"({"from":3,"to":7,"message":"Did you mean “their”?","kind":"Spelling","suggestions":["their","there"]})");
  // The message keeps its {word} placeholder, with the value beside it in args; writing the record
  // does not put the two together.
  Complaint with_args{0, 4, "Use {word}.", {{"word", "an"}}, "Grammar", {}};
  EXPECT_EQ(to_json(with_args),
            R"({"from":0,"to":4,"message":"Use {word}.","args":{"word":"an"},"kind":"Grammar","suggestions":[]})");
  ParagraphCheck check{{with_args}, "suggestions", ""};
  EXPECT_EQ(to_json(check),
            R"({"lints":[{"from":0,"to":4,"message":"Use {word}.","args":{"word":"an"},"kind":"Grammar","suggestions":[]}],"outcome":"suggestions","rewrite":""})");
}

TEST(Records, NumbersInTheirWidths) {
  // The widths are floats and are written with the fewest digits that give the same float back.
  // Widened to double first, 0.1f would come out as 0.10000000149011612.
  EXPECT_EQ(to_json(RenderedPicture{"<svg/>", 0.1f, 12.75f}), R"({"svg":"<svg/>","width_pt":0.1,"height_pt":12.75})");
  float nan = std::numeric_limits<float>::quiet_NaN();
  // JSON has no way to write NaN or infinity, so both become null.
  EXPECT_EQ(to_json(DrawnPicture{"\\draw;", "", nan, std::numeric_limits<float>::infinity()}),
            R"({"code":"\\draw;","svg":"","width_pt":null,"height_pt":null})");
  EXPECT_EQ(to_json(PausedNotice{std::nan(""), std::nullopt}), R"({"seconds":null,"during":null})");
  EXPECT_EQ(to_json(PausedNotice{21.0, "write_tsrl"}), R"({"seconds":21,"during":"write_tsrl"})");
  EXPECT_EQ(to_json(ChktexFinding{12, "8", "Wrong length of dash."}), R"({"line":12,"code":"8","message":"Wrong length of dash."})");
}

TEST(Records, EventPayloads) {
  EXPECT_EQ(to_json(StreamProgress{5, false, "qwen2.5:3b", std::string("x^2"), false}),
            R"({"chars":5,"thinking":false,"model":"qwen2.5:3b","text":"x^2","done":false})");
  // A progress event without text leaves the member out, whereas the unknown total in
  // UpdateProgress just below is written as null. The two ways must not be swapped, since the
  // bytes are compared exactly.
  EXPECT_EQ(to_json(StreamProgress{5, false, "qwen2.5:3b", std::nullopt, true}),
            R"({"chars":5,"thinking":false,"model":"qwen2.5:3b","done":true})");
  EXPECT_EQ(to_json(UpdateProgress{"1.7.1", 1024, std::nullopt}), R"({"version":"1.7.1","got":1024,"total":null})");
  EXPECT_EQ(to_json(PullProgress{"pulling", 10, 100, false}), R"({"status":"pulling","completed":10,"total":100,"done":false})");
  EXPECT_EQ(to_json(CheckProgress{3, 40, true, false}), R"({"chars":3,"expected":40,"thinking":true,"done":false})");
}

TEST(Records, TextsAreEscapedAndKeptWhole) {
  EXPECT_EQ(to_json(CodeCompletion{"say \"שלום\"\n", "\\tab\t"}), R"({"label":"say \"שלום\"\n","detail":"\\tab\t"})");
  // Bytes that are not UTF-8 cannot go into JSON text: they become U+FFFD.
  EXPECT_EQ(to_json(std::string("a\xff" "b")), "\"a\xEF\xBF\xBD" "b\"");
}

}  // namespace
}  // namespace tessarel
