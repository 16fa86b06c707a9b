#pragma once
// Stand-ins for bubblewrap, for tests whose fake programs must write their
// records outside the work folder (which the real sandbox forbids) or that
// check what happens when the sandbox cannot start. The real sandbox is
// tested with the real bubblewrap and the real programs.

#include <string>

#include "process/confinement.h"
#include "process/tests/scratch_folder.h"

namespace tessarel::testing {

/// A bubblewrap that confines nothing: it reads the options the real one
/// takes, sets the variables it is given and goes to its folder, says on
/// descriptor 3 what the real one says (the child, then its exit code), and
/// runs the program; a program it cannot start is reported the way the real
/// one reports it ("bwrap: execvp …").
inline Confinement pass_through_sandbox(const ScratchFolder& scratch) {
  return Confinement(scratch.script("stand-in sandbox/bwrap", R"(
while [ $# -gt 0 ]; do
  case "$1" in
    --setenv) export "$2=$3"; shift 3 ;;
    --chdir) cd "$2" || exit 1; shift 2 ;;
    --ro-bind|--ro-bind-try|--bind|--bind-try|--symlink) shift 3 ;;
    --proc|--dev|--tmpfs|--dir|--json-status-fd) shift 2 ;;
    --) shift; break ;;
    *) shift ;;
  esac
done
echo '{ "child-pid": '$$' }' >&3
if [ ! -x "$1" ]; then echo "bwrap: execvp $1: No such file or directory" >&2; exit 1; fi
"$@" 3>&-
status=$?
if [ $status -eq 126 ] || [ $status -eq 127 ]; then
  echo "bwrap: execvp $1: No such file or directory" >&2; exit 1
fi
echo '{ "exit-code": '$status' }' >&3
exit $status
)"));
}

/// A bubblewrap that cannot make its sandbox, as on a kernel without user
/// namespaces for unprivileged users: it says so and ends before anything
/// else runs.
inline Confinement failing_sandbox(const ScratchFolder& scratch) {
  return Confinement(scratch.script("failing sandbox/bwrap",
                                    "echo 'bwrap: No permissions to create a new namespace, likely because the "
                                    "kernel does not allow non-privileged user namespaces.' >&2\nexit 1"));
}

}  // namespace tessarel::testing
