"""How the benchmark scripts run the programs they measure: each command within a time-out,
so that a run that hangs ends with a message instead of holding the machine, and the
launcher in a PID namespace of its own with nobody to answer its windows, so that another
launcher or main application running on the machine cannot stop it with notice 27."""
import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# Seconds any one command may take; the slowest measured here take a few.
TIMEOUT = 300


def run(argv, timeout: float = TIMEOUT, **kwargs) -> subprocess.CompletedProcess:
    try:
        return subprocess.run([str(a) for a in argv], timeout=timeout, **kwargs)
    except subprocess.TimeoutExpired:
        sys.exit(f"{argv[0]} did not end within {timeout} s")


def wait(process: subprocess.Popen, timeout: float = TIMEOUT) -> int:
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        sys.exit(f"{process.args[0]} did not end within {timeout} s")


def alone(argv) -> list:
    """`argv` in a PID namespace of its own (as the tests run the launcher)."""
    return [str(ROOT / "tests/support/own_pid_namespace.sh"), *map(str, argv)]


def unattended(env: dict) -> dict:
    """A launcher that would wait for a window nobody answers ends with exit code 3."""
    return dict(env, XAMU_UNATTENDED="1")
