#include "export/compile_tex_pdf.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>
#include <utf8/utf8.h>

#include "export/data_url.h"
#include "files/replace_file.h"
#include "process/file_tail.h"
#include "base/text_lines.h"
#include "base/trim.h"
#include "base/utf8.h"
#include "process/output_text.h"
#include "process/run_hidden.h"
#include "process/tex_view.h"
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

/// TeX's log says how a run ended at its end; a log that a `\message`
/// loop grew is read no further back than this.
constexpr std::size_t kLogTail = 64 * 1024;

constexpr std::string_view kPurpose = "the PDF cannot be set through LaTeX";
constexpr std::string_view kCancelled = "The export was cancelled.";

/// A finished file mapped into memory for reading, unmapped when it goes.
/// A PDF is handed to the atomic replacement without a copy of its bytes,
/// however large the document made it.
class MappedFile {
public:
  static Result<MappedFile> open(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      int error = errno;
      ::close(fd);
      return fail(S_ISREG(info.st_mode) ? std::strerror(error) : "it is not a regular file");
    }
    MappedFile file;
    file.size_ = static_cast<std::size_t>(info.st_size);
    if (file.size_ > 0) {
      void* data = ::mmap(nullptr, file.size_, PROT_READ, MAP_PRIVATE, fd, 0);
      if (data == MAP_FAILED) {
        int error = errno;
        ::close(fd);
        return fail(std::strerror(error));
      }
      file.data_ = static_cast<const char*>(data);
    }
    ::close(fd);
    return file;
  }
  MappedFile(MappedFile&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile& operator=(MappedFile&&) = delete;
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
  }
  std::string_view bytes() const { return data_ == nullptr ? std::string_view{} : std::string_view(data_, size_); }

private:
  MappedFile() = default;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

/// Whether `bytes` look like a whole PDF: its header at the start and its
/// end-of-file marker at the end (white space may follow it).
bool is_whole_pdf(std::string_view bytes) {
  if (!bytes.starts_with("%PDF-")) return false;
  std::size_t end = bytes.find_last_not_of(" \t\r\n");
  return end != std::string_view::npos && bytes.substr(0, end + 1).ends_with("%%EOF");
}

