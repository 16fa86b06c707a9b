// The table's own behaviour: exact lookup, the command trail, answers of
// bodies that fault, and bodies that are not JSON objects.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "catalogue.h"
#include "command_table.h"
#include "run_command.h"

namespace tessarel::testing {
namespace {

// Takes a copy under trail_mutex, so a test can look at the trail while a body runs on another
// thread. An empty optional means no command is recorded at that moment.
std::optional<std::string> trail_of(AppState& state) {
  std::lock_guard lock(state.trail_mutex);
  return state.command_trail;
}

// GoogleTest builds a new fixture for each test, so neither a set flag nor a recorded trail
// carries over. Tables are locals of the test bodies and are destroyed before these members, so
// state, events and main_thread outlive each table built on them.
class Dispatch : public ::testing::Test {
protected:
  AppState state;
  RecordingEmitter events;
  NoMainThread main_thread;
};

TEST_F(Dispatch, NamesAreMatchedExactlyCaseIncluded) {
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  bool resolved = false;
  // The body is valid for set_unsaved, so the name alone can cause the refusal. A missed lookup
  // shows in dispatch returning false, and the reply callback is not called. The next request
  // differs from the real name only by a trailing space.
  EXPECT_FALSE(table->dispatch(json_request("Set_Unsaved", R"({"unsaved":true})"), [&](CommandAnswer) { resolved = true; }));
  EXPECT_FALSE(table->dispatch(json_request("set_unsaved ", R"({"unsaved":true})"), [&](CommandAnswer) { resolved = true; }));
  EXPECT_FALSE(resolved);
  EXPECT_FALSE(state.unsaved.load());
  EXPECT_FALSE(trail_of(state));
}

TEST_F(Dispatch, ArgumentFailuresLeaveTheStateAlone) {
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  // Starts from true so that a failed call which still wrote a default false would be caught by
  // the check after the two bad requests.
  state.unsaved = true;
  EXPECT_EQ(call(*table, json_request("set_unsaved", "{}")).answer->body,
            "invalid args `unsaved` for command `set_unsaved`: command set_unsaved missing required key unsaved");
  // A string is not coerced to a boolean, and the message quotes the value that was sent.
  EXPECT_EQ(call(*table, json_request("set_unsaved", R"({"unsaved":"yes"})")).answer->body,
            R"(invalid args `unsaved` for command `set_unsaved`: invalid type: string "yes", expected a boolean)");
  EXPECT_TRUE(state.unsaved.load());
  // A key the command does not know is ignored. This call also flips the flag from true to false,
  // which shows that an accepted request does reach the state.
  EXPECT_EQ(call(*table, json_request("set_unsaved", R"({"unsaved":false,"other":1})")).answer->body, "null");
  EXPECT_FALSE(state.unsaved.load());
}

TEST_F(Dispatch, FailuresCarryTheirCode) {
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  auto missing = call(*table, json_request("set_unsaved", "{}"));
  EXPECT_EQ(missing.answer->code, ErrorCode::invalid_args);
  // An empty source still counts as a given argument: the answer is not_built_yet and not
  // invalid_args, so the request got past the argument check.
  auto later = call(*table, json_request("check_tex", R"({"source":""})"));
  EXPECT_EQ(later.answer->code, ErrorCode::not_built_yet);
  EXPECT_EQ(later.answer->body, "Checking LaTeX with chktex is not available yet in this version of Tessarel.");
}

// The table puts files on the clipboard it was given.
TEST_F(Dispatch, CopiedFilesGoToTheGivenClipboard) {
  // mkdtemp writes the folder's real name over the X characters, so this must be a writable array
  // and the path may be taken from it only after the call.
  char pattern[] = "/tmp/tessarel-clipboard-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the command names it.
  std::ofstream(folder / "a.tsrl") << "x";
  // Declared before the table, so it is destroyed after it; the test reads what the command left
  // here.
  KeptClipboard clipboard;
  auto table = make_command_table(state, events, main_thread, clipboard);
  auto copied = call(*table, json_request("copy_files_to_clipboard", R"({"paths":[")" + (folder / "a.tsrl").string() +
                                                                         R"("],"cut":true,"label":"a.tsrl"})"));
  ASSERT_TRUE(copied.answer);
  EXPECT_EQ(copied.answer->body, "null");
  ASSERT_TRUE(clipboard.kept);
  EXPECT_EQ(gnome_copied_files(*clipboard.kept), "cut\nfile://" + (folder / "a.tsrl").string());
  EXPECT_EQ(clipboard.kept->label, "a.tsrl");
  std::filesystem::remove_all(folder);
}

