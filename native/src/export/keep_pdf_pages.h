#pragma once
// Keeping only the pages a user chose of a printed PDF.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tessarel {

/// The pages a selection keeps of a document of `total` pages, in page
/// order, each once. A selection is parts separated by commas; each part,
/// trimmed, is a page number or a range "a-b" whose sides are trimmed, an
/// empty left side meaning 1 and an empty right side the last page; empty
/// parts are skipped. Numbers are unsigned 32-bit decimals with an optional
/// leading "+". A range keeps its pages up to the smaller of its end and
/// `total`; pages past `total` are ignored.
///
/// Errors, the first part at fault deciding:
/// - "\"{part}\" is not a range of pages" (a side that is not a number),
/// - "\"{part}\" is not a page number" (a single part that is not),
/// - "Pages are numbered from 1." (a start of 0),
/// - "\"{part}\" runs backwards." (an end below the start),
/// - "That leaves no pages — the document has {total}." (nothing kept).
Result<std::vector<std::uint32_t>> pages_kept(std::string_view selection, std::uint32_t total);

/// Keeps the pages `selection` chooses of the PDF at `path`, read with
/// qpdf. An empty selection (after trimming) leaves the file as it is, and
/// so does one that keeps every page: the file is rewritten only when a page
/// goes, through a temporary file beside it that replaces it at once.
///
/// Errors: "The exported PDF could not be re-read: {reason}"; the
/// selection's errors of `pages_kept`; "The pages were chosen but the file
/// could not be written: {reason}".
Status keep_pdf_pages(const std::filesystem::path& path, std::string_view selection);

}  // namespace tessarel
