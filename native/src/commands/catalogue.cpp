/*
 * Builds the table of commands the page can call, tying each name and its argument readers to a
 * body and to the place where that body runs. One function per subject appends its commands, and
 * `command_catalogue` calls them in turn. Bodies reach the run's shared state through the
 * `CallContext` they are given; what the context does not carry, such as the clipboard, the
 * picture cache and the tool places, is captured when the table is built. Commands that change a
 * file at a path the page names ask the write places first. Failures come back as `Result` or
 * `Status` values and leave as error answers.
 */
#include "catalogue.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "agent/agent_mailbox.h"
#include "app/run_events.h"
#include "capability_status.h"
#include "hebrew_check.h"
#include "held_files.h"
#include "host_commands.h"
#include "recovery_store.h"
#include "setup_guide.h"
#include "export/compile_tex_pdf.h"
#include "export/print_html_to_pdf.h"
#include "files/desktop.h"
#include "files/file_commands.h"
#include "files/replace_file.h"
#include "files/write_tsrl.h"
#include "fonts/fonts_folder.h"
#include "fonts/installed_fonts.h"
#include "proofing/proofing_queue.h"
#include "setup/capability_probes.h"
#include "setup/package_installer.h"
#include "setup/tool_flows.h"
#include "tikz/render_tikz.h"
#include "stall/clock.h"
#include "stall/pauses_file.h"

namespace tessarel {
namespace {

using namespace args;

// A body for work that later parts of the program bring.
NotBuiltYet later(std::string work) { return NotBuiltYet{std::move(work)}; }

// A picture's bytes as `convert_picture` takes them: the raw body and the
// file name from the "x-name" header.
struct RawPicture {
  std::string bytes;
  std::string name;
};

// Filled in by hand instead of through `define`, because its input is the raw request body and a
// header rather than named arguments. `bind` checks the request and takes what it needs from it;
// the `BoundCall` it returns is the part that runs later.
Command convert_picture_command() {
  Command command;
  command.name = "convert_picture";
  command.runs = Runs::Task;
  command.bind = [](const CommandRequest& request) -> Result<BoundCall> {
    // A body that did not arrive as bytes is refused while binding, so no call comes into being.
    if (!request.body_is_bytes) return fail("expected the picture's bytes");
    auto header = request.headers.find("x-name");
    // The body and the name are copied out of the request, and the bound call then owns them, so
    // it does not depend on the request still existing when it runs. Without the header the name
    // is "picture.eps".
    RawPicture picture{request.body, header != request.headers.end() ? header->second : "picture.eps"};
    return BoundCall([picture = std::move(picture)](CallContext&) {
      return not_available_yet("Converting pictures to PNG");
    });
  };
  command.on_fault = [](const std::string& reason) { return answer::error(fail(reason)); };
  command.built = false;
  return command;
}

// What the optional-tool commands share for the whole run: the installer
// and the local model servers' ports.
struct ToolPlaces {
  // Filled only when the setup brings no installer. Since it is shared, a copy of this struct
  // keeps the object that `installer` points to alive.
  std::shared_ptr<const PackageInstaller> owned;
  // Not null once constructed: it points either to the setup's installer, which this struct does
  // not own and which must outlive it, or to the one in `owned`.
  const PackageInstaller* installer = nullptr;
  std::vector<std::uint16_t> runtime_ports;

  // The order of the members matters: `installer` is initialised from `owned`, so `owned` has to
  // stay declared before it. An empty port list in the setup selects the default ports; a list
  // with entries replaces the defaults and is not added to them.
  explicit ToolPlaces(const ToolSetup& setup)
      : owned(setup.installer ? nullptr : std::make_shared<AptThroughPkexec>()),
        installer(setup.installer ? setup.installer : owned.get()),
        runtime_ports(setup.runtime_ports.empty()
                          ? std::vector<std::uint16_t>(std::begin(kLocalRuntimePorts), std::end(kLocalRuntimePorts))
                          : setup.runtime_ports) {}

