#!/usr/bin/env python3
"""The launcher's whole run with nothing to update, against xamu-service's sample content.

Times, over several rounds on fresh installation folders, each command taking its turn in
every round so that a machine whose speed drifts weighs on all alike:
  - LauncherXamuWEB.exe from its start to its exit (it has started XamuWEB.exe by then),
    on Qt's offscreen platform;
  - `xamu-tool sync` on the same content, the same worker without the window;
  - the floor: a minimal Qt Widgets program (bench/qt_floor.cpp) that shows a window of the
    launcher's size and ends once it is painted;
  - under Xvfb, the time until the launcher's window, and the floor's, first show: the first
    frame of the screen in which the window itself has appeared (more than 1% of the screen
    changed, which the pointer alone never is).
Targets: the launcher less the synchronization within 1.3 times the floor, start to exit; its
window first shown within 1.1 times the floor's.

usage: bench/launcher_bench.py BUILD_DIR [--rounds N]
"""
import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import limits

ROOT = pathlib.Path(__file__).resolve().parent.parent


def installation(work: pathlib.Path, name: str, build: pathlib.Path, url: str) -> pathlib.Path:
    folder = work / name
    folder.mkdir()
    shutil.copy(build / "src/launcher/LauncherXamuWEB.exe", folder)
    shutil.copy(build / "tools/xamu-web/XamuWEB.exe", folder)
    (folder / "XAMUwebIP.ini").write_text(f"[XAMUWIN]\nURLServ={url}\n")
    for sub in ("Work1", "Comp"):
        (folder / sub).mkdir()
    return folder


def timed(argv, env) -> float:
    start = time.perf_counter()
    limits.run(limits.alone(argv), env=env, check=True, stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def first_show(argv, env, work: pathlib.Path) -> float:
    fbdir = work / "fb"
    fbdir.mkdir(exist_ok=True)
    # Xvfb picks a display that no other server holds and writes its number to the pipe.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24",
                             "-fbdir", str(fbdir), "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as pipe:
            display = ":" + pipe.readline().strip()
        screen = fbdir / "Xvfb_screen0"
        time.sleep(0.2)
        blank = screen.read_bytes()
        # The window, not the pointer: a few pixels change for the one, a sixth of the screen
        # for the other.
        enough = len(blank) // 100
        env = dict(env, DISPLAY=display)
        env.pop("QT_QPA_PLATFORM", None)
        start = time.perf_counter()
        program = subprocess.Popen(limits.alone(argv), env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        shown = None
        while program.poll() is None and shown is None and time.perf_counter() - start < 60:
            frame = screen.read_bytes()
            if frame != blank and sum(a != b for a, b in zip(frame[::16], blank[::16])) * 16 > enough:
                shown = time.perf_counter() - start
            time.sleep(0.002)
        limits.wait(program)
        return shown if shown is not None else float("nan")
    finally:
        xvfb.terminate()
        xvfb.wait()


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--rounds", type=int, default=10)
    args = parser.parse_args()
    build = args.build.resolve()
    floor = build / "bench/xamu_bench_qt_floor"
    if not floor.exists():
        sys.exit(f"{floor} is missing: build with -DXAMU_BUILD_BENCH=ON")
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        service = subprocess.Popen([str(build / "tools/xamu-service/xamu-service"), "--content",
                                    str(ROOT / "tools/xamu-service/sample-content-unattended")],
                                   stdout=subprocess.PIPE, text=True)
        try:
            url = service.stdout.readline().split()[-1]
            env = {k: v for k, v in os.environ.items() if not k.lower().endswith("_proxy")}
            env.update(QT_QPA_PLATFORM="offscreen", XAMU_CONTROL_INI=str(work / "none.ini"))
            env = limits.unattended(env)
            launcher, sync, floors, shows, floor_shows = [], [], [], [], []
            for i in range(args.rounds):
                folder = installation(work, f"launcher{i}", build, url)
                launcher.append(timed([str(folder / "LauncherXamuWEB.exe")], env))
                folder = installation(work, f"sync{i}", build, url)
                sync.append(timed([str(build / "tools/xamu-tool/xamu-tool"), "sync", str(folder),
                                   "--cliente", "17", "--usuario", "203"], env))
                floors.append(timed([str(floor)], env))
                if shutil.which("Xvfb"):
                    folder = installation(work, f"show{i}", build, url)
                    shows.append(first_show([folder / "LauncherXamuWEB.exe"], env, work))
                    floor_shows.append(first_show([floor, "--stay", "300"], env, work))
        finally:
            service.terminate()
            service.wait()
    med = statistics.median

    def line(name, values):
        print(f"{name:27s} median {med(values) * 1000:7.1f} ms, fastest {min(values) * 1000:7.1f} ms")

    print(f"rounds: {args.rounds}")
    line("launcher, start to exit:", launcher)
    line("xamu-tool sync:", sync)
    line("floor, start to exit:", floors)
    work_less = med(launcher) - med(sync)
    print(f"launcher - sync (median):   {work_less * 1000:7.1f} ms, {work_less / med(floors):.2f} x the floor (target <= 1.3)")
    if shows:
        line("launcher window shown:", shows)
        line("floor window shown:", floor_shows)
        print(f"window shown (median):      {med(shows) / med(floor_shows):.2f} x the floor (target <= 1.1)")


if __name__ == "__main__":
    sys.exit(main())
