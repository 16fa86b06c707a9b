#pragma once
// What the run does when it is asked to end and when it ends: an exit is
// held while the page reports unsaved work and a window shows it; the exit
// clean-up removes what says that this run is alive.

#include "app/app_state.h"
#include "base/bridge.h"

namespace tessarel {

/// The file in the data folder that tells outside agents which documents
/// are open; it says nothing once the program has ended.
inline constexpr const char* kHeldFilesName = "held.json";

/// An exit request (the system asks the program to end). Answers true when
/// the exit may go ahead. While `state.unsaved` is set and `window_exists`
/// (a window with its page), the exit is held: false, and
/// `tessarel-quit-requested` (payload null) goes to every window, whose page
/// then asks the user about the unsaved documents.
bool exit_allowed(const AppState& state, bool window_exists, EventEmitter& events);

/// SIGTERM (a logout, a shutdown, `kill`): marks the run record with
/// `system` true, so that the next start does not take this end for a
/// crash, then asks `exit_allowed`, whose answer it gives. A held exit is
/// remembered for `quit_kept`.
bool quit_signal(AppState& state, bool window_exists, EventEmitter& events);

/// The page kept its window at the question of a held exit (Cancel, or a
/// save that failed): the run goes on, so the mark a quit signal made is
/// taken back (`system` false). Nothing when no quit signal is held.
void quit_kept(AppState& state);

/// The exit clean-up, in this order: deletes `held.json` in the data
/// folder, then the run record. Each step ignores its own failure; nothing
/// is done for a step whose file is not there or whose folder never resolved.
void exit_clean_up(AppState& state);

}  // namespace tessarel
