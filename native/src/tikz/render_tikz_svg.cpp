#include "tikz/render_tikz_svg.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "process/file_tail.h"
#include "base/utf8.h"
#include "process/output_text.h"
#include "process/run_hidden.h"
#include "process/tex_view.h"
#include "process/work_folder.h"
#include "base/base64.h"
#include "tikz/picture_source.h"
#include "tikz/svg_size.h"
#include "tikz/tex_error_summary.h"

namespace tessarel {
namespace {

/// Writes `text` to the new file `file`; the error is the system's reason.
Status write_new_file(const std::filesystem::path& file, std::string_view text) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail(std::strerror(errno));
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      int error = errno;
      ::close(fd);
      return fail(std::strerror(error));
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::close(fd) != 0) return fail(std::strerror(errno));
  return ok_status();
}

/// The whole file as UTF-8 text; the error is the reason it is not.
Result<std::string> read_text_file(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      int error = errno;
      ::close(fd);
      return fail(std::strerror(error));
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  if (!is_utf8(bytes)) return fail("it is not valid UTF-8 text");
  return bytes;
}

/// TeX's log says how a run ended at its end; a log that a `\message`
/// loop grew is read no further back than this.
constexpr std::size_t kLogTail = 64 * 1024;

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

}  // namespace

Result<RenderedPicture> render_tikz_svg(std::string_view code,
                                        std::optional<std::string_view> preamble,
                                        const ProgramSearch& search,
                                        const RenderOptions& options) {
  if (is_blank(code)) return fail("There is no picture to draw yet.");
  std::optional<std::filesystem::path> xelatex = find_program("xelatex", search);
  if (!xelatex)
    return fail_missing("xelatex",
        "XeLaTeX is not installed, so a picture cannot be drawn. The document still opens and "
        "shows the pictures it already has.");
  std::optional<std::filesystem::path> dvisvgm = find_program("dvisvgm", search);
  if (!dvisvgm)
    return fail_missing("dvisvgm",
                   "`dvisvgm` is not installed (it comes with TeX Live), so a picture cannot be drawn.");
  constexpr std::string_view kPurpose = "the picture cannot be drawn";
  Result<Confinement> sandbox = options.confinement ? Result<Confinement>(*options.confinement)
                                                    : system_confinement(kPurpose);
  if (!sandbox) return sandbox.failure();

  const std::filesystem::path root = options.temp_root.empty() ? temporary_folder() : options.temp_root;
  Result<WorkFolder> made = WorkFolder::make(root, "tessarel-tikz-", "Could not make a working directory: ");
  if (!made) return made.failure();
  const WorkFolder& work = made.value();
  const std::filesystem::path& folder = work.path();
  auto no_room = [&] {
    return fail("The disk that holds the temporary folder " + root.string() +
                " is full, so the picture could not be drawn.");
  };

  if (Status written = write_new_file(folder / "picture.tex", picture_source(code, preamble.value_or("")));
      !written)
    return fail("Could not write the picture: " + written.error());

  RunOptions run_options;
  run_options.time_limit = options.time_limit;

  const std::vector<std::string> tex_arguments{"-interaction=nonstopmode", "-halt-on-error",
                                               "-no-shell-escape", "picture.tex"};
  auto view_for = [&](const std::filesystem::path& program) {
    ConfinedView view = tex_view(folder, program, search.tools_dir, std::string(kPurpose));
    view.work_name = "picture";
    view.work_limit = options.work_limit;
    return view;
  };
  Result<RunOutput> tex = sandbox.value().run(*xelatex, tex_arguments, view_for(*xelatex), run_options);
  if (!tex) return tex.failure();

  std::error_code error;
  if (!std::filesystem::is_regular_file(folder / "picture.pdf", error)) {
    if (has_no_room(folder)) return no_room();
    Result<std::string> log = read_file_tail(folder / "picture.log", kLogTail);
    if (log && !is_utf8(log.value())) log = fail("it is not valid UTF-8 text");
    return fail(tex_error_summary(log ? log.value() : output_text(tex.value().standard_output)));
  }

  // Glyphs become outlines: SVG fonts draw Hebrew reversed in the webview,
  // and WOFF2 glyphs draw nothing in a picture.
  const std::vector<std::string> svg_arguments{"--pdf", "--no-fonts", "--exact", "-o",
                                               "picture.svg", "picture.pdf"};
  Result<RunOutput> converted = sandbox.value().run(*dvisvgm, svg_arguments, view_for(*dvisvgm), run_options);
  if (!converted) return converted.failure();

  Result<std::string> svg = read_text_file(folder / "picture.svg");
  if (!svg) {
    if (has_no_room(folder)) return no_room();
    return fail("The picture compiled but could not be converted: " + svg.error());
  }

  auto [width, height] = picture_size(svg.value());
  return RenderedPicture{"data:image/svg+xml;base64," + base64_encode(svg.value()), width, height};
}

}  // namespace tessarel
