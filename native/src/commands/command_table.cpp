#include "command_table.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <thread>

#include <asio/post.hpp>

#include "catalogue.h"

namespace tessarel {
namespace {

std::size_t worker_count(std::size_t asked) {
  if (asked != 0) return asked;
  return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

std::size_t blocking_count(std::size_t asked) { return asked != 0 ? asked : 16; }

}  // namespace

struct CommandTable::Job {
  CommandRequest request;
  Resolver resolve;
};

Error invalid_args(std::string_view command, std::string_view key, std::string_view reason) {
  return fail(ErrorCode::invalid_args, {{"key", key}, {"command", command}, {"reason", reason}});
}

ArgumentSource::ArgumentSource(const CommandRequest& request) : request_(request) {
  if (request.body_is_bytes) return;
  // An empty body is an empty argument object: commands without arguments
  // may be called with nothing at all.
  if (request.body.find_first_not_of(" \t\r\n") == std::string::npos) {
    body_ = Json::object();
    return;
  }
  try {
    body_ = Json::parse(request.body);
  } catch (const Json::exception& e) {
    parse_error_ = e.what();
  }
}

Result<const Json*> ArgumentSource::lookup(std::string_view command, std::string_view key) const {
  if (request_.body_is_bytes)
    return invalid_args(command, key,
                        "command " + std::string(command) + " expected a value for key " + std::string(key) +
                            " but the IPC call used a bytes payload");
  if (!parse_error_.empty()) return invalid_args(command, key, parse_error_);
  if (!body_.is_object()) return static_cast<const Json*>(nullptr);
  auto found = body_.find(key);
  if (found == body_.end()) return static_cast<const Json*>(nullptr);
  return &*found;
}

CommandTable::CommandTable(AppState& state, EventEmitter& events, MainThread& main_thread,
                           std::vector<Command> commands, TableOptions options)
    : state_(state),
      events_(events),
      main_thread_(main_thread),
      commands_(std::move(commands)),
      workers_(worker_count(options.worker_threads)),
      blocking_(blocking_count(options.blocking_threads)) {
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    auto [at, fresh] = index_.emplace(commands_[i].name, i);
    if (!fresh) std::abort();  // two entries of one name: a mistake in the catalogue
  }
}

CommandTable::~CommandTable() {
  workers_.stop();
  blocking_.stop();
  workers_.join();
  blocking_.join();
}

const Command* CommandTable::find(std::string_view name) const {
  auto found = index_.find(name);
  return found == index_.end() ? nullptr : &commands_[found->second];
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& command : commands_) out.push_back(command.name);
  return out;
}

ThreadKind CommandTable::thread_kind() const {
  if (workers_.get_executor().running_in_this_thread()) return ThreadKind::Worker;
  if (blocking_.get_executor().running_in_this_thread()) return ThreadKind::Blocking;
  return ThreadKind::Caller;
}

void CommandTable::note_trail(std::optional<std::string> name) {
  std::lock_guard lock(state_.trail_mutex);
  state_.command_trail = std::move(name);
}

CommandAnswer CommandTable::run_body(const Command& command, const BoundCall& call,
                                     const CommandRequest& request) {
  if (probe_) probe_(command.name, thread_kind());
  CallContext context{state_, events_, main_thread_, request};
  // A body that throws has not completed its work: that is the command's
  // answer, never a failure of the table.
  try {
    return call(context);
  } catch (const std::exception& e) {
    return command.on_fault(e.what());
  } catch (...) {
    return command.on_fault("an unknown failure");
  }
}

void CommandTable::hand_off(const Command& command, const std::shared_ptr<Job>& job) {
  auto bound = command.bind_handed(job->request);
  if (!bound) {
    job->resolve(answer::error(bound.failure()));
    return;
  }
  // The service answers on a thread of its own, whenever it is done; only
  // the first answer counts, whether it came from the work or from a
  // fault of the body that started it.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  Reply reply = [job, answered](CommandAnswer answer) {
    if (!answered->exchange(true)) job->resolve(std::move(answer));
  };
  if (probe_) probe_(command.name, thread_kind());
  CallContext context{state_, events_, main_thread_, job->request};
  try {
    bound.value()(context, reply);
  } catch (const std::exception& e) {
    reply(command.on_fault(e.what()));
  } catch (...) {
    reply(command.on_fault("an unknown failure"));
  }
}

bool CommandTable::dispatch(CommandRequest request, Resolver resolve) {
  // The trail names the request before the lookup, so that even an unknown
  // name is what the watchdog sees while the main thread handles it.
  note_trail(request.name);
  const Command* command = find(request.name);
  if (command == nullptr) {
    note_trail(std::nullopt);
    return false;
  }
  if (command->runs == Runs::Main) {
    auto bound = command->bind(request);
    if (!bound) resolve(answer::error(bound.failure()));
    else resolve(run_body(*command, bound.value(), request));
  } else {
    start_task(*command, std::move(request), std::move(resolve));
  }
  note_trail(std::nullopt);
  return true;
}

void CommandTable::start_task(const Command& command, CommandRequest request, Resolver resolve) {
  auto job = std::make_shared<Job>(Job{std::move(request), std::move(resolve)});
  if (command.runs == Runs::Handoff) {
    asio::post(workers_, [this, &command, job] { hand_off(command, job); });
    return;
  }
  asio::post(workers_, [this, &command, job] {
    auto bound = command.bind(job->request);
    if (!bound) {
      job->resolve(answer::error(bound.failure()));
      return;
    }
    if (command.runs == Runs::Task) {
      job->resolve(run_body(command, bound.value(), job->request));
      return;
    }
    // The blocking work holds a thread of its own pool, so a long outside
    // program or store never keeps a worker from other tasks; its answer
    // comes back to the task, which answers the page.
    asio::post(blocking_, [this, &command, job, call = std::move(bound).value()] {
      auto result = std::make_shared<CommandAnswer>(run_body(command, call, job->request));
      asio::post(workers_, [job, result] { job->resolve(std::move(*result)); });
    });
  });
}

std::unique_ptr<CommandTable> make_command_table(AppState& state, EventEmitter& events,
                                                 MainThread& main_thread, FileClipboard& clipboard,
                                                 TableOptions options) {
  return std::make_unique<CommandTable>(state, events, main_thread, command_catalogue(clipboard, options.web_opener, options.tools), options);
}

}  // namespace tessarel
