#include "process/spawn_child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/descriptor.h"
#include "process/child_environment.h"

namespace tessarel {
namespace {

/// A stream a child reads or writes: the given descriptor, or /dev/null.
void give_stream(posix_spawn_file_actions_t& actions, int given, int stream, int mode) {
  if (given >= 0)
    posix_spawn_file_actions_adddup2(&actions, given, stream);
  else
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", mode, 0);
}

}  // namespace

Result<pid_t> spawn_child(const std::filesystem::path& program, std::span<const std::string> arguments,
                          const ChildSetup& setup) {
  const std::string named = setup.named_program.empty() ? program.string() : setup.named_program;
  auto could_not_run = [&](int error) { return fail("Could not run " + named + ": " + std::strerror(error)); };

  // A dup2 onto itself would leave the close-on-exec flag set: a
  // descriptor that already is 3 is handed over from a copy above it.
  Descriptor moved_3;
  int descriptor_3 = setup.descriptor_3;
  if (descriptor_3 == 3) {
    moved_3 = Descriptor(::fcntl(descriptor_3, F_DUPFD_CLOEXEC, 4));
    if (!moved_3.valid()) return could_not_run(errno);
    descriptor_3 = moved_3.get();
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  give_stream(actions, setup.standard_input, STDIN_FILENO, O_RDONLY);
  give_stream(actions, setup.standard_output, STDOUT_FILENO, O_WRONLY);
  give_stream(actions, setup.standard_error, STDERR_FILENO, O_WRONLY);
  posix_spawn_file_actions_addchdir_np(&actions, setup.folder.c_str());
  if (descriptor_3 >= 0) {
    posix_spawn_file_actions_adddup2(&actions, descriptor_3, 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
  } else {
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  }

  // A group of its own, no blocked signals, and the signals the editor may
  // ignore (a broken pipe, say) back to their defaults.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2, SIGTSTP, SIGTTIN,
                     SIGTTOU})
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);

  std::vector<std::string> argv_texts;
  argv_texts.reserve(arguments.size() + 1);
  argv_texts.push_back(program.string());
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = pointers_to(argv_texts);
  std::vector<std::string> env_texts = child_environment(setup.environment);
  std::vector<char*> envp = pointers_to(env_texts);

  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    // posix_spawn answers the same error for a working folder it could not
    // enter as for a program it could not start; only the second is the
    // program's fault.
    std::error_code ignored;
    if (!std::filesystem::is_directory(setup.folder, ignored)) return could_not_run(spawned);
    return fail_missing(program.filename().string(), "Could not run " + named + ": " + std::strerror(spawned));
  }
  return pid;
}

}  // namespace tessarel
