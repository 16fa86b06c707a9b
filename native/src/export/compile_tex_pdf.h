#pragma once
// The work behind the page's `compile_tex_pdf` command: the files of one
// LaTeX compilation written into a fresh working folder, XeLaTeX run twice
// over the main file, and the PDF copied to where the user chose.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "export/tex_file.h"
#include "base/result.h"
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
};

/// The stem of the main file: its file name without the last extension
/// (".x" stays ".x"), or "document" when there is none. The log read on
/// failure and the PDF copied on success are named after it.
std::string main_stem(std::string_view main);

/// Whether a file name could reach outside the working folder: absolute,
/// with a drive or other prefix, starting at a root, or with a ".." part.
bool leaves_folder(std::string_view name);

/// The words of a failed run: from the log (or XeLaTeX's output), the first
/// line that begins with "!" and at most two after it, else the last four
/// lines, joined by single spaces and trimmed.
std::string tex_stop_reason(std::string_view log);

/// Compiles the files with XeLaTeX and writes the PDF to `args.dest`.
/// XeLaTeX runs without shell escape and with `openin_any` and
/// `openout_any` set to "p", so a shared document can neither run commands
/// nor read or write files outside its working folder (TeX's own excepted).
/// The working folder is made by `mkdtemp` in the temporary folder and
/// removed with everything in it whatever the outcome; `dest` is written
/// only by the final copy. Blocks: run it on a worker thread.
///
/// Errors, the first that happens:
/// - "XeLaTeX is needed for a PDF through LaTeX, and it is not installed."
/// - "Could not make a working folder: {reason}"
/// - "A file of the document is named outside its folder: {name}"
/// - "Could not make a folder: {reason}"
/// - "a file came without its contents" (a data URL without a comma),
///   "a file could not be read: {reason}" (bad Base64),
///   "{name} came without its contents" (neither field)
/// - "Could not write {name}: {reason}"
/// - "Could not run XeLaTeX: {reason}", or the time-limit sentence
/// - "LaTeX stopped: {the log's words}"
/// - "Could not write the PDF: {reason}"
/// - a breakdown of the work itself: "The PDF could not be set: {what}".
Status compile_tex_pdf(const CompileTexPdfArgs& args, const ProgramSearch& search,
                       const CompileOptions& options = {});

}  // namespace tessarel
