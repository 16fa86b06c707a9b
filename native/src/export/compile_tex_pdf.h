#pragma once
// The work behind the page's `compile_tex_pdf` command: the files of one
// LaTeX compilation written into a fresh working folder, XeLaTeX run twice
// over the main file, and the PDF copied to where the user chose.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "export/tex_file.h"
#include "base/result.h"
#include "process/confinement.h"
#include "process/find_program.h"

namespace tessarel {


/// The command's arguments: the files in the order they are written, the
/// name of the file given to XeLaTeX, and the full path of the PDF to write.
struct CompileTexPdfArgs {
  std::vector<TexFile> files;
  std::string main;
  std::string dest;
};

/// Reads the command's JSON arguments {files, main, dest}; a missing or
/// mistyped key is answered in the window shell's words ("invalid args
/// `files` for command `compile_tex_pdf`: …").
Result<CompileTexPdfArgs> read_compile_tex_pdf_args(const nlohmann::json& args);

struct CompileOptions {
  /// The longest each XeLaTeX run may last. A source from a shared document
  /// that loops (`\def\x{\x}\x`) would otherwise hold a worker thread and a
  /// TeX process for good; at the limit the run is killed.
  std::chrono::milliseconds time_limit = std::chrono::minutes(5);
  /// The folder the working folder is made in; empty means the system's
  /// temporary folder.
  std::filesystem::path temp_root;
  /// The sandbox XeLaTeX runs in; nothing means the system's bubblewrap
  /// (tests hand in stand-ins).
  std::optional<Confinement> confinement;
  /// The most each XeLaTeX run may write into the working folder; past it
  /// the run is stopped with "The work of this export grew past 512 MiB, so
  /// it was stopped." (tests set a smaller cap).
  std::uint64_t work_limit = std::uint64_t{512} << 20;
  /// Asked while XeLaTeX runs: true stops the run at once (its whole
  /// process group) with "The export was cancelled.", and the PDF at
  /// `dest` stays as it was.
  std::function<bool()> cancelled;
};

/// The stem of the main file: its file name without the last extension
/// (".x" stays ".x"), or "document" when there is none. The log read on
/// failure and the PDF copied on success are named after it.
std::string main_stem(std::string_view main);

/// Whether a file name could reach outside the working folder: absolute,
/// with a drive or other prefix, starting at a root, or with a ".." part.
bool leaves_folder(std::string_view name);

/// Whether every character of a file name is one a compilation takes
/// safely: ASCII letters and digits, space and `. _ - + , = ( ) @`, "/"
/// between parts (also "\\" when `main` is false), and any character past
/// ASCII but the C1 controls (names in Hebrew or Arabic). XeTeX hands the
/// main file's name to its PDF driver through `sh -c` inside double quotes,
/// where a backquote or "$" would run a command, and TeX reads "\\", "%",
/// "#", "{", "~" and their like as its own; control characters and text that
/// is not UTF-8 are refused too.
bool has_safe_characters(std::string_view name, bool main);

/// The words of a failed run: from the log (or XeLaTeX's output), the first
/// line that begins with "!" and at most two after it, else the last four
/// lines, joined by single spaces and trimmed.
std::string tex_stop_reason(std::string_view log);

/// Compiles the files with XeLaTeX and writes the PDF to `args.dest`.
/// XeLaTeX, with its PDF driver and the Ghostscript that turns EPS pictures
/// into PDF, runs inside the sandbox (`tex_view`), so a shared document can
/// neither read the user's files into its PDF nor write or run anything
/// outside its working folder; XeLaTeX runs besides without shell escape and
/// with `openin_any` and `openout_any` "p". The working folder is made by
/// `mkdtemp` in the temporary folder and removed with everything in it
/// whatever the outcome; `dest` is written only by the final replacement,
/// which is atomic: a failure (a full disk) keeps the previous PDF whole.
/// Blocks: run it on a worker thread.
///
/// Errors, the first that happens:
/// - "XeLaTeX is needed for a PDF through LaTeX, and it is not installed."
/// - no sandbox, or one that cannot start (the sentences of
///   `Confinement::run`, ending "so the PDF cannot be set through LaTeX.")
/// - "A file of the document is named with characters a LaTeX compilation
///   does not take: {name}" (the main file's name is checked first)
/// - "Could not make a working folder: {reason}"
/// - "A file of the document is named outside its folder: {name}"
/// - "Could not make a folder: {reason}"
/// - "a file came without its contents" (a data URL without a comma),
///   "a file could not be read: {reason}" (bad Base64),
///   "{name} came without its contents" (neither field)
/// - "Could not write {name}: {reason}"
/// - "Could not run XeLaTeX: {reason}" (code `program_missing`), or "XeLaTeX
///   was stopped because it ran longer than {limit}."
/// - "The disk that holds the temporary folder {folder} is full, so the PDF
///   could not be set." when a run failed there for want of room
/// - "LaTeX stopped: {the words at the log's end}"
/// - `kNoPages` when XeLaTeX ended well and set no page at all
/// - "Could not write the PDF: {reason}" ("No space left on device (os
///   error 28)" on a full disk)
/// - a breakdown of the work itself: "The PDF could not be set: {what}".
/// The answer for a document that sets no page: nothing in it prints.
inline constexpr std::string_view kNoPages =
    "LaTeX set no page: nothing in the document prints, so there is no PDF.";

Status compile_tex_pdf(const CompileTexPdfArgs& args, const ProgramSearch& search,
                       const CompileOptions& options = {});

}  // namespace tessarel