TEST_F(Dispatch, BodiesThatAreNotObjects) {
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  // No body at all suits a command without arguments.
  EXPECT_EQ(call(*table, json_request("host_platform", "")).answer->body, "\"linux\"");
  // A JSON value that is not an object has none of the keys.
  EXPECT_EQ(call(*table, json_request("set_resting", "[true]")).answer->body,
            "invalid args `resting` for command `set_resting`: command set_resting missing required key resting");
  // Text that is not JSON fails on the first key with the reader's reason.
  auto broken = call(*table, json_request("set_resting", "{resting: true}")).answer->body;
  // rfind with position 0 tries only the start of the string, so this is a prefix test. The rest
  // of the message is the JSON reader's wording, of which only a fragment is checked.
  EXPECT_EQ(broken.rfind("invalid args `resting` for command `set_resting`: ", 0), 0u) << broken;
  EXPECT_NE(broken.find("parse error"), std::string::npos) << broken;
}

TEST_F(Dispatch, MainCommandStaysInTheTrailWhileItRuns) {
  std::optional<std::string> seen;
  std::vector<Command> commands;
  commands.push_back(define("quick", Runs::Main, [&](CallContext& context) {
    // Runs inside the body and takes trail_mutex itself, so the table must not be holding a plain
    // mutex there while a main command runs, or this would deadlock.
    seen = trail_of(context.state);
    return answer::null();
  }));
  CommandTable table(state, events, main_thread, std::move(commands));
  call(table, json_request("quick", "{}"));
  // Comparing the optional with a string fails on an empty one too, so this also proves that the
  // body ran before call returned.
  EXPECT_EQ(seen, "quick");
  EXPECT_FALSE(trail_of(state));
}

TEST_F(Dispatch, TaskLeavesTheTrailOnceStarted) {
  // Two promises fix the order: started tells the test that the body is running, and release keeps
  // it from finishing until the trail has been read.
  std::promise<void> release;
  auto released = release.get_future().share();
  std::promise<void> started;
  std::vector<Command> commands;
  // The shared future is captured by copy, so the body waits on its own handle, while started is
  // captured by reference and has to outlive the task.
  commands.push_back(define("long", Runs::Task, [&, released](CallContext&) {
    started.set_value();
    released.wait();
    return answer::text("done");
  }));
  CommandTable table(state, events, main_thread, std::move(commands));
  std::promise<CommandAnswer> answered;
  // Dispatch must return while the body is still blocked. If it ran the task on this thread, the
  // release below would not be reached and the test would hang.
  ASSERT_TRUE(table.dispatch(json_request("long", "{}"), [&](CommandAnswer a) { answered.set_value(std::move(a)); }));
  started.get_future().wait();
  // The body is now certainly inside its wait, so an empty trail means the entry goes when the
  // task starts and not when it ends.
  EXPECT_FALSE(trail_of(state));
  release.set_value();
  // Blocks until the answer arrives. The text comes back as a JSON string, hence the quotes inside
  // the expected value.
  EXPECT_EQ(answered.get_future().get().body, "\"done\"");
}

TEST_F(Dispatch, FaultOfBlockingWorkAnswersTheCommandsOwnText) {
  std::vector<Command> commands;
  // The return type is spelled out because a lambda that only throws would otherwise be deduced to
  // return void. The fault text carries its own colon and space, as the exception's message is
  // appended directly.
  commands.push_back(with_fault_text(define("keep", Runs::Pool, [](CallContext&, std::string) -> CommandAnswer {
    throw std::runtime_error("the disk went away");
  }, args::text("id")), "Unsaved work could not be kept: "));
  commands.push_back(define("plain", Runs::Pool, [](CallContext&) -> CommandAnswer {
    throw std::runtime_error("the disk went away");
  }));
  CommandTable table(state, events, main_thread, std::move(commands));
  EXPECT_EQ(call(table, json_request("keep", R"({"id":"a"})")).answer->body,
            "Unsaved work could not be kept: the disk went away");
  EXPECT_EQ(call(table, json_request("plain", "{}")).answer->body, "the disk went away");
}

