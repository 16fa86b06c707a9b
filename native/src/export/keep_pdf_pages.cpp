/*
 * Turns a typed page selection into a sorted list of page numbers and cuts a PDF down to it. The
 * list is worked out against the page count of the opened PDF, then the other pages are removed in
 * memory. The file on disk is replaced only as the last step, so a failure in parsing, reading or
 * removing leaves it as it was.
 */
#include "export/keep_pdf_pages.h"

#include <charconv>
#include <exception>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "base/trim.h"
#include "files/replace_file.h"

namespace tessarel {
namespace {

/// An unsigned 32-bit decimal with an optional leading "+", and nothing else.
std::optional<std::uint32_t> page_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char ch : text)
    if (ch < '0' || ch > '9') return std::nullopt;
  std::uint32_t value = 0;
  // A value past 4294967295 comes back as an error, so "4294967296" is refused and not wrapped.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string quoted(std::string_view part) { return "\"" + std::string(part) + "\""; }

}  // namespace

Result<std::vector<std::uint32_t>> pages_kept(std::string_view selection, std::uint32_t total) {
  // The set sorts and merges overlaps: "3,1-2,2" gives 1, 2, 3. keep_pdf_pages relies on that
  // order.
  std::set<std::uint32_t> kept;
  std::size_t start = 0;
  // With "<=", a trailing comma yields one last empty part, which is skipped; after the final part
  // start is past the size.
  while (start <= selection.size()) {
    std::size_t comma = selection.find(',', start);
    if (comma == std::string_view::npos) comma = selection.size();
    const std::string_view part = trim(selection.substr(start, comma - start));
    start = comma + 1;
    if (part.empty()) continue;
    std::uint32_t from = 0, to = 0;
    // Only the first dash splits, so "-3" means 1 to 3, while "1-2-3" fails because "2-3" is no
    // number.
    if (std::size_t dash = part.find('-'); dash != std::string_view::npos) {
      const std::string_view left = trim(part.substr(0, dash)), right = trim(part.substr(dash + 1));
      std::optional<std::uint32_t> a = left.empty() ? std::optional<std::uint32_t>(1) : page_number(left);
      std::optional<std::uint32_t> b = right.empty() ? std::optional<std::uint32_t>(total) : page_number(right);
      if (!a || !b) return fail(quoted(part) + " is not a range of pages");
      from = *a;
      to = *b;
    } else {
      std::optional<std::uint32_t> n = page_number(part);
      if (!n) return fail(quoted(part) + " is not a page number");
      from = to = *n;
    }
    if (from == 0) return fail("Pages are numbered from 1.");
    if (to < from) return fail(quoted(part) + " runs backwards.");
    // Stopping at total keeps "1-4000000000" on a 10-page document to ten rounds.
    for (std::uint32_t page = from; page <= std::min(to, total); ++page) {
      kept.insert(page);
      // At the largest value ++page would wrap to 0 and the loop would never end.
      if (page == std::numeric_limits<std::uint32_t>::max()) break;
    }
  }
  if (kept.empty()) return fail("That leaves no pages — the document has " + std::to_string(total) + ".");
  return std::vector<std::uint32_t>(kept.begin(), kept.end());
}

Status keep_pdf_pages(const std::filesystem::path& path, std::string_view selection) {
  if (trim(selection).empty()) return ok_status();
  QPDF pdf;
  std::vector<QPDFPageObjectHelper> pages;
  try {
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());
    pages = QPDFPageDocumentHelper(pdf).getAllPages();
  } catch (const std::exception& error) {
    return fail(std::string("The exported PDF could not be re-read: ") + error.what());
  }
  const auto total = static_cast<std::uint32_t>(pages.size());
  Result<std::vector<std::uint32_t>> kept = pages_kept(selection, total);
  if (!kept) return kept.failure();
  // The numbers are unique and within 1 to total, so equal sizes mean no page goes.
  if (kept.value().size() == pages.size()) return ok_status();

  std::string bytes;
  try {
    QPDFPageDocumentHelper helper(pdf);
    // Both lists ascend, so one cursor is enough: of 4 pages with 2 and 4 kept, 1 and 3 are
    // removed. The handles were gathered beforehand, so removals do not shift their indexes.
    std::size_t next = 0;
    for (std::uint32_t i = 0; i < total; ++i) {
      if (next < kept.value().size() && kept.value()[next] == i + 1) {
        ++next;
        continue;
      }
      helper.removePage(pages[i]);
    }
    QPDFWriter writer(pdf);
    // Output goes to memory because qpdf can still be reading objects from the file at path while
    // it writes.
    writer.setOutputMemory();
    writer.write();
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    bytes.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  } catch (const std::exception& error) {
    return fail(std::string("The pages were chosen but the file could not be written: ") + error.what());
  }
  if (Status written = replace_file(path, bytes); !written)
    return fail("The pages were chosen but the file could not be written: " + written.error());
  return ok_status();
}

}  // namespace tessarel
