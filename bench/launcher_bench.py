#!/usr/bin/env python3
"""The launcher's whole run with nothing to update, against xamu-service's sample content.

Times, over several rounds on fresh installation folders:
  - LauncherXamuWEB.exe from its start to its exit (it has started XamuWEB.exe by then),
    on Qt's offscreen platform;
  - `xamu-tool sync` on the same content, the same worker without the window;
  - the time until the launcher's window first shows, under Xvfb (the first frame of the
    screen that is no longer all black).
Target: launcher <= sync + 500 ms (the one timer tick) + 300 ms; first show < 300 ms.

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


def content_without_questions(target: pathlib.Path) -> None:
    shutil.copytree(ROOT / "tools/xamu-service/sample-content", target)
    sesion = target / "sesion.ini"
    text = sesion.read_text(encoding="utf-8")
    sesion.write_text(text[: text.index("[DatosUsuario]")] + "[Programas]\nActualizados=\n",
                      encoding="utf-8")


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


def first_show(folder: pathlib.Path, env, work: pathlib.Path) -> float:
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
        env = dict(env, DISPLAY=display)
        env.pop("QT_QPA_PLATFORM", None)
        start = time.perf_counter()
        launcher = subprocess.Popen(limits.alone([folder / "LauncherXamuWEB.exe"]), env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shown = None
        while launcher.poll() is None and shown is None and time.perf_counter() - start < 60:
            if screen.read_bytes() != blank:
                shown = time.perf_counter() - start
            time.sleep(0.002)
        limits.wait(launcher)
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
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        content_without_questions(work / "content")
        service = subprocess.Popen([str(build / "tools/xamu-service/xamu-service"), "--content",
                                    str(work / "content")], stdout=subprocess.PIPE, text=True)
        try:
            url = service.stdout.readline().split()[-1]
            env = {k: v for k, v in os.environ.items() if not k.lower().endswith("_proxy")}
            env.update(QT_QPA_PLATFORM="offscreen", XAMU_CONTROL_INI=str(work / "none.ini"))
            env = limits.unattended(env)
            launcher, sync, shows = [], [], []
            for i in range(args.rounds):
                folder = installation(work, f"launcher{i}", build, url)
                launcher.append(timed([str(folder / "LauncherXamuWEB.exe")], env))
                folder = installation(work, f"sync{i}", build, url)
                sync.append(timed([str(build / "tools/xamu-tool/xamu-tool"), "sync", str(folder),
                                   "--cliente", "17", "--usuario", "203"], env))
                if shutil.which("Xvfb"):
                    shows.append(first_show(installation(work, f"show{i}", build, url), env, work))
        finally:
            service.terminate()
            service.wait()
    med = statistics.median
    print(f"rounds: {args.rounds}")
    print(f"launcher, start to exit:   median {med(launcher) * 1000:7.1f} ms, fastest {min(launcher) * 1000:7.1f} ms")
    print(f"xamu-tool sync:            median {med(sync) * 1000:7.1f} ms, fastest {min(sync) * 1000:7.1f} ms")
    print(f"launcher - sync (median):  {(med(launcher) - med(sync)) * 1000:7.1f} ms (target <= 800 ms)")
    if shows:
        print(f"window first shown:        median {med(shows) * 1000:7.1f} ms, slowest {max(shows) * 1000:7.1f} ms (target < 300 ms)")


if __name__ == "__main__":
    sys.exit(main())