TEST_F(Dispatch, HandedOffWorkAnswersOnceFromItsOwnThread) {
  std::vector<Command> commands;
  // Answers from a thread of its own, after the body has returned, twice.
  commands.push_back(define_handoff("later", [](CallContext&, Reply reply, std::string word) {
    // Reply and word are captured by copy because the body returns, and its parameters end, while
    // the detached thread may still be running.
    std::thread([reply, word] {
      reply(answer::text(word));
      reply(answer::text("a second answer"));
    }).detach();
  }, args::text("word")));
  // Answers, then faults: the answer given stays the answer.
  commands.push_back(define_handoff("answered", [](CallContext&, Reply reply) {
    // Once a reply is given, the fault on the next line must not replace it with an error.
    reply(answer::text("first"));
    throw std::runtime_error("after the answer");
  }));
  // Faults without having replied, so the table has to supply the answer itself, built from the
  // fault text and the exception's message.
  commands.push_back(with_fault_text(define_handoff("broken", [](CallContext&, Reply) {
    throw std::runtime_error("the queue is gone");
  }), "The checker could not be started: "));
  CommandTable table(state, events, main_thread, std::move(commands));

  auto later = call(table, json_request("later", R"({"word":"done"})"));
  ASSERT_TRUE(later.answer);
  EXPECT_EQ(later.answer->body, R"("done")");
  // A hand-off command has its arguments checked like the others: with no word to pass, the
  // request is answered with the argument failure.
  EXPECT_EQ(call(table, json_request("later", "{}")).answer->body,
            "invalid args `word` for command `later`: command later missing required key word");
  EXPECT_EQ(call(table, json_request("answered", "{}")).answer->body, R"("first")");
  auto broken = call(table, json_request("broken", "{}"));
  EXPECT_EQ(broken.answer->kind, CommandAnswer::Kind::Error);
  EXPECT_EQ(broken.answer->body, "The checker could not be started: the queue is gone");
}

TEST_F(Dispatch, CatalogueFaultTexts) {
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  struct Case {
    const char* command;
    CommandAnswer::Kind kind;
    const char* answer;
  };
  // The first row answers a fault with an empty JSON list, so the caller sees no error at all. The
  // last row has no text of its own and passes the bare message on.
  const Case cases[] = {
      {"capabilities", CommandAnswer::Kind::Json, "[]"},
      {"render_tikz", CommandAnswer::Kind::Error, "The picture could not be drawn: it broke"},
      {"recovery_read", CommandAnswer::Kind::Error, "Unsaved work could not be read: it broke"},
      {"start_capability", CommandAnswer::Kind::Error, "It could not be started: it broke"},
      {"functions_path", CommandAnswer::Kind::Error, "Its place could not be worked out: it broke"},
      {"live_rooms_read", CommandAnswer::Kind::Error, "it broke"},
  };
  for (const auto& c : cases) {
    // Calls the fault handler directly, without running the command. The result of find is
    // dereferenced at once, so each name in the cases must be in the catalogue.
    auto reply = table->find(c.command)->on_fault("it broke");
    EXPECT_EQ(reply.kind, c.kind) << c.command;
    EXPECT_EQ(reply.body, c.answer) << c.command;
  }
}

