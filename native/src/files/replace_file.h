#pragma once
// Replacing a file so that no reader ever sees it half-written: the bytes go
// to a temporary file beside the target, reach the disk, take the target's
// permission bits, and are moved over the target in one rename.

#include <filesystem>
#include <functional>
#include <string_view>

#include "base/result.h"

namespace tessarel {

/// The temporary file a replacement of `target` writes first: in the
/// target's folder (the current folder when it has none), named "." + the
/// file name ("document" when there is none) + ".tessarel-" + the process id
/// + "-" + a process-wide counter + ".tmp". Each call takes the next counter.
std::filesystem::path temporary_path_for(const std::filesystem::path& target);

/// Called after the temporary file is written, flushed and closed and before
/// it is moved over the target (tests stop the process here).
using BeforeRename = std::function<void(const std::filesystem::path& temporary)>;

/// Replaces `target` with `bytes`, or fails with the system's error text
/// ("Permission denied (os error 13)"). A target without any write
/// permission bit, or that this user may not write, counts as read-only and
/// is refused before anything is written, because a rename would replace it. In every failure the target
/// is untouched and the temporary file is removed.
Status replace_file(const std::filesystem::path& target, std::string_view bytes,
                    const BeforeRename& before_rename = {});

/// The same replacement through the given temporary file (stores that
/// name theirs "….part").
Status replace_file_through(const std::filesystem::path& target, const std::filesystem::path& temporary,
                            std::string_view bytes, const BeforeRename& before_rename = {});

}  // namespace tessarel
