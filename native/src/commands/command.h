#pragma once
// One named command: where it runs, the arguments it reads (by key, in
// order, each with its type) and its body. Commands are built with
// `define`, which binds typed argument readers to a body taking the read
// values, so a body never sees a value of the wrong type.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "base/bridge.h"
#include "json_read.h"
#include "json_write.h"
#include "records.h"
#include "base/result.h"

namespace tessarel {

/// Where a command's body runs.
enum class Runs {
  Main,  ///< inline on the main thread, answered before dispatch returns
  Task,  ///< a task on the runtime's worker threads
  Pool,  ///< a task that reads its arguments, then runs its body on the blocking pool
  /// A task that reads its arguments and hands the work to a service with
  /// threads of its own, which answers through a reply when it is done; no
  /// thread of the table waits for it meanwhile.
  Handoff,
};

/// What a body may use besides its arguments.
struct CallContext {
  AppState& state;
  EventEmitter& events;
  MainThread& main_thread;
  /// The request as the shell handed it over (window label, headers).
  const CommandRequest& request;
};

/// A command whose arguments have been read: run it to get the answer.
using BoundCall = std::function<CommandAnswer(CallContext&)>;

/// Where a handed-off command answers: callable once, from any thread;
/// later calls are ignored.
using Reply = std::function<void(CommandAnswer)>;

/// A handed-off command whose arguments have been read: it starts the work
/// and returns; the work answers through the reply.
using HandedCall = std::function<void(CallContext&, Reply)>;

/// One entry of the command table.
struct Command {
  std::string name;
  Runs runs = Runs::Task;
  /// The JSON keys it reads, in reading order.
  std::vector<std::string> keys;
  /// Reads the arguments from the request and binds them to the body; the
  /// error is the full text the page receives.
  std::function<Result<BoundCall>(const CommandRequest&)> bind;
  /// The same for a `Runs::Handoff` command, which has no `bind`.
  std::function<Result<HandedCall>(const CommandRequest&)> bind_handed;
  /// The answer of a pool command whose blocking work ended by a fault,
  /// given the fault's description.
  std::function<CommandAnswer(const std::string& reason)> on_fault;
  /// False for work this build does not do yet: its body answers
  /// `not_built_yet` to any good arguments.
  bool built = true;
};

// ------------------------------------------------------------------ answers

namespace answer {
/// JSON null: the answer of a command without a result.
inline CommandAnswer null() { return CommandAnswer::json("null"); }
/// A JSON string.
inline CommandAnswer text(std::string_view value) { return CommandAnswer::json(JsonWriter().text(value).take()); }
/// A JSON boolean.
inline CommandAnswer boolean(bool value) { return CommandAnswer::json(value ? "true" : "false"); }
/// Any value with a `write` overload, as compact JSON.
template <typename T>
CommandAnswer record(const T& value) { return CommandAnswer::json(to_json(value)); }
/// An error: its sentence is shown to the user as it is, its code tells the
/// page what happened.
inline CommandAnswer error(Error failure) { return CommandAnswer::error(std::move(failure)); }
}  // namespace answer

/// The answer of a command whose work this build does not do yet: an error
/// of the code `not_built_yet` naming the work, never a success.
inline CommandAnswer not_available_yet(std::string_view work) {
  return answer::error(fail(ErrorCode::not_built_yet, {{"work", work}}));
}

/// The body of work this build does not do yet: it reads nothing more than
/// the table already read and answers `not_built_yet`, naming the work
/// ("{work} is not available yet in this version of Tessarel."). A command
/// defined with it is marked as not built.
struct NotBuiltYet {
  std::string work;
  template <typename... Values>
  CommandAnswer operator()(CallContext&, Values&&...) const {
    return not_available_yet(work);
  }
};

// --------------------------------------------------------- argument readers

/// "invalid args `{key}` for command `{command}`: {reason}".
Error invalid_args(std::string_view command, std::string_view key, std::string_view reason);

/// Where the argument readers look: the request's body read as JSON once.
class ArgumentSource {
public:
  explicit ArgumentSource(const CommandRequest& request);
  /// The value of `key`, none when absent; or the full error text when the
  /// body cannot give values (a bytes payload, or a body that is not JSON).
  Result<const Json*> lookup(std::string_view command, std::string_view key) const;

private:
  const CommandRequest& request_;
  Json body_;
  std::string parse_error_;
};

/// An argument type: the C++ value it gives, whether an absent key is
/// allowed (it then gives an empty value), and how a present value reads.
template <typename V, bool Optional, Result<V> (*Reader)(const Json&)>
struct ArgType {
  using Value = V;
  static constexpr bool optional = Optional;
  static Result<Value> read(const Json& v) { return Reader(v); }
};

using TextArg = ArgType<std::string, false, json_read::text>;
using OptionalTextArg = ArgType<std::optional<std::string>, true, json_read::optional_text>;
using BoolArg = ArgType<bool, false, json_read::boolean>;
using OptionalBoolArg = ArgType<std::optional<bool>, true, json_read::optional_boolean>;
using NumberArg = ArgType<double, false, json_read::number>;
using U32Arg = ArgType<std::uint32_t, false, json_read::u32>;
using U64Arg = ArgType<std::uint64_t, false, json_read::u64>;
using TextListArg = ArgType<std::vector<std::string>, false, json_read::text_list>;
using TextMapArg = ArgType<std::map<std::string, std::string>, false, json_read::text_map>;
using ValueListArg = ArgType<std::vector<Json>, false, json_read::value_list>;
using AssistantConfigArg = ArgType<AssistantConfig, false, read_assistant_config>;
using CompletionRequestArg = ArgType<CompletionRequest, false, read_completion_request>;
using KeptArg = ArgType<Kept, false, read_kept>;
using TexFilesArg = ArgType<std::vector<TexFile>, false, read_tex_files>;

/// One argument of a command: its key and (by type) how it reads.
template <typename Type>
struct Arg {
  std::string_view key;
};

namespace args {
inline Arg<TextArg> text(std::string_view key) { return {key}; }
inline Arg<OptionalTextArg> optional_text(std::string_view key) { return {key}; }
inline Arg<BoolArg> boolean(std::string_view key) { return {key}; }
inline Arg<OptionalBoolArg> optional_boolean(std::string_view key) { return {key}; }
inline Arg<NumberArg> number(std::string_view key) { return {key}; }
inline Arg<U32Arg> u32(std::string_view key) { return {key}; }
inline Arg<U64Arg> u64(std::string_view key) { return {key}; }
inline Arg<TextListArg> text_list(std::string_view key) { return {key}; }
inline Arg<TextMapArg> text_map(std::string_view key) { return {key}; }
inline Arg<ValueListArg> value_list(std::string_view key) { return {key}; }
inline Arg<AssistantConfigArg> assistant_config(std::string_view key) { return {key}; }
inline Arg<CompletionRequestArg> completion_request(std::string_view key) { return {key}; }
inline Arg<KeptArg> kept(std::string_view key) { return {key}; }
inline Arg<TexFilesArg> tex_files(std::string_view key) { return {key}; }
}  // namespace args

namespace detail {

template <typename Type>
Result<typename Type::Value> read_argument(const ArgumentSource& source, std::string_view command,
                                           std::string_view key) {
  auto found = source.lookup(command, key);
  if (!found) return found.failure();
  const Json* value = found.value();
  if (value == nullptr) {
    if constexpr (Type::optional) return typename Type::Value{};
    else
      return invalid_args(command, key, "command " + std::string(command) + " missing required key " + std::string(key));
  }
  auto read = Type::read(*value);
  if (!read) return invalid_args(command, key, read.error());
  return std::move(read).value();
}

// Reads the arguments one after the other and stops at the first failure,
// so the key reported is the first bad one in the command's own order.
template <typename... Types, std::size_t... I>
Result<std::tuple<typename Types::Value...>> read_arguments(const CommandRequest& request,
                                                            [[maybe_unused]] std::string_view command,
                                                            [[maybe_unused]] const std::array<std::string_view, sizeof...(Types)>& keys,
                                                            std::index_sequence<I...>) {
  ArgumentSource source(request);
  std::tuple<std::optional<typename Types::Value>...> slots;
  std::optional<Error> error;
  [[maybe_unused]] auto step = [&](auto& slot, auto read) {
    if (error) return;
    auto value = read();
    if (!value) error = value.failure();
    else slot = std::move(value).value();
  };
  (step(std::get<I>(slots), [&] { return read_argument<Types>(source, command, keys[I]); }), ...);
  if (error) return *error;
  return std::tuple<typename Types::Value...>{std::move(*std::get<I>(slots))...};
}

}  // namespace detail

namespace detail {

// Reads the arguments and binds them to `body`, which is then called with
// the call's own leading values (the context, and for a handed-off command
// its reply) followed by the read values.
template <typename Call, typename Body, typename... Types>
std::function<Result<Call>(const CommandRequest&)> binder(std::string name, std::vector<std::string> keys, Body body) {
  return [name, body, owned = std::move(keys)](const CommandRequest& request) -> Result<Call> {
    std::array<std::string_view, sizeof...(Types)> views{};
    for (std::size_t i = 0; i < views.size(); ++i) views[i] = owned[i];
    auto values = read_arguments<Types...>(request, name, views, std::index_sequence_for<Types...>{});
    if (!values) return values.failure();
    return Call([body, bound = std::move(values).value()](auto&&... leading) mutable {
      return std::apply([&](auto&... value) { return body(leading..., std::move(value)...); }, bound);
    });
  };
}

}  // namespace detail

/// A command reading the given arguments, in this order, and passing them to
/// `body(CallContext&, values...)`, which answers.
template <typename Body, typename... Types>
Command define(std::string name, Runs runs, Body body, Arg<Types>... arguments) {
  Command command;
  command.name = name;
  command.runs = runs;
  command.keys = {std::string(arguments.key)...};
  command.built = !std::is_same_v<Body, NotBuiltYet>;
  command.bind = detail::binder<BoundCall, Body, Types...>(name, command.keys, std::move(body));
  command.on_fault = [](const std::string& reason) { return answer::error(fail(reason)); };
  return command;
}

/// A `Runs::Handoff` command reading the given arguments, in this order, and
/// passing them to `body(CallContext&, Reply, values...)`, which starts the
/// work and returns. A body that throws answers through `on_fault`.
template <typename Body, typename... Types>
Command define_handoff(std::string name, Body body, Arg<Types>... arguments) {
  Command command;
  command.name = name;
  command.runs = Runs::Handoff;
  command.keys = {std::string(arguments.key)...};
  command.bind_handed = detail::binder<HandedCall, Body, Types...>(name, command.keys, std::move(body));
  command.on_fault = [](const std::string& reason) { return answer::error(fail(reason)); };
  return command;
}

/// The same command, answering `prefix + reason` when its blocking work
/// ends by a fault.
inline Command with_fault_text(Command command, std::string prefix) {
  command.on_fault = [prefix = std::move(prefix)](const std::string& reason) {
    return answer::error(fail(prefix + reason));
  };
  return command;
}

}  // namespace tessarel
