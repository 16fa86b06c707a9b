#pragma once
// Replacing a file so that no reader ever sees it half-written: the bytes go
// to a temporary file beside the target, reach the disk, take the target's
// permission bits, and are moved over the target in one rename.
//
// The document's folder may be writable by others, so the temporary file is
// made under a name nobody can guess, exclusively and without following a
// link planted in its place. A save through a link writes beside the file the
// link points to and replaces that file, so the link stays a link. A save
// that died before its rename leaves its temporary file behind; the next
// save of the same file removes it (only files of our own naming pattern,
// owned by this user, regular, and no longer held by a living save).

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "base/result.h"

namespace tessarel {

/// A fresh temporary name for a replacement of `target`: in the target's
/// folder (the current folder when it has none), "." + the file name
/// ("document" when there is none) + ".tessarel-" + 16 random lower-case
/// hexadecimal digits + ".tmp". Each call draws new digits from the system's
/// random source. The name is not reserved: `replace_file` creates its file
/// exclusively and draws again when the name is taken.
std::filesystem::path temporary_path_for(const std::filesystem::path& target);

/// Called after the temporary file is written and flushed and before it is
/// moved over the target (tests stop the process here).
using BeforeRename = std::function<void(const std::filesystem::path& temporary)>;

/// Whether this program follows a link whose details are `link`, found in a
/// folder whose details are `folder`, for user `user`: as the kernel's
/// protected-links rule would, only when the link is the user's own, or its
/// folder is not both sticky and writable by anyone, or the link's owner
/// owns the folder. A link another user planted in a shared temporary
/// folder would otherwise make a save overwrite whatever it points at.
/// @internal
bool may_follow_link(const struct stat& link, const struct stat& folder, uid_t user);

/// Replaces `target` with `bytes`, or fails with the system's error text
/// ("Permission denied (os error 13)"). A link is followed to the file it
/// names (at most 40 links; more is "Too many levels of symbolic links (os
/// error 40)"), and that file is replaced. Each link of the chain is
/// followed only where `may_follow_link` allows; any other fails with
/// "“{link}” is a link that another user ({owner}) made in a folder anyone
/// can write, so nothing was written through it." before anything is
/// written. A target without any write
/// permission bit, or that this user may not write, counts as read-only and
/// is refused before anything is written, because a rename would replace
/// it. Leftover temporary files of earlier, interrupted replacements of the
/// same file are removed first. In every failure the target is untouched and
/// the temporary file is removed.
Status replace_file(const std::filesystem::path& target, std::string_view bytes,
                    const BeforeRename& before_rename = {});

/// The same replacement through a temporary file of a fixed name (the data
/// folder's stores name theirs "….part"; that folder is the user's alone).
/// The temporary file is still made exclusively and never through a link:
/// a leftover of ours at that name (regular, this user's, held by no living
/// save) is removed first; anything else there fails with "File exists (os
/// error 17)".
/// With `mode`, the file written has exactly that mode, from its creation
/// on, whatever the file it replaces had (private stores: 0600).
Status replace_file_through(const std::filesystem::path& target, const std::filesystem::path& temporary,
                            std::string_view bytes, const BeforeRename& before_rename = {},
                            std::optional<mode_t> mode = std::nullopt);

}  // namespace tessarel