Status compile(const CompileTexPdfArgs& args, const ProgramSearch& search, const CompileOptions& options) {
  std::optional<std::filesystem::path> xelatex = find_program("xelatex", search);
  if (!xelatex)
    return fail_missing("xelatex", "XeLaTeX is needed for a PDF through LaTeX, and it is not installed.");
  Result<Confinement> sandbox =
      options.confinement ? Result<Confinement>(*options.confinement) : system_confinement(kPurpose);
  if (!sandbox) return sandbox.failure();

  // The main file is handed to XeLaTeX as its last argument: one that leaves
  // the folder is refused like any file, and one that TeX would take for an
  // option or a format ("-shell-escape", "&latex") is named from the folder.
  if (leaves_folder(args.main)) return fail("A file of the document is named outside its folder: " + args.main);
  if (!has_safe_characters(args.main, true))
    return fail("A file of the document is named with characters a LaTeX compilation does not take: " + args.main);

  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const unsigned long long nanos =
      since_epoch.count() < 0
          ? 0ull
          : static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
  // The process id and the clock keep the folders of compilations started
  // together apart and readable; mkdtemp's tail makes the name unguessable.
  const std::string prefix =
      "tessarel-texpdf-" + std::to_string(static_cast<unsigned>(::getpid())) + "-" + std::to_string(nanos) + "-";
  const std::filesystem::path root = options.temp_root.empty() ? temporary_folder() : options.temp_root;
  Result<WorkFolder> made = WorkFolder::make(root, prefix, "Could not make a working folder: ");
  if (!made) return made.failure();
  const WorkFolder& work = made.value();

  for (const TexFile& file : args.files) {
    if (leaves_folder(file.name)) return fail("A file of the document is named outside its folder: " + file.name);
    if (!has_safe_characters(file.name, false))
      return fail("A file of the document is named with characters a LaTeX compilation does not take: " + file.name);
    const std::filesystem::path target = work.path() / relative_path(file.name);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) return fail("Could not make a folder: " + error.message());
    Result<std::string> bytes = contents_of(file);
    if (!bytes) return bytes.failure();
    if (Status written = write_file(target, file.name, bytes.value()); !written) return written;
  }

  const std::string main_argument =
      args.main.starts_with('-') || args.main.starts_with('&') ? "./" + args.main : args.main;

  RunOptions run_options;
  run_options.time_limit = options.time_limit;
  // The sentences name XeLaTeX, not the path it was found at; a XeLaTeX
  // that cannot be started carries the code `program_missing`.
  run_options.named_program = "XeLaTeX";
  if (options.cancelled)
    run_options.watch = [&]() -> std::optional<std::string> {
      if (options.cancelled()) return std::string(kCancelled);
      return std::nullopt;
    };
  ConfinedView view = tex_view(work.path(), *xelatex, search.tools_dir, std::string(kPurpose));
  view.work_name = "export";
  view.work_limit = options.work_limit;
  const std::vector<std::string> arguments{"-interaction=nonstopmode", "-halt-on-error", "-no-shell-escape",
                                           main_argument};
  const std::string stem = main_stem(args.main);
  for (int run = 0; run < 2; ++run) {
    Result<RunOutput> tex = sandbox.value().run(*xelatex, arguments, view, run_options);
    if (!tex) return tex.failure();
    if (tex.value().exit_code != 0) {
      if (has_no_room(work.path()))
        return fail("The disk that holds the temporary folder " + root.string() +
                    " is full, so the PDF could not be set.");
      Result<std::string> log = read_file_tail(work.path() / (stem + ".log"), kLogTail);
      return fail("LaTeX stopped: " +
                  tex_stop_reason(output_text(log ? log.value() : tex.value().standard_output)));
    }
  }

  // The PDF replaces the previous one in one rename, so that a full disk or
  // a failed write leaves the old file whole rather than truncated.
  Result<MappedFile> pdf = MappedFile::open(work.path() / (stem + ".pdf"));
  // XeTeX ends with 0 even when its driver could not write the PDF (an
  // empty or cut file is left): only a whole PDF is handed on.
  if (!pdf || !is_whole_pdf(pdf.value().bytes())) {
    if (has_no_room(work.path()))
      return fail("The disk that holds the temporary folder " + root.string() +
                  " is full, so the PDF could not be set.");
    // A clean run that wrote no PDF at all had no page to write: the
    // document holds nothing LaTeX prints (everything in it left out of
    // the export, say), which no disk or driver fault explains.
    if (!pdf) {
      Result<std::string> log = read_file_tail(work.path() / (stem + ".log"), kLogTail);
      if (log && log.value().find("No pages of output.") != std::string::npos)
        return fail(std::string(kNoPages));
    }
    return fail("Could not write the PDF: " + (pdf ? std::string("XeLaTeX left it incomplete") : pdf.error()));
  }
  if (Status replaced = replace_file(std::filesystem::path(args.dest), pdf.value().bytes()); !replaced)
    return fail("Could not write the PDF: " + replaced.error());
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

bool has_safe_characters(std::string_view name, bool main) {
  constexpr std::string_view kMarks = " ._-+,=()@/";
  while (!name.empty()) {
    const utf8::Sequence read = utf8::read(name, 0);
    if (!read.well_formed) return false;
    const char32_t point = read.value;
    const bool ascii_safe = (point >= 'a' && point <= 'z') || (point >= 'A' && point <= 'Z') ||
                            (point >= '0' && point <= '9') || kMarks.find(static_cast<char>(point)) != std::string_view::npos ||
                            (point == '\\' && !main);
    // Past ASCII, letters of every script; the C1 controls are not letters.
    if (point < 0x80 ? !ascii_safe : point < 0xA0) return false;
    name.remove_prefix(read.length);
  }
  return true;
}

std::string tex_stop_reason(std::string_view log) {
  std::vector<std::string_view> lines = text_lines(log);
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
