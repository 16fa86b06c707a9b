#include "export/print_html_to_pdf.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "base/descriptor.h"
#include "base/last_lines.h"
#include "base/trim.h"
#include "export/find_browser.h"
#include "export/keep_pdf_pages.h"
#include "files/replace_file.h"
#include "process/output_text.h"
#include "process/work_folder.h"

namespace tessarel {
namespace {

constexpr std::string_view kPurpose = "the PDF cannot be exported";

/// A loopback port held bound but never listened on, for as long as the
/// print lasts: a connection to it is refused at once, so a page that asks
/// for anything outside itself gets nothing and does not wait. (Inside the
/// sandbox the network is a namespace of its own, where nothing listens
/// either; the port keeps the promise outside one too.)
class ClosedPort {
public:
  ClosedPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (!fd_.valid()) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port_ = ntohs(address.sin_port);
  }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  /// The port; the discard port 9 when none could be held (nothing serves
  /// it on a loopback address).
  unsigned port() const { return port_ == 0 ? 9 : port_; }

private:
  Descriptor fd_;
  unsigned port_ = 0;
};

Status write_page(const std::filesystem::path& file, std::string_view html) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fail(std::string("The page could not be written for the browser: ") + std::strerror(errno));
  std::size_t done = 0;
  while (done < html.size()) {
    ssize_t count = ::write(fd, html.data() + done, html.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int error = errno;
      ::close(fd);
      return fail(std::string("The page could not be written for the browser: ") + std::strerror(error));
    }
    done += static_cast<std::size_t>(count);
  }
  if (::close(fd) != 0)
    return fail(std::string("The page could not be written for the browser: ") + std::strerror(errno));
  return ok_status();
}

/// The printed file's bytes, or nothing when the browser wrote none (or an
/// empty one, which is no PDF).
std::optional<std::string> printed_file(const std::filesystem::path& pdf) {
  const int fd = ::open(pdf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
      bytes.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    break;
  }
  ::close(fd);
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

Status print_and_keep(std::string_view html, const std::filesystem::path& dest,
                      std::optional<std::string_view> pages, const ProgramSearch& search,
                      const PrintOptions& options) {
  // The editor's own folder means nothing to the one who chose the place.
  if (!dest.is_absolute()) return fail("The place for the PDF is not a full path: " + dest.string());
  Result<std::filesystem::path> browser = find_browser_or_fail(search);
  if (!browser) return browser.failure();
  Result<Confinement> sandbox =
      options.confinement ? Result<Confinement>(*options.confinement) : system_confinement(kPurpose);
  if (!sandbox) return sandbox.failure();

  const std::filesystem::path root = options.temp_root.empty() ? temporary_folder() : options.temp_root;
  Result<WorkFolder> made = WorkFolder::make(root, "tessarel-pdf-", "The export's temporary folder could not be made: ");
  if (!made) return made.failure();
  const std::filesystem::path work = made.value().path();
  const std::filesystem::path page = work / "doc.html", pdf = work / "doc.pdf", profile = work / "profile";
  if (Status written = write_page(page, html); !written) return written;

  ClosedPort proxy;
  RunOptions run_options;
  run_options.time_limit = options.time_limit;
  const std::vector<std::string> arguments = print_arguments(page, pdf, profile, proxy.port());
  Result<RunOutput> run =
      sandbox.value().run(browser.value(), arguments, browser_view(work, browser.value(), std::string(kPurpose)),
                          run_options);
  if (!run) return run.failure();

  std::optional<std::string> printed = printed_file(pdf);
  if (!printed)
    return fail(browser.value().string() + " exited " +
                std::to_string(static_cast<std::int32_t>(run.value().exit_code)) + " without writing the file." +
                tool_output_note(run.value().standard_output, run.value().standard_error));

  if (pages && !trim(*pages).empty()) {
    if (Status kept = keep_pdf_pages(pdf, *pages); !kept) return kept;
    printed = printed_file(pdf);
    if (!printed) return fail("The exported PDF could not be re-read: it is gone.");
  }
  if (Status replaced = replace_file(dest, *printed); !replaced)
    return fail("The PDF could not be written: " + replaced.error());
  return ok_status();
}

}  // namespace

ConfinedView browser_view(const std::filesystem::path& work_folder, const std::filesystem::path& browser,
                          std::string purpose) {
  ConfinedView view;
  view.work_folder = work_folder;
  view.read_only = {"/etc/fonts", "/var/cache/fontconfig", "/etc/chromium", "/etc/chromium.d",
                    "/etc/opt/chrome", "/etc/ssl/certs"};
  // Debian's "chromium" is a script that starts the browser from
  // "/usr/lib/chromium"; Google's builds live in "/opt": the folders of the
  // program and of what its link names are seen as they are.
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(browser, error);
  const std::filesystem::path folder = (error ? browser : real).parent_path();
  view.read_only.push_back(folder);
  if (browser.parent_path() != folder) view.read_only.push_back(browser.parent_path());
  view.program_folders.push_back(browser.parent_path());
  view.purpose = std::move(purpose);
  view.work_name = "export";
  return view;
}

std::vector<std::string> print_arguments(const std::filesystem::path& page, const std::filesystem::path& pdf,
                                         const std::filesystem::path& profile, unsigned proxy_port) {
  const std::string proxy = "127.0.0.1:" + std::to_string(proxy_port);
  return {"--headless=new",
          "--no-sandbox",
          "--disable-gpu",
          "--no-first-run",
          "--disable-background-networking",
          "--disable-component-update",
          "--disable-sync",
          "--no-pdf-header-footer",
          "--virtual-time-budget=5000",
          "--generate-pdf-document-outline",
          // Every request, loopback ones too ("<-loopback>" takes them out of
          // the list Chromium would otherwise send straight), goes to a
          // proxy where nothing answers.
          "--proxy-server=" + proxy,
          "--proxy-bypass-list=<-loopback>",
          "--user-data-dir=" + profile.string(),
          "--print-to-pdf=" + pdf.string(),
          page.string()};
}

std::string tool_output_note(std::string_view standard_output, std::string_view standard_error) {
  std::string note;
  for (auto [stream, lead] : {std::pair{standard_output, "it said"}, std::pair{standard_error, "and reported"}}) {
    const std::string tail = last_lines(output_text(stream), 12);
    const std::string_view lines = trim(tail);
    if (!lines.empty()) note += "\n" + std::string(lead) + ": " + std::string(lines);
  }
  return note;
}

Status export_pdf(std::string_view html, const std::filesystem::path& dest, std::optional<std::string_view> pages,
                  const ProgramSearch& search, const PrintOptions& options) {
  try {
    return print_and_keep(html, dest, pages, search, options);
  } catch (const std::exception& error) {
    return fail(std::string("The PDF could not be exported: ") + error.what());
  }
}

}  // namespace tessarel
