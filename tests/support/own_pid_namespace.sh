#!/bin/sh
# Runs a test program in a PID namespace of its own, so that what else runs on the machine
# (another launcher, a main application, another copy of the suite) is not in the process
# list the launcher's running-copy check reads. bash is the namespace's first process: it
# reaps the orphans (the main application a launcher hands over to) that would otherwise
# stay in that list as zombies. Without the rights for a namespace, even a user namespace,
# the test runs as it is and says so.
for user in "" "--user --map-root-user"; do
  # shellcheck disable=SC2086
  if unshare $user --pid --fork --mount-proc --kill-child true 2>/dev/null; then
    # shellcheck disable=SC2086
    exec unshare $user --pid --fork --mount-proc --kill-child bash -c '"$@" & wait $!' bash "$@"
  fi
done
echo "own_pid_namespace.sh: no PID namespace here; the test sees every process" >&2
exec "$@"
