#pragma once
// The catalogue of every named command the native side offers the page.

#include <vector>

#include "command.h"

namespace tessarel {

class FileClipboard;
class WebOpener;

/// Every command, grouped by area. Built once, when the table is made; the
/// clipboard commands put files on `clipboard`, which outlives the table,
/// and `open_in_browser` opens with `web_opener` (null: the user's default
/// browser), which outlives it too.
std::vector<Command> command_catalogue(FileClipboard& clipboard, WebOpener* web_opener = nullptr);

}  // namespace tessarel
