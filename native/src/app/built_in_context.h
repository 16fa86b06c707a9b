#pragma once
// The record the window shell is started with: identity, the one window,
// the settings of the shell's services, the package description, the window
// icon, the embedded front end and the permission sets. Compiled into the
// program; the native side reads no configuration file.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessarel {

struct AssetTable;
class PermissionAuthority;

/// One window the shell creates when it starts.
struct WindowConfig {
  std::string label;
  std::string title;
  /// The page, a path of the embedded front end.
  std::string page;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool resizable = true;
  bool visible = true;
  bool focus = true;
  bool decorations = true;
};

/// A semantic version "major.minor.patch".
struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string short_name;
};

inline constexpr int kIconSide = 32;

struct BuiltInContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  /// The first is the main window "main".
  std::vector<WindowConfig> windows;
  /// Settings of the shell's services by service name (only "updater").
  nlohmann::json plugins;
  PackageInfo package;
  /// The default window icon: 32 × 32 RGBA, rows from the top.
  std::array<std::uint8_t, kIconSide * kIconSide * 4> icon_rgba{};
  /// Referred to in place; owned by the program image / the start-up.
  const AssetTable* assets = nullptr;
  const PermissionAuthority* permissions = nullptr;
};

/// Parses "1.7.0"; throws std::invalid_argument on anything else (the
/// version is built in, so a bad one is a broken build).
SemVer parse_semver(const std::string& text);

/// Assembles the record from the built-in values and the two tables the
/// start-up hands over (kept by reference, never copied). Reads nothing
/// outside the program.
BuiltInContext build_context(const AssetTable* assets, const PermissionAuthority* permissions);

/// Runs `build` on a thread of its own with an 8 MiB stack and waits for
/// it. A thread that cannot be made stops the process ("unable to create
/// thread with 8MiB stack: " and the reason); a build that throws writes
/// one line to standard error and ends the process with exit code 101.
BuiltInContext build_on_context_thread(const std::function<BuiltInContext()>& build);

}  // namespace tessarel
