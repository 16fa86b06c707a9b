#pragma once
// The catalogue of every named command the native side offers the page.

#include <vector>

#include "command.h"

namespace tessarel {

class FileClipboard;

/// Every command, grouped by area. Built once, when the table is made; the
/// clipboard commands put files on `clipboard`, which outlives the table.
std::vector<Command> command_catalogue(FileClipboard& clipboard);

}  // namespace tessarel