  // Makes a new set of flows for each call, so the program search is built from the environment
  // and the tools folder at the time of the call, while the installer and the ports stay those
  // chosen when the table was built.
  ToolFlows flows(const CallContext& call) const {
    ToolFlows flows{*installer, ProgramSearch::from_environment(call.state.tools_dir)};
    flows.runtime_ports = runtime_ports;
    return flows;
  }
};

// Sends each progress line as a JSON string on `event`; a line that cannot
// be delivered is dropped, and the flow goes on.
SendLine progress_on(EventEmitter& events, std::string_view event) {
  // The event's name is copied into the closure, because the view passed in may be gone by the
  // time a line arrives. The emitter is held by reference, so the returned function must not be
  // used after the emitter's end.
  return [&events, event = std::string(event)](std::string_view line) {
    events.emit(event, JsonWriter().text(line).take());
  };
}

// The answer of a command giving a text or an error.
CommandAnswer flow_answer(const Result<std::string>& done) {
  return done ? answer::text(done.value()) : answer::error(done.failure());
}

// The answer of a file command without a value of its own.
CommandAnswer done_or_error(const Status& status) { return status ? answer::null() : answer::error(status.failure()); }

// The answer of a file command giving a text.
CommandAnswer text_or_error(const Result<std::string>& text) {
  return text ? answer::text(text.value()) : answer::error(text.failure());
}

// A command that changes the file at `path` does so only where the page
// may write (what the user chose or opened, new files beside it, the
// application's own folders); what it made there it may change again.
template <typename Work>
CommandAnswer where_allowed(CallContext& call, const std::string& path, Work work) {
  WritePlaces& places = call.state.write_places;
  // The check comes before `work`, so a refused path is answered with the refusal and nothing has
  // been touched.
  if (Status allowed = places.check(path); !allowed) return answer::error(allowed.failure());
  CommandAnswer done = work();
  // Only a success is noted: after an error answer, or when `work` throws, the path gains no new
  // standing. The path is read again here, after `work` has run, so `work` must not have moved
  // from or changed the string that `path` refers to.
  if (done.kind != CommandAnswer::Kind::Error) places.note_made(path);
  return done;
}

void documents_and_files(std::vector<Command>& table, FileClipboard& clipboard) {
  // The pictures of the last saved documents live as long as the table,
  // which lives for the whole run.
  auto pictures = std::make_shared<PictureCache>();
  table.push_back(define("write_tsrl", Runs::Task,
                         [pictures](CallContext& call, std::string path, std::string head,
                                    std::vector<std::string> order, std::map<std::string, std::string> blobs) {
                           // `blobs` is captured by reference and moved from inside the work. That
                           // holds because `where_allowed` runs the work at most once; running it
                           // a second time would write from an emptied map.
                           return where_allowed(call, path, [&] {
                             return done_or_error(write_tsrl(*pictures, path, head, order, std::move(blobs)));
                           });
                         },
                         text("path"), text("head"), text_list("order"), text_map("blobs")));
  table.push_back(define("write_text_file", Runs::Task, [](CallContext& call, std::string path, std::string contents) {
    return where_allowed(call, path, [&] { return done_or_error(replace_file(path, contents)); });
  }, text("path"), text("contents")));
  table.push_back(define("read_text_file", Runs::Task, [](CallContext&, std::string path) {
    return text_or_error(read_text_file(path));
  }, text("path")));
  table.push_back(define("read_chapter_file", Runs::Task, [](CallContext&, std::string document, std::string path) {
    return text_or_error(read_chapter_file(document, path));
  }, text("document"), text("path")));
  table.push_back(define("read_file_bytes", Runs::Task, [](CallContext&, std::string path) {
    auto bytes = read_file_bytes(path);
    // The contents leave as a bytes answer and not as text, so they need not be valid UTF-8.
    return bytes ? CommandAnswer::bytes(std::move(bytes).value()) : answer::error(bytes.failure());
  }, text("path")));
  table.push_back(define("write_data_url", Runs::Task, [](CallContext& call, std::string path, std::string data_url) {
    return where_allowed(call, path, [&] { return done_or_error(write_data_url(path, data_url)); });
  }, text("path"), text("dataUrl")));
  table.push_back(define("read_image_data_url", Runs::Task, [](CallContext&, std::string path) {
    return text_or_error(read_image_data_url(path));
  }, text("path")));
  table.push_back(define("read_image_beside", Runs::Task, [](CallContext&, std::string document, std::string filename) {
    return text_or_error(read_image_beside(document, filename));
  }, text("document"), text("filename")));
  table.push_back(define("read_folder_files", Runs::Task,
                         [](CallContext&, std::string dir, std::vector<std::string> exts, std::uint32_t depth,
                            std::uint64_t budget) {
                           // There is no error branch here, unlike in `list_dir` below: whatever
                           // `read_folder_files` gathers within the depth and the budget goes out
                           // as bytes.
                           return CommandAnswer::bytes(read_folder_files(dir, std::move(exts), {depth, budget}));
                         },
                         text("dir"), text_list("exts"), u32("depth"), u64("budget")));
  table.push_back(define("list_dir", Runs::Task, [](CallContext&, std::string path) {
    auto entries = list_dir(path);
    return entries ? answer::record(entries.value()) : answer::error(entries.failure());
  }, text("path")));
  table.push_back(define("make_dir", Runs::Task, [](CallContext& call, std::string path) {
    // A folder made here is itself noted as made, just as a written file is.
    return where_allowed(call, path, [&] { return done_or_error(make_dir(path)); });
  }, text("path")));
  table.push_back(define("remove_file", Runs::Task, [](CallContext& call, std::string path) {
    // The check stands here on its own because `where_allowed` would, after a success, note the
    // path as made although the file has just gone.
    if (Status allowed = call.state.write_places.check(path); !allowed) return answer::error(allowed.failure());
    return done_or_error(remove_file(path));
  }, text("path")));
  table.push_back(define("rename_file", Runs::Task, [](CallContext& call, std::string path, std::string name) {
    WritePlaces& places = call.state.write_places;
    if (Status allowed = places.check(path); !allowed) return answer::error(allowed.failure());
    // Two paths need leave: the old one, checked above, and the new one, which is worked out from
    // `path` and `name` inside `rename_file`. The callback lets that function ask about the target
    // once it knows it.
    auto renamed = rename_file(path, name, [&](const std::string& to) { return places.check(to); });
    // The note follows the file to its new path only when the rename succeeded; after a failure
    // the places stay as they were.
    if (renamed) places.note_renamed(path, renamed.value());
    return text_or_error(renamed);
  }, text("path"), text("name")));
  table.push_back(define("reveal_in_folder", Runs::Task, [](CallContext&, std::string path) {
    return done_or_error(reveal_in_folder(path));
  }, text("path")));
  table.push_back(define("open_exported", Runs::Task, [](CallContext&, std::string path) {
    return done_or_error(open_exported(path));
  }, text("path")));
  // The clipboard belongs to the window's thread.
  table.push_back(define("copy_files_to_clipboard", Runs::Main,
                         [&clipboard](CallContext&, std::vector<std::string> paths, bool cut, std::string label) {
                           // The clipboard is held by reference, so the caller's object has to
                           // live as long as this command can be called.
                           return done_or_error(copy_files_to_clipboard(paths, cut, label, clipboard));
                         },
                         text_list("paths"), boolean("cut"), text("label")));
  table.push_back(define("home_dir", Runs::Main, [](CallContext&) { return answer::text(home_dir()); }));
  table.push_back(define("hold_files", Runs::Task, [](CallContext& call, std::vector<std::string> paths) {
    // The wall clock is used because the stamp is kept with the held files: a steady clock counts
    // from an unspecified point, so its numbers could not be compared between runs. The stamp is
    // in whole milliseconds and goes along with this process's id.
    const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
    const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(since_1970).count();
    return done_or_error(hold_files(call.state.data_dir, paths, ::getpid(), at));
  }, text_list("paths")));
  table.push_back(define("launch_files", Runs::Task, [](CallContext& call) {
    return CommandAnswer::json(launch_documents_json(take_launch_files(call.state)));
  }));
  table.push_back(define("templates_dir", Runs::Task, later("The templates folder")));
  table.push_back(define("remove_template", Runs::Task, later("Removing templates"), text("name")));
}

void recovery(std::vector<Command>& table) {
  // Captures nothing and is copied into each body below. It makes a new store on the call's data
  // folder each time, so no store object is shared between calls, and one call cannot count on
  // anything a store held in memory during another.
  const auto store = [](CallContext& call) { return RecoveryStore(call.state.data_dir); };
  // `kept` has two meanings in this statement: inside the body it is the parameter, while after
  // the body it is the argument reader from `args`, which turns the argument of that name into a
  // `Kept`.
  table.push_back(with_fault_text(define("recovery_keep", Runs::Pool, [store](CallContext& call, Kept kept) {
    return done_or_error(store(call).keep(kept));
  }, kept("kept")), "Unsaved work could not be kept: "));
  table.push_back(with_fault_text(define("recovery_pending", Runs::Pool, [store](CallContext& call) {
    auto listed = store(call).pending();
    return listed ? answer::record(listed.value()) : answer::error(listed.failure());
  }), "Unsaved work could not be read: "));
  table.push_back(with_fault_text(define("recovery_read", Runs::Pool, [store](CallContext& call, std::string id) {
    // The store's own failure is answered in its own words; the sentence given to
    // `with_fault_text` is not added in this branch.
    auto kept = store(call).read(id);
    return kept ? answer::record(kept.value()) : answer::error(kept.failure());
  }, text("id")), "Unsaved work could not be read: "));
  table.push_back(with_fault_text(define("recovery_forget", Runs::Pool, [store](CallContext& call, std::string id) {
    return done_or_error(store(call).forget(id));
  }, text("id")), "It could not be forgotten: "));
  table.push_back(with_fault_text(define("recovery_forget_all", Runs::Pool, [store](CallContext& call) {
    return done_or_error(store(call).forget_all());
  }), "They could not be forgotten: "));
}

void fonts(std::vector<Command>& table) {
  // Fonts go out as records, while the family names and the added files below are plain JSON lists
  // of strings.
  table.push_back(define("system_fonts", Runs::Task, [](CallContext&) { return answer::record(installed_fonts()); }));
  table.push_back(define("drawable_families", Runs::Task, [](CallContext&, std::vector<std::string> names) {
    return CommandAnswer::json(JsonWriter().text_list(drawable_families(names)).take());
  }, text_list("families")));
  table.push_back(define("added_fonts", Runs::Task, [](CallContext& call) {
    auto files = added_font_files(call.state.data_dir);
    return files ? CommandAnswer::json(JsonWriter().text_list(files.value()).take()) : answer::error(files.failure());
  }));
  table.push_back(define("fonts_dir", Runs::Task, [](CallContext& call) {
    auto dir = fonts_folder(call.state.data_dir);
    return dir ? answer::text(dir.value().string()) : answer::error(dir.failure());
  }));
  table.push_back(define("fetch_font_resource", Runs::Task, later("Fetching web fonts"), text("url")));
}

void user_functions(std::vector<Command>& table) {
  table.push_back(with_fault_text(define("functions_path", Runs::Pool, later("The function list")),
                                  "Its place could not be worked out: "));
  table.push_back(with_fault_text(define("functions_read", Runs::Pool, later("Reading the function list")),
                                  "The function list could not be read: "));
  table.push_back(with_fault_text(
      define("functions_write", Runs::Pool, later("Writing the function list"), text("text")),
      "The function list could not be written: "));
}

void shortcuts(std::vector<Command>& table) {
  table.push_back(define("fetch_shared_binds", Runs::Task, later("Fetching shared shortcut files"), text("system")));
}

void export_and_tex(std::vector<Command>& table) {
  table.push_back(define("export_pdf", Runs::Pool,
                         [](CallContext& call, std::string html, std::string dest, std::optional<std::string> pages) {
                           return where_allowed(call, dest, [&] {
                             auto search = ProgramSearch::from_environment(call.state.tools_dir);
                             // Keeps "no pages given" apart from an empty text: without the
                             // argument this stays empty, while "" still counts as a choice and is
                             // passed on. It is a view into `pages`, which lives until the body
                             // returns and so outlasts the export.
                             std::optional<std::string_view> chosen;
                             if (pages) chosen = *pages;
                             auto done = export_pdf(html, dest, chosen, search);
                             return done ? answer::null() : answer::error(done.failure());
                           });
                         },
                         text("html"), text("dest"), optional_text("pages")));
  table.push_back(define("compile_tex_pdf", Runs::Pool,
                         [](CallContext& call, std::vector<TexFile> files, std::string main, std::string dest) {
                           // A copy is needed because `dest` is moved into the arguments inside
                           // the work, while `where_allowed` reads the path once more afterwards
                           // to note the file as made. Handing it `dest` itself would leave it
                           // noting a moved-from string.
                           const std::string place = dest;
                           return where_allowed(call, place, [&] {
                             CompileTexPdfArgs args{std::move(files), std::move(main), std::move(dest)};
                             // `stop_generating` with this command's name ends every
                             // compilation begun before it (the notice's Cancel).
                             AppState& state = call.state;
                             // Taken before the compilation starts, so that a stop can be placed
                             // before or after this run's beginning.
                             const std::uint64_t ticket = state.take_stream_ticket();
                             CompileOptions options;
                             // Compares this run's ticket with the last stop recorded for the
                             // command. With ticket 5, a recorded stop of 5 or 7 cancels the run,
                             // while one of 4 is older and leaves it alone. The ticket is captured
                             // by value and so stays this run's own, even when later compilations
                             // take theirs. The state is captured by reference and has to outlast
                             // the compilation.
                             options.cancelled = [&state, ticket] {
                               return state.stopped_since("compile_tex_pdf") >= ticket;
                             };
                             auto done = compile_tex_pdf(args, ProgramSearch::from_environment(call.state.tools_dir),
                                                         options);
                             return done ? answer::null() : answer::error(done.failure());
                           });
                         },
                         tex_files("files"), text("main"), text("dest")));
  table.push_back(define("convert_with_office", Runs::Task, later("Converting office documents"), text("path")));
  table.push_back(convert_picture_command());
  table.push_back(define("check_tex", Runs::Pool, later("Checking LaTeX with chktex"), text("source")));
}

void computation(std::vector<Command>& table) {
  table.push_back(with_fault_text(define("render_tikz", Runs::Pool,
                                         [](CallContext& call, std::string code, std::optional<std::string> preamble) {
                                           // The search is built for each call, so it goes by the
                                           // tools folder in the state at that moment.
                                           auto search = ProgramSearch::from_environment(call.state.tools_dir);
                                           auto picture = render_tikz(code, preamble, search);
                                           if (!picture) return answer::error(picture.failure());
                                           return answer::record(picture.value());
                                         },
                                         text("code"), optional_text("preamble")),
                                  "The picture could not be drawn: "));
  table.push_back(define("sympy_answer", Runs::Pool, later("Computing with SymPy"), text("kind"),
                         text("expression"), text("variable"), text("point")));
  table.push_back(define("sympy_available", Runs::Pool, later("Computing with SymPy")));
  table.push_back(define("lsp_complete", Runs::Pool, later("Completing code through language servers"),
                         text("language"), text("text"), u32("line"), u32("character")));
  table.push_back(define("lsp_languages", Runs::Main, later("Finding language servers")));
  table.push_back(with_fault_text(define("draw_from_description", Runs::Pool, later("Drawing from a description"),
                                         text("description"), assistant_config("config"),
                                         optional_boolean("across")),
                                  "The picture could not be drawn: "));
}

void proofing(std::vector<Command>& table) {
  // The check waits in the proofing queue, not on a thread of the pool:
  // a page that sends many blocks at once keeps no other work waiting.
  table.push_back(with_fault_text(
      define_handoff("check_text",
                     [](CallContext&, Reply reply, std::string text, std::vector<std::string> words) {
                       // Nothing is answered when this body returns. `reply` is copied into the
                       // callback, and the page gets its answer, a record or an error, when the
                       // callback runs; a callback that is dropped without being run would leave
                       // the page waiting. The text and the words are moved, since the body has no
                       // use for them after handing them over.
                       submit_check_then(std::move(text), std::move(words), [reply](CheckAnswer answer) {
                         reply(answer ? answer::record(answer.value()) : answer::error(answer.failure()));
                       });
                     },
                     text("text"), text_list("words")),
      "The checker could not be started: "));
  table.push_back(with_fault_text(define("check_hebrew", Runs::Pool,
                                         [](CallContext& call, std::string text, std::vector<std::string> words) {
                                           // `hebrew_speller` and the dictionary probe of
                                           // `capabilities` ask for the shared speller with the
                                           // same tools folder, so what they report concerns the
                                           // speller used for checking here.
                                           HebrewSpeller& speller = shared_hebrew_speller(call.state.tools_dir);
                                           // There is no error branch: when spelling could not be
                                           // checked, the `HebrewCheck` still comes back, with the
                                           // reason in its `unchecked` field.
                                           return CommandAnswer::json(check_hebrew_answer(check_hebrew_text(text, words, speller)));
                                         },
                                         text("text"), text_list("words")),
                                  "The checker could not be started: "));
  // Held in a local first, because its fault handler is replaced below before the command is moved
  // into the table.
  Command speller = define("hebrew_speller", Runs::Pool, [](CallContext& call) {
    // Available means that a Hebrew dictionary was found; no text is checked to find that out.
    const bool available = shared_hebrew_speller(call.state.tools_dir).find_hebrew_dictionary().has_value();
    return CommandAnswer::json(hebrew_speller_answer(available));
  });
  // The page only learns that spelling is not available, whatever failed.
  speller.on_fault = [](const std::string&) { return CommandAnswer::json(hebrew_speller_answer(false)); };
  table.push_back(std::move(speller));
  table.push_back(define("check_paragraph", Runs::Task, later("Checking a paragraph with a language model"),
                         text("text"), text("language"), assistant_config("config")));
}

void assistant(std::vector<Command>& table, const std::shared_ptr<const ToolPlaces>& tools) {
  table.push_back(define("assistant_complete", Runs::Task, later("Completing text with the assistant"),
                         completion_request("request"), assistant_config("config")));
  table.push_back(define("complete_maths", Runs::Task, later("Completing formulas with the assistant"),
                         text("prefix"), text("suffix"), assistant_config("config")));
  table.push_back(define("interpret_maths", Runs::Task, later("Turning words into formulas"), text("text"),
                         optional_text("complaint"), assistant_config("config")));
  table.push_back(define("whats_new_synopsis", Runs::Task, later("Summing up what is new"), text("notes"),
                         text("language"), assistant_config("config")));
  table.push_back(define("interpret_command", Runs::Task, later("Finding commands from words"), text("query"),
                         value_list("candidates"), assistant_config("config")));
  // Only records the stop; the running work ends when it next asks, as the `cancelled` callback of
  // `compile_tex_pdf` does. The argument is the name under which that work looks for its stop.
  // Running on the window's thread keeps this from queueing behind the very pool work it is meant
  // to end.
  table.push_back(define("stop_generating", Runs::Main, [](CallContext& call, std::string event) {
    call.state.mark_stopped(event);
    return answer::null();
  }, text("event")));
  table.push_back(define("allow_model_load", Runs::Main, [](CallContext& call, std::string model) {
    call.state.allow_model(std::move(model));
    return answer::null();
  }, text("model")));
  table.push_back(define("local_runtimes", Runs::Task, later("Finding local model servers")));
  table.push_back(define("probe_local_model", Runs::Task, later("Trying local models"), text("baseUrl"),
                         text("model"), text("prompt")));
  table.push_back(define("warm_local_model", Runs::Task, later("Warming up local models"), text("baseUrl"),
                         text("model")));
  table.push_back(define("pull_local_model", Runs::Task, later("Downloading local models"), text("baseUrl"),
                         text("model")));
  // The same install as the setup pane's, for the assistant's own panel.
  table.push_back(with_fault_text(define("install_local_runtime", Runs::Pool, [tools](CallContext& call) {
    // The id is fixed, and the lines go out on "runtime-install" where the setup commands use
    // "setup-install", so a listener to one event does not receive the other's progress. Capturing
    // `tools` by value keeps the installer alive for as long as the command exists.
    return flow_answer(install_capability_flow("assistant", tools->flows(call), progress_on(call.events, "runtime-install")));
  }), "The installer could not be started: "));
  table.push_back(define("local_install_hint", Runs::Main, later("Advice on installing a local model server")));
  // The page's answer to an outside agent's request, filed in the outbox
  // where that program waits for it.
  table.push_back(define("agent_reply", Runs::Pool, [](CallContext& call, std::string id, std::string body) {
    auto outbox = data_subfolder(call.state.data_dir, kAgentOutboxName);
    // Without an outbox folder no reply is written, and the page learns why.
    if (!outbox) return answer::error(outbox.failure());
    return done_or_error(write_agent_reply(outbox.value(), id, body));
  }, text("id"), text("body")));
}

void account(std::vector<Command>& table) {
  table.push_back(define("account_token_read", Runs::Pool, later("Signing in")));
  table.push_back(with_fault_text(define("account_token_write", Runs::Pool, later("Signing in"), text("token")),
                                  "The sign-in could not be written: "));
  table.push_back(define("sync_base_read", Runs::Pool, later("Keeping cloud copies"), text("id")));
  table.push_back(define("sync_base_write", Runs::Pool, later("Keeping cloud copies"), text("id"), text("body")));
  table.push_back(define("live_rooms_read", Runs::Pool, later("Sharing live rooms")));
  table.push_back(define("live_rooms_write", Runs::Pool, later("Sharing live rooms"), text("rooms")));
}

void setup_and_updates(std::vector<Command>& table, const std::shared_ptr<const ToolPlaces>& tools) {
  // The tool list never fails: a probe that breaks down lists nothing.
  Command capabilities = define("capabilities", Runs::Pool, [tools](CallContext& call) {
    // The dictionary probe below captures this local by reference, so the probe has to be finished
    // when `probe_capabilities` returns and must not be kept for later.
    const std::optional<std::filesystem::path> tools_dir = call.state.tools_dir;
    ProbePlaces places{ProgramSearch::from_environment(tools_dir), [&tools_dir] {
                         return shared_hebrew_speller(tools_dir).find_hebrew_dictionary().has_value();
                       }};
    // The same ports that `flows` hands to the install and start commands, so that probing and
    // installing look for a local server in the same places.
    places.runtime_ports = tools->runtime_ports;
    return answer::record(capability_statuses(probe_capabilities(places)));
  });
  // An empty array keeps the shape of a normal answer, so the page can go through it as usual.
  capabilities.on_fault = [](const std::string&) { return CommandAnswer::json("[]"); };
  table.push_back(std::move(capabilities));
  table.push_back(with_fault_text(define("start_capability", Runs::Pool, [tools](CallContext& call, std::string id) {
    // Starting and installing both report on "setup-install", so one listener hears the progress
    // of either.
    return flow_answer(start_capability_flow(id, tools->flows(call), progress_on(call.events, "setup-install")));
  }, text("id")), "It could not be started: "));
  table.push_back(with_fault_text(define("install_capability", Runs::Pool, [tools](CallContext& call, std::string id) {
    return flow_answer(install_capability_flow(id, tools->flows(call), progress_on(call.events, "setup-install")));
  }, text("id")), "The installer could not be started: "));
  table.push_back(define("install_homebrew", Runs::Task,
                         [](CallContext&) { return answer::error(fail("Homebrew is a Mac thing.")); }));
  // A fixed answer that fits the command above: nothing is reported missing, as an attempt to
  // install it would only end in an error.
  table.push_back(define("homebrew_missing", Runs::Task, [](CallContext&) { return answer::boolean(false); }));
  table.push_back(define("fetch_setup_guide", Runs::Task, [](CallContext&, std::string url) {
    auto guide = fetch_setup_guide(url);
    // The guide is already JSON text and is passed on as it stands; `answer::text` is for plain
    // strings.
    return guide ? CommandAnswer::json(std::move(guide).value()) : answer::error(guide.failure());
  }, text("url")));
  table.push_back(define("update_fetch", Runs::Task, later("Downloading updates")));
  table.push_back(define("update_install", Runs::Task, later("Installing updates")));
  table.push_back(define("host_platform", Runs::Main,
                         [](CallContext&) { return answer::text(host_platform_word); }));
}

void window_and_watchers(std::vector<Command>& table, WebOpener* web_opener) {
  table.push_back(define("set_unsaved", Runs::Main, [](CallContext& call, bool unsaved) {
    call.state.unsaved.store(unsaved);
    return answer::null();
  }, boolean("unsaved")));
  table.push_back(define("close_heard", Runs::Main, [](CallContext& call) {
    close_heard(call.state);
    return answer::null();
  }));
  table.push_back(define("quit_kept", Runs::Main, [](CallContext& call) {
    quit_kept(call.state);
    return answer::null();
  }));
  // WebKitGTK has no memory target per view, so resting sets only the flag
  // that the background pollers read.
  table.push_back(define("set_resting", Runs::Main, [](CallContext& call, bool resting) {
    // Relaxed order makes the flag itself atomic but orders no other memory, so a poller that sees
    // the new value must not conclude that other writes made before it are visible too. `unsaved`
    // above is stored with the default, stronger order.
    call.state.resting.store(resting, std::memory_order_relaxed);
    return answer::null();
  }, boolean("resting")));
  table.push_back(define("chrome_can_blur", Runs::Main, [](CallContext&) { return answer::boolean(chrome_can_blur()); }));
  table.push_back(define("open_in_browser", Runs::Pool, [web_opener](CallContext&, std::string url) {
    // Used only when the table was built without an opener. It is a local of the body, so it lives
    // until `open_in_browser` has returned.
    DefaultBrowser browser;
    return done_or_error(open_in_browser(url, web_opener ? *web_opener : browser));
  }, text("url")));
  table.push_back(define("note_stall", Runs::Task, [](CallContext& call, double seconds, std::vector<std::string> trail) {
    // The line is stamped with the time at which this command runs, not with the start of the
    // pause; the length and the trail are taken as the page sent them. `last_pauses` reads back
    // the same `pauses` object.
    call.state.pauses.append(page_pause_line(SystemClock().unix_seconds(), seconds, trail));
    return answer::null();
  }, number("seconds"), text_list("trail")));
  table.push_back(define("last_pauses", Runs::Task, [](CallContext& call) { return answer::text(call.state.pauses.text()); }));
  table.push_back(define("unfinished_session", Runs::Task, [](CallContext& call) {
    const auto previous = call.state.run_record.take_previous_run();
    // Null stands for no earlier run to tell of, which the page can tell apart from a text, even
    // an empty one.
    return previous ? answer::text(*previous) : answer::null();
  }));
  table.push_back(define("backend_stale", Runs::Main,
                         [](CallContext& call) { return answer::boolean(backend_stale(call.state)); }));
}

}  // namespace

// The returned commands keep referring to `clipboard`, to `web_opener` when it is not null, and to
// the installer named in `tool_setup` when there is one, so these must outlive the table. The rest
// of `tool_setup` is copied and may go once this returns. A null `web_opener` selects the default
// browser.
std::vector<Command> command_catalogue(FileClipboard& clipboard, WebOpener* web_opener, const ToolSetup& tool_setup) {
  std::vector<Command> table;
  // One object serves both the assistant's and the setup commands, which therefore work with the
  // same installer and the same ports. The commands share its ownership, so it outlives this
  // function.
  const auto tools = std::make_shared<const ToolPlaces>(tool_setup);
  documents_and_files(table, clipboard);
  recovery(table);
  fonts(table);
  user_functions(table);
  shortcuts(table);
  export_and_tex(table);
  computation(table);
  proofing(table);
  assistant(table, tools);
  account(table);
  setup_and_updates(table, tools);
  window_and_watchers(table, web_opener);
  return table;
}

}  // namespace tessarel
