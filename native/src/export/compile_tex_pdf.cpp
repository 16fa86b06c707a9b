#include "export/compile_tex_pdf.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "export/data_url.h"
#include "base/utf8.h"
#include "process/output_text.h"
#include "process/run_hidden.h"
#include "process/work_folder.h"

namespace tessarel {
namespace {

constexpr std::string_view kCommand = "compile_tex_pdf";

Error invalid(std::string_view key, std::string_view reason) {
  return fail("invalid args `" + std::string(key) + "` for command `" + std::string(kCommand) + "`: " +
              std::string(reason));
}

/// The name's parts, split at "/" and "\".
std::vector<std::string_view> name_parts(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::filesystem::path relative_path(std::string_view name) {
  std::filesystem::path path;
  for (std::string_view part : name_parts(name))
    if (!part.empty() && part != ".") path /= std::string(part);
  return path;
}

Result<std::string> contents_of(const TexFile& file) {
  if (file.text) return *file.text;
  if (file.data_url) return data_url_bytes(*file.data_url);
  return fail(file.name + " came without its contents");
}

Status write_file(const std::filesystem::path& target, const std::string& name, const std::string& bytes) {
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) return fail("Could not write " + name + ": " + std::strerror(errno));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return fail("Could not write " + name + ": " + std::strerror(errno));
  return ok_status();
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string_view trim(std::string_view text) {
  const char* blanks = " \t\r\n\f\v";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

Status compile(const CompileTexPdfArgs& args, const ProgramSearch& search, const CompileOptions& options) {
  std::optional<std::filesystem::path> xelatex = find_program("xelatex", search);
  if (!xelatex)
    return fail_as(ErrorCode::program_missing, "XeLaTeX is needed for a PDF through LaTeX, and it is not installed.");

  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const unsigned long long nanos =
      since_epoch.count() < 0
          ? 0ull
          : static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
  // The process id and the clock keep the folders of compilations started
  // together apart and readable; mkdtemp's tail makes the name unguessable.
  const std::string prefix =
      "tessarel-texpdf-" + std::to_string(static_cast<unsigned>(::getpid())) + "-" + std::to_string(nanos) + "-";
  Result<WorkFolder> made = WorkFolder::make(options.temp_root.empty() ? temporary_folder() : options.temp_root, prefix,
                                             "Could not make a working folder: ");
  if (!made) return made.failure();
  const WorkFolder& work = made.value();

  for (const TexFile& file : args.files) {
    if (leaves_folder(file.name)) return fail("A file of the document is named outside its folder: " + file.name);
    const std::filesystem::path target = work.path() / relative_path(file.name);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) return fail("Could not make a folder: " + error.message());
    Result<std::string> bytes = contents_of(file);
    if (!bytes) return bytes.failure();
    if (Status written = write_file(target, file.name, bytes.value()); !written) return written;
  }

  // The main file is handed to XeLaTeX as its last argument: one that leaves
  // the folder is refused like any file, and one that TeX would take for an
  // option or a format ("-shell-escape", "&latex") is named from the folder.
  if (leaves_folder(args.main)) return fail("A file of the document is named outside its folder: " + args.main);
  const std::string main_argument =
      args.main.starts_with('-') || args.main.starts_with('&') ? "./" + args.main : args.main;

  RunOptions run_options;
  run_options.time_limit = options.time_limit;
  run_options.environment = {{"openin_any", "p"}, {"openout_any", "p"}};
  const std::vector<std::string> arguments{"-interaction=nonstopmode", "-halt-on-error", "-no-shell-escape",
                                           main_argument};
  const std::string stem = main_stem(args.main);
  for (int run = 0; run < 2; ++run) {
    Result<RunOutput> tex = run_hidden(work.path(), *xelatex, arguments, run_options);
    if (!tex) {
      const std::string& reason = tex.error();
      // run_hidden words a start failure with the program's path; the page
      // shows this system's own sentence.
      const std::string prefix = "Could not run " + xelatex->string() + ": ";
      if (reason.starts_with(prefix)) return fail("Could not run XeLaTeX: " + reason.substr(prefix.size()));
      return fail(reason);
    }
    if (tex.value().exit_code != 0) {
      std::optional<std::string> log = read_file(work.path() / (stem + ".log"));
      return fail("LaTeX stopped: " + tex_stop_reason(output_text(log ? *log : tex.value().standard_output)));
    }
  }

  std::error_code error;
  std::filesystem::copy_file(work.path() / (stem + ".pdf"), std::filesystem::path(args.dest),
                             std::filesystem::copy_options::overwrite_existing, error);
  if (error) return fail("Could not write the PDF: " + error.message());
  return ok_status();
}

}  // namespace

Result<CompileTexPdfArgs> read_compile_tex_pdf_args(const nlohmann::json& args) {
  if (!args.is_object()) return invalid("files", "the arguments are not an object");
  CompileTexPdfArgs out;
  for (std::string_view key : {"files", "main", "dest"})
    if (!args.contains(key))
      return invalid(key, "command " + std::string(kCommand) + " missing required key " + std::string(key));
  const nlohmann::json& files = args["files"];
  if (!files.is_array()) return invalid("files", "invalid type: expected a sequence");
  for (const nlohmann::json& item : files) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string())
      return invalid("files", "each file needs a text `name`");
    TexFile file{item["name"].get<std::string>(), std::nullopt, std::nullopt};
    for (auto [key, field] : {std::pair{"text", &file.text}, std::pair{"data_url", &file.data_url}}) {
      if (!item.contains(key) || item[key].is_null()) continue;
      if (!item[key].is_string()) return invalid("files", std::string("`") + key + "` must be text");
      *field = item[key].get<std::string>();
    }
    out.files.push_back(std::move(file));
  }
  if (!args["main"].is_string()) return invalid("main", "invalid type: expected a string");
  if (!args["dest"].is_string()) return invalid("dest", "invalid type: expected a string");
  out.main = args["main"].get<std::string>();
  out.dest = args["dest"].get<std::string>();
  return out;
}

std::string main_stem(std::string_view main) {
  std::vector<std::string_view> parts = name_parts(main);
  std::string_view file = parts.empty() ? std::string_view{} : parts.back();
  if (file.empty() || !is_utf8(file)) return "document";
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(file);
  return std::string(file.substr(0, dot));
}

bool leaves_folder(std::string_view name) {
  if (name.empty()) return true;
  if (name.front() == '/' || name.front() == '\\') return true;
  // A drive ("C:") or any other prefix a Windows path can carry.
  if (name.size() >= 2 && name[1] == ':') return true;
  for (std::string_view part : name_parts(name))
    if (part == "..") return true;
  return false;
}

std::string tex_stop_reason(std::string_view log) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string_view::npos) end = log.size();
    std::string_view line = log.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  while (!lines.empty() && trim(lines.back()).empty() && lines.size() > 1) lines.pop_back();
  std::size_t from = lines.size() > 4 ? lines.size() - 4 : 0, to = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with('!')) {
      from = i;
      to = std::min(lines.size(), i + 3);
      break;
    }
  }
  std::string joined;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) joined += ' ';
    joined += lines[i];
  }
  return std::string(trim(joined));
}

Status compile_tex_pdf(const CompileTexPdfArgs& args, const ProgramSearch& search, const CompileOptions& options) {
  try {
    return compile(args, search, options);
  } catch (const std::exception& error) {
    return fail(std::string("The PDF could not be set: ") + error.what());
  } catch (...) {
    return fail("The PDF could not be set: an unknown failure.");
  }
}

}  // namespace tessarel