TEST_F(Dispatch, OptionalArgumentsTakeNullOrAbsenceButNoNumber) {
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  const char* later = " is not available yet in this version of Tessarel.";
  for (const char* body : {R"({"code":"x"})", R"({"code":"x","preamble":null})", R"({"code":"x","preamble":""})"})
    EXPECT_EQ(call(*table, json_request("render_tikz", body)).answer->kind, CommandAnswer::Kind::Json) << body;
  // Has to come before the export requests: a destination the user did not choose is answered with
  // write_refused, which would hide the check of the path itself.
  state.write_places.choose("d");  // as the save dialog answers
  for (const char* body : {R"({"html":"h","dest":"d"})", R"({"html":"h","dest":"d","pages":null})"})
    // The arguments are taken: the work itself refuses a place that is not a full path.
    EXPECT_EQ(call(*table, json_request("export_pdf", body)).answer->body, "The place for the PDF is not a full path: d") << body;
  EXPECT_EQ(call(*table, json_request("interpret_maths", R"({"text":"t","complaint":2,"config":{"provider":"off"}})"))
                .answer->body,
            "invalid args `complaint` for command `interpret_maths`: invalid type: integer `2`, expected a string");
  // Each fragment brings its own leading comma, so the empty one still leaves valid JSON. The
  // second gives {"description":"d","config":{"provider":"off"},"across":null}.
  for (const char* across : {"", R"(,"across":null)", R"(,"across":true)", R"(,"across":false)"}) {
    std::string body = std::string(R"({"description":"d","config":{"provider":"off"})") + across + "}";
    // Reaching the not-available text proves that the arguments were accepted. It is searched for,
    // not compared, because the message opens with other words.
    EXPECT_NE(call(*table, json_request("draw_from_description", body)).answer->body.find(later), std::string::npos);
  }
}

TEST_F(Dispatch, ThePictureCommandTakesBytesAndItsName) {
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  EXPECT_EQ(call(*table, json_request("convert_picture", R"({"x":1})")).answer->body, "expected the picture's bytes");
  auto request = bytes_request("convert_picture", "%!PS");
  // The body is taken up by the picture's bytes, so the name travels in a header.
  request.headers["x-name"] = "figure.eps";
  auto outcome = call(*table, std::move(request));
  EXPECT_EQ(outcome.answer->kind, CommandAnswer::Kind::Error);
  EXPECT_EQ(outcome.answer->body, not_available_yet("Converting pictures to PNG").body);
}

TEST_F(Dispatch, SavesOfOnePathShareThePicturesSentBefore) {
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  std::string pattern = (std::filesystem::temp_directory_path() / "tessarel-dispatch-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  std::string path = pattern + "/doc.tsrl";
  state.write_places.choose(path);  // as the save dialog answers
  // A JSON string literal with its own quotes. In the raw literal each \n stays as two characters,
  // and the JSON reader turns it into a line break, so the head is spliced into the request
  // without further quoting.
  std::string head = R"("{\n  \"tessarel\": 1,\n  \"blobs\": {}\n}")";
  // The order names k in each save while only the blobs vary, so an empty blobs object asks the
  // table for a picture it must already hold.
  auto save = [&](const std::string& blobs) {
    return call(*table, json_request("write_tsrl", R"({"path":")" + path + R"(","head":)" + head +
                                                       R"(,"order":["k"],"blobs":)" + blobs + "}"));
  };
  auto first = save(R"({"k":"data:image/png;base64,AA=="})");
  ASSERT_TRUE(first.answer);
  EXPECT_EQ(first.answer->body, "null");
  std::ifstream in(path, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), {});
  // The head's empty blobs object comes out filled with the pictures in the given order, indented
  // to match the head.
  EXPECT_EQ(written, "{\n  \"tessarel\": 1,\n  \"blobs\": {\n    \"k\": \"data:image/png;base64,AA==\"\n  }\n}");
  // The next save of the path sends no picture: the table kept it.
  auto second = save("{}");
  ASSERT_TRUE(second.answer);
  EXPECT_EQ(second.answer->body, "null");
  // Another table is another run: it holds nothing.
  auto fresh = make_command_table(state, events, main_thread, test_clipboard());
  // The new table shares the same state, so the path still counts as chosen. The refusal can
  // therefore only come from the picture, which the code pictures_missing confirms.
  auto third = call(*fresh, json_request("write_tsrl", R"({"path":")" + path + R"(","head":)" + head +
                                                          R"(,"order":["k"],"blobs":{}})"));
  ASSERT_TRUE(third.answer);
  EXPECT_EQ(third.answer->kind, CommandAnswer::Kind::Error);
  EXPECT_EQ(third.answer->code, ErrorCode::pictures_missing);
  std::filesystem::remove_all(pattern);
}

