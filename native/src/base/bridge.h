#pragma once
// The seam between the window shell, which receives the page's requests and
// delivers events to it, and the command table, which answers the requests.
// Neither side includes the other: the shell sees only CommandDispatcher, the
// commands see only EventEmitter and MainThread.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tessarel {

/// One request from the page: a command name and its arguments.
struct CommandRequest {
  std::string name;
  /// The arguments: one JSON object as text, or raw bytes when `body_is_bytes`
  /// (a command that takes a picture's bytes reads its file name from the
  /// "x-name" header).
  std::string body;
  bool body_is_bytes = false;
  /// Request headers, names in lower case.
  std::map<std::string, std::string> headers;
  /// Label of the calling window ("main").
  std::string window_label = "main";
};

/// One answer: a JSON value, raw bytes, or an error (its code, its sentence
/// shown to the user, and where it lies). An error's `body` is its sentence.
struct CommandAnswer {
  enum class Kind { Json, Bytes, Error };
  Kind kind = Kind::Json;
  std::string body;
  ErrorCode code = ErrorCode::failed;
  std::optional<ErrorSpan> at;
  /// For `program_missing`: the missing program (see `Error::program`).
  std::string program;

  static CommandAnswer json(std::string text) { return {Kind::Json, std::move(text), ErrorCode::failed, std::nullopt, {}}; }
  static CommandAnswer bytes(std::string data) { return {Kind::Bytes, std::move(data), ErrorCode::failed, std::nullopt, {}}; }
  static CommandAnswer error(Error error) {
    return {Kind::Error, std::move(error.message), error.code, error.at, std::move(error.program)};
  }
  /// The error again, as the page receives it (error_json).
  Error failure() const { return Error{code, body, at, program}; }
};

/// Sends the answer of one request. Called exactly once, from any thread;
/// the shell carries it back to the main thread itself.
using Resolver = std::function<void(CommandAnswer)>;

/// The command table as the shell sees it.
class CommandDispatcher {
public:
  virtual ~CommandDispatcher() = default;
  /// Called on the main thread for every request that is not one of the
  /// shell's own services. Returns false when no command has that name (the
  /// resolver is then not called, and the shell answers with the code
  /// `unknown_command`).
  virtual bool dispatch(CommandRequest request, Resolver resolve) = 0;
};

/// Named events from the native side to the page.
class EventEmitter {
public:
  virtual ~EventEmitter() = default;
  /// Sends `event` with one JSON payload (text) to every window, or to the
  /// window with `window_label`. Event names are letters, digits and
  /// "-", "/", ":", "_"; any other name is refused (returns false) and the
  /// event is dropped. An event sent while no page listens is lost.
  /// Safe to call from any thread.
  virtual bool emit(std::string_view event, std::string json_payload,
                    std::optional<std::string> window_label = std::nullopt) = 0;
};

/// Runs work on the main thread (the event loop), from any thread.
class MainThread {
public:
  virtual ~MainThread() = default;
  virtual void post(std::function<void()> work) = 0;
};

}  // namespace tessarel
