#!/usr/bin/env python3
"""Times kova's start-up against a bare Qt window.

Runs `kova --screenshot OUT.png SAVE` on a save with every slot occupied and `bare-window
OUT.png` (the same window size, font and a list of 256 entries, benchmarks/bare_window.cpp)
in alternating pairs, and prints the medians of wall-clock and CPU time and their ratios.

    cmake --preset release && cmake --build --preset release
    benchmarks/startup.py [--pairs 20] [--build build/release]
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def run(command, env):
    """Wall-clock and CPU (user + system) seconds of one run that must succeed."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    result = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if result.returncode != 0:
        sys.exit(f"{command[0]} failed ({result.returncode}): {result.stderr.decode(errors='replace')}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def require_png(path):
    with open(path, "rb") as f:
        if f.read(8) != b"\x89PNG\r\n\x1a\n":
            sys.exit(f"{path} is not a PNG")


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pairs", type=int, default=20, help="alternating runs of each (default 20)")
    parser.add_argument("--build", type=Path, default=root / "build" / "release", help="the release build folder")
    args = parser.parse_args()

    kova = args.build / "src" / "app" / "kova"
    bare = args.build / "benchmarks" / "bare-window"
    make_demo = args.build / "tools" / "make-demo"
    for program in (kova, bare, make_demo):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: cmake --preset release && cmake --build --preset release")

    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    for noisy in ("QT_DEBUG_PLUGINS", "QT_LOGGING_RULES", "QT_SCALE_FACTOR"):
        env.pop(noisy, None)

    with tempfile.TemporaryDirectory(prefix="kova-startup-") as tmp:
        subprocess.run([make_demo, "--full", tmp], check=True, stdout=subprocess.DEVNULL)
        save = os.path.join(tmp, "demo.lde")
        kova_png, bare_png = os.path.join(tmp, "kova.png"), os.path.join(tmp, "bare.png")
        kova_command = [str(kova), "--screenshot", kova_png, save]
        bare_command = [str(bare), bare_png]

        # One unmeasured run each: libraries, fonts and the font cache are then warm for both.
        run(kova_command, env)
        run(bare_command, env)
        require_png(kova_png)
        require_png(bare_png)

        times = {"kova": [], "bare": []}
        for pair in range(args.pairs):
            # Alternate which one goes first, so neither always follows the other.
            order = [("kova", kova_command), ("bare", bare_command)]
            if pair % 2:
                order.reverse()
            for name, command in order:
                times[name].append(run(command, env))

    def median(name, index):
        return statistics.median(t[index] for t in times[name])

    print(f"start-up, {args.pairs} alternating pairs, save with 256 occupied slots")
    print(f"{'':8}{'wall ms':>10}{'cpu ms':>10}")
    for name in ("kova", "bare"):
        print(f"{name:8}{median(name, 0) * 1000:10.1f}{median(name, 1) * 1000:10.1f}")
    print(f"{'ratio':8}{median('kova', 0) / median('bare', 0):10.2f}{median('kova', 1) / median('bare', 1):10.2f}")


if __name__ == "__main__":
    main()
