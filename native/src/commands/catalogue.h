#pragma once
// The catalogue of every named command the native side offers the page.

#include <vector>

#include "command.h"

namespace tessarel {

/// Every command, grouped by area. Built once, when the table is made.
std::vector<Command> command_catalogue();

/// The answer of a command whose work this build does not do yet: an error
/// sentence naming the work, never a success.
CommandAnswer not_available_yet(std::string_view work);

}  // namespace tessarel