// Every command that writes a path the page names refuses one the user did
// not choose, and leaves the disk as it was; a document named at start-up
// and handed to the page is the user's to save.
TEST_F(Dispatch, FileCommandsWriteOnlyWhereTheUserChoseOrOpened) {
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  std::string pattern = (std::filesystem::temp_directory_path() / "tessarel-places-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  const std::string victim = (folder / "victim.txt").string();
  std::ofstream(victim) << "theirs";
  const std::string fresh = (folder / "fresh").string();
  // The paths are placed in the JSON unescaped, which works as long as the temporary folder's path
  // holds no quote or backslash.
  const std::string quoted_victim = "\"" + victim + "\"";
  const std::string quoted_fresh = "\"" + fresh + "\"";
  // Entries 0, 4 and 5 are sent again further down by index, so a new request belongs at the end
  // or those indices must change with it.
  const std::pair<const char*, std::string> requests[] = {
      {"write_text_file", R"({"path":)" + quoted_victim + R"(,"contents":"mine"})"},
      {"write_data_url", R"({"path":)" + quoted_victim + R"(,"dataUrl":"data:text/plain;base64,bWluZQ=="})"},
      {"write_tsrl", R"({"path":)" + quoted_victim + R"(,"head":"{}","order":[],"blobs":{}})"},
      {"remove_file", R"({"path":)" + quoted_victim + "}"},
      {"rename_file", R"({"path":)" + quoted_victim + R"(,"name":"moved.txt"})"},
      {"make_dir", R"({"path":)" + quoted_fresh + "}"},
      {"export_pdf", R"({"html":"<p>x</p>","dest":)" + quoted_victim + "}"},
      {"compile_tex_pdf", R"({"files":[{"name":"document.tex","text":"x"}],"main":"document.tex","dest":)" +
                              quoted_victim + "}"},
  };
  for (const auto& [name, body] : requests) {
    auto outcome = call(*table, json_request(name, body));
    ASSERT_TRUE(outcome.answer) << name;
    EXPECT_EQ(outcome.answer->code, ErrorCode::write_refused) << name << ": " << outcome.answer->body;
  }
  // An error code alone would not show that nothing was touched, so the disk is checked as well:
  // old contents, no new folder, no renamed file.
  std::ifstream in(victim);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "theirs");
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_FALSE(std::filesystem::exists(folder / "moved.txt"));

  // Named on the command line, then taken by the page: now it may be saved,
  // renamed, and something new made beside it; a hidden name stays refused.
  {
    // The inner block releases launch_mutex before the table is called, so a command that takes
    // the mutex does not wait on this thread.
    std::lock_guard lock(state.launch_mutex);
    state.launch_files = {victim};
  }
  // This call is what hands the document to the page, so it has to precede the writes that are now
  // expected to succeed.
  ASSERT_TRUE(call(*table, json_request("launch_files", "{}")).answer);
  EXPECT_EQ(call(*table, json_request("write_text_file", requests[0].second)).answer->body, "null");
  EXPECT_EQ(call(*table, json_request("make_dir", requests[5].second)).answer->body, "null");
  // Tried before the real rename, while the old path still exists, so the hidden name is the
  // reason for the refusal.
  EXPECT_EQ(call(*table, json_request("rename_file", R"({"path":)" + quoted_victim + R"(,"name":".hidden"})"))
                .answer->code,
            ErrorCode::write_refused);
  // The same request that was refused above now succeeds and answers the new full path as a JSON
  // string.
  auto renamed = call(*table, json_request("rename_file", requests[4].second));
  EXPECT_EQ(renamed.answer->body, "\"" + (folder / "moved.txt").string() + "\"");
  // Renamed, it is still the user's document under its new name.
  EXPECT_EQ(call(*table, json_request("write_text_file", R"({"path":")" + (folder / "moved.txt").string() +
                                                             R"(","contents":"again"})"))
                .answer->body,
            "null");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tessarel::testing
