#!/usr/bin/env python3
"""kova-cli's writing commands, killed at every system call that changes a file, and given an
EIO at each: after the next `kova-cli list` the save is wholly as it was or wholly as an
uninterrupted run leaves it, and neither a journal nor a temporary stands beside it.

usage: crash_consistency_test.py --cli KOVA_CLI --make-demo MAKE_DEMO
Exit 0 passed, 1 failed, 77 skipped (no strace, or ptrace not permitted).
"""

import argparse
import concurrent.futures
import itertools
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

SKIP = 77
TIMEOUT = 60

# Every call that can change a file. The `?` lets strace pass over a name this architecture
# lacks (rename and unlink on aarch64, for instance).
TRACED = ["write", "writev", "pwrite64", "pwritev", "pwritev2", "fsync", "fdatasync", "sync_file_range",
          "ftruncate", "truncate", "fallocate", "rename", "renameat", "renameat2", "unlink", "unlinkat",
          "link", "linkat", "mkdir", "mkdirat", "open", "openat", "creat", "copy_file_range", "sendfile"]
# Calls whose first argument is a path; the others name their file by a descriptor.
PATH_CALLS = {"truncate", "rename", "unlink", "link", "mkdir", "open", "creat"}
DIRFD_PATH_CALLS = {"renameat", "renameat2", "unlinkat", "linkat", "mkdirat", "openat"}
OPENS = {"open", "openat", "creat"}
WRITES = {"write", "writev", "pwrite64", "pwritev", "pwritev2", "copy_file_range", "sendfile"}
FLUSHES = {"fsync", "fdatasync", "sync_file_range"}
# Calls whose failure on a file of the case folder kova-cli must report (exit 1).
MUST_FAIL = WRITES | FLUSHES | {"ftruncate", "truncate", "fallocate", "rename", "renameat", "renameat2"}

RESTORED = "had not finished; the file was restored as it was before it"

CALL_LINE = re.compile(r"^\d+\s+([a-z0-9_]+)\((.*)$")
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')
FD_PATH = re.compile(r"^(-?\d+)<([^>]*)>")


class Call:
    """One system call of a trace: its name, its number among the calls of that name, and the
    file it works on (with its descriptor, if named by one)."""

    def __init__(self, name, ordinal, text):
        self.name, self.ordinal, self.text = name, ordinal, text
        self.fd, self.target = None, ""
        if name in PATH_CALLS or name in DIRFD_PATH_CALLS:
            quoted = QUOTED.findall(text)
            self.target = quoted[0] if quoted else ""
        elif match := FD_PATH.match(text):
            self.fd = int(match.group(1))
            self.target = match.group(2)


def parse_trace(path):
    calls, counts = [], {}
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            match = CALL_LINE.match(line)
            if not match:  # exits, signals and "<... resumed>" halves
                continue
            name = match.group(1)
            counts[name] = counts.get(name, 0) + 1
            calls.append(Call(name, counts[name], match.group(2)))
    return calls


def inside(path, folder):
    return path == folder or path.startswith(folder + "/")


def relative(path, folder):
    """A path of the case folder without the folder ("." for the folder itself), so that the
    calls of two cases compare; a pipe without its inode; any other path as it is."""
    if path == folder:
        return "."
    if path.startswith(folder + "/"):
        return path[len(folder) + 1:]
    return re.sub(r"^(pipe|socket):\[\d+\]$", r"\1", path)


def is_point(call, folder):
    """Kill and EIO points: the calls of the traced names on a file of the case folder (by path
    or by descriptor), any open that creates a file, and kova-cli's own output on stdout and
    stderr. Left out: opens for reading elsewhere (the loader's libraries, /proc,
    /etc/localtime), and the sanitizer runtime's writes into a pipe of its own at exit, which
    change no file and whose failure trips the runtime's own CHECK."""
    if inside(call.target, folder):
        return True
    if call.name in OPENS:
        return "O_CREAT" in call.text
    return call.fd in (1, 2)


def must_fail(call, folder):
    """A failure kova-cli may not pass over: a write, flush, rename or creation in the folder,
    or the removal of the journal (the commit). The removal of a leftover temporary, an open
    for reading and the listing of old backups may fail without harm."""
    if not inside(call.target, folder):
        return False
    where = relative(call.target, folder)
    if call.name in MUST_FAIL:
        return True
    if call.name in OPENS:
        return "O_CREAT" in call.text
    return call.name in ("unlink", "unlinkat") and where == "demo.lde.kova-journal"


def read(path):
    with open(path, "rb") as f:
        return f.read()


# Three slots and the formation in one update, each value other than the demo's.
PATCH = ('{"slots": {"0": {"Gold": 1}, "7": {"Name": "ミレーユ", "Fame": [' + ",".join(["9"] * 17) + ']}, '
         '"255": {"Age": 99}}, "formation": [5, -4, 31, 7, 8, -3, 42, 2147483647, -2147483648, 6, 9]}')


class Command:
    def __init__(self, name, args):
        self.name, self.args = name, args  # SAVE, CHR and PATCH stand for the case's files

    def argv(self, cli, save, chr_file, extra=()):
        files = {"SAVE": save, "CHR": chr_file, "PATCH": os.path.join(os.path.dirname(save), "patch.json")}
        return [cli] + [files.get(a, a) for a in self.args] + list(extra)


COMMANDS = [
    Command("swap", ["swap", "SAVE", "0", "7"]),
    # Each value differs from the demo's.
    Command("formation", ["formation", "SAVE", "5", "-4", "$1F", "7", "8", "-3", "42", "$7FFFFFFF",
                          "-2147483648", "6", "9"]),
    Command("set", ["set", "SAVE", "3", "Name=ミレーユ", "Gold=5000"]),
    # Slot 7's character exported, into the empty slot 4.
    Command("import", ["import", "SAVE", "4", "CHR"]),
    Command("apply", ["apply", "SAVE", "PATCH"]),
]


class Point:
    """One call of the uninterrupted run to kill or fail."""

    def __init__(self, call, folder):
        self.name, self.ordinal = call.name, call.ordinal
        self.where = relative(call.target, folder)
        self.must_fail = must_fail(call, folder)


class Suite:
    def __init__(self, cli, make_demo, root):
        self.cli, self.root = cli, root
        self.env = dict(os.environ)
        # LeakSanitizer cannot work under ptrace and would fail every traced run.
        self.env["ASAN_OPTIONS"] = (os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
        demo = os.path.join(root, "demo")
        os.mkdir(demo)
        self.run([make_demo, demo], check=True)
        self.demo_save = os.path.join(demo, "demo.lde")
        self.original = read(self.demo_save)
        self.chr_source = os.path.join(demo, "exported.chr")
        self.run([cli, "export", self.demo_save, "7", self.chr_source], check=True)
        if read(self.demo_save) != self.original:
            raise SystemExit("kova-cli export changed the save it read")
        self.serial = itertools.count(1)  # shared by the worker threads
        self.failures = []

    def run(self, argv, check=False):
        done = subprocess.run(argv, capture_output=True, env=self.env, timeout=TIMEOUT)
        if check and done.returncode != 0:
            raise SystemExit(f"{' '.join(argv)} exited {done.returncode}: {done.stderr.decode(errors='replace')}")
        return done

    def new_case(self, label, data=None):
        folder = os.path.join(self.root, f"{next(self.serial):04d}-{label}")
        os.mkdir(folder)
        save = os.path.join(folder, "demo.lde")
        with open(save, "wb") as f:
            f.write(self.original if data is None else data)
        chr_file = os.path.join(folder, "in.chr")
        shutil.copyfile(self.chr_source, chr_file)
        with open(os.path.join(folder, "patch.json"), "w", encoding="utf-8") as f:
            f.write(PATCH)
        return folder, save, chr_file

    def listing(self, save):
        done = self.run([self.cli, "list", save])
        return done.returncode, done.stdout, done.stderr.decode(errors="replace")

    def listing_of(self, data):
        _, save, _ = self.new_case("listing", data)
        code, out, err = self.listing(save)
        if code != 0 or err:
            raise SystemExit(f"kova-cli list of a whole save failed: {err}")
        return out

    def reference(self, command):
        """The uninterrupted run, traced to find its calls, then again untraced, with and
        without a backup. Returns the save it leaves and the points to try."""
        folder, save, chr_file = self.new_case(command.name + "-count")
        log = os.path.join(folder, "trace.log")
        traced = ",".join("?" + name for name in TRACED)
        done = self.run(["strace", "-f", "-y", "-o", log, "-e", "trace=" + traced]
                        + command.argv(self.cli, save, chr_file))
        if done.returncode != 0:
            raise SystemExit(f"{command.name}: the traced run exited {done.returncode}: {done.stderr!r}")
        new = read(save)
        if new == self.original or len(new) != len(self.original):
            raise SystemExit(f"{command.name}: the run left the save unchanged, or changed its size")
        points = [Point(call, folder) for call in parse_trace(log) if is_point(call, folder)]
        shutil.rmtree(folder)
        # Without these in sight every injection would miss the update and pass for nothing.
        for names, what in ((WRITES, "a write"), (FLUSHES, "a flush")):
            if not any(p.name in names and p.where == "demo.lde" for p in points):
                raise SystemExit(f"{command.name}: the trace shows no {what} of the save")

        for extra in ([], ["--no-backup"]):
            folder, save, chr_file = self.new_case(command.name + "-plain")
            done = self.run(command.argv(self.cli, save, chr_file, extra))
            problems = []
            if done.returncode != 0 or done.stderr:
                problems.append(f"exited {done.returncode}: {done.stderr!r}")
            if read(save) != new:
                problems.append("an untraced run wrote other bytes than the traced one")
            backups = [n for n in os.listdir(folder) if n.startswith("demo.lde.") and n.endswith(".bak")]
            if extra:
                if backups:
                    problems.append(f"--no-backup made {backups}")
            elif len(backups) != 1 or read(os.path.join(folder, backups[0])) != self.original:
                problems.append(f"one backup equal to the save before the run expected, found {backups}")
            leftovers = sorted(set(os.listdir(folder)) - {"demo.lde", "in.chr", "patch.json"} - set(backups))
            if leftovers:
                problems.append(f"left {leftovers}")
            for problem in problems:
                self.failures.append(f"{command.name} {' '.join(extra)} uninterrupted: {problem}".replace("  ", " "))
            shutil.rmtree(folder)
        return new, points

    def injected(self, command, point, mode, new, lists):
        """One run with the point's call killed ("kill") or failed with EIO ("eio"): what the
        save holds after the next list, and the problems found."""
        folder, save, chr_file = self.new_case(f"{command.name}-{point.name}-{point.ordinal}-{mode}")
        log = os.path.join(folder, "trace.log")
        action = "signal=SIGKILL" if mode == "kill" else "error=EIO"
        # strace counts `when=` per syscall name (and per process), so the N-th call of one
        # name is reached by injecting into that name alone; SIGKILL lands on the call's entry,
        # before it does anything.
        done = self.run(["strace", "-f", "-y", "-o", log, "-e", "trace=" + point.name,
                         "-e", f"inject={point.name}:{action}:when={point.ordinal}"]
                        + command.argv(self.cli, save, chr_file))
        problems = []
        # The runs must be alike, or the injection lands on another call than the one counted.
        calls = parse_trace(log)
        hit = calls[point.ordinal - 1] if len(calls) >= point.ordinal else None
        if hit is None or relative(hit.target, folder) != point.where:
            landed = f"{hit.name}({relative(hit.target, folder)})" if hit else "no call"
            problems.append(f"the injection landed on {landed}, not on {point.name}({point.where})")
        elif mode == "eio" and "(INJECTED)" not in hit.text:
            problems.append("strace injected no EIO")
        err = done.stderr.decode(errors="replace")
        if "Sanitizer" in err or "runtime error" in err:
            problems.append(f"sanitizer report: {err.strip()}")
        if mode == "kill":
            if done.returncode != -signal.SIGKILL:
                problems.append(f"not killed (exit {done.returncode})")
        elif done.returncode not in (0, 1):
            problems.append(f"exit {done.returncode}, not 0 or 1: {err.strip()}")
        elif done.returncode == 0 and point.must_fail:
            problems.append("the failure was passed over (exit 0)")
        elif done.returncode == 1 and not err.startswith("kova-cli: "):
            problems.append(f"exit 1 without its line on stderr: {err!r}")

        journal_stood = os.path.exists(save + ".kova-journal")
        if mode == "eio" and done.returncode == 0 and journal_stood:
            problems.append("exit 0 with the journal left standing")
        if read(save) not in (self.original, new) and not journal_stood:
            problems.append("the save is neither old nor new and no journal stands to restore it")

        code, out, list_err = self.listing(save)
        after = read(save)
        outcome = "old" if after == self.original else "new" if after == new else "torn"
        if code != 0:
            problems.append(f"list exited {code}: {list_err.strip()}")
        notices = list_err.splitlines()
        if journal_stood and (len(notices) != 1 or RESTORED not in notices[0]):
            problems.append(f"a journal stood, but list said {notices}")
        if not journal_stood and notices:
            problems.append(f"no journal stood, but list said {notices}")
        if outcome == "torn":
            problems.append("after list the save is neither wholly old nor wholly new")
        elif journal_stood and outcome != "old":
            problems.append("a journal stood, yet after list the save is not the old one")
        elif out != lists[outcome]:
            problems.append("list printed other slots than the save holds after it")
        if mode == "eio" and done.returncode in (0, 1):
            wanted = "new" if done.returncode == 0 else "old"
            if outcome != wanted:
                problems.append(f"exit {done.returncode}, but after list the save is {outcome}")
        # The temporaries too: the open that recovers removes those of a run that ended early.
        for left in (".kova-journal", ".kova-journal.tmp", ".kova-backup.tmp"):
            if os.path.exists(save + left):
                problems.append(f"demo.lde{left} is left after list")
        for name in os.listdir(folder):
            if name.startswith("demo.lde.") and name.endswith(".bak") and read(os.path.join(folder, name)) != self.original:
                problems.append(f"the backup {name} is not the save as it was")
        shutil.rmtree(folder)  # each case holds a few copies of a 2 MB save
        return outcome, problems, journal_stood


def strace_usable():
    """None when strace can trace and inject here, else why not."""
    if not shutil.which("strace"):
        return "strace is not installed"
    try:
        probe = subprocess.run(["strace", "-f", "-o", os.devnull, "-e", "trace=?unlink,?unlinkat",
                                "-e", "inject=?unlink,?unlinkat:error=EIO:when=1", "true"],
                               capture_output=True, timeout=TIMEOUT)
    except (OSError, subprocess.TimeoutExpired) as e:
        return f"strace cannot run: {e}"
    if probe.returncode != 0:
        return "strace cannot trace here (ptrace not permitted?): " + probe.stderr.decode(errors="replace").strip()
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--make-demo", required=True)
    parser.add_argument("--jobs", type=int, default=min(os.cpu_count() or 1, 4))
    options = parser.parse_args()
    why_not = strace_usable()
    if why_not:
        print("SKIP:", why_not)
        return SKIP

    with tempfile.TemporaryDirectory(prefix="kova-crash-") as temporary:
        suite = Suite(os.path.abspath(options.cli), os.path.abspath(options.make_demo), os.path.realpath(temporary))
        lists = {"old": suite.listing_of(suite.original)}
        plans = []
        for command in COMMANDS:
            new, points = suite.reference(command)
            lists_of_command = dict(lists, new=suite.listing_of(new))
            for point in points:
                for mode in ("kill", "eio"):
                    plans.append((command, point, mode, new, lists_of_command))

        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            results = list(pool.map(lambda plan: suite.injected(*plan), plans))

        rows = {}
        for (command, point, mode, _, _), (outcome, problems, restored) in zip(plans, results):
            row = rows.setdefault((command.name, point.name),
                                  {"points": set(), "kill": {}, "eio": {}, "restored": 0, "faults": 0})
            row["points"].add(point.ordinal)
            row[mode][outcome] = row[mode].get(outcome, 0) + 1
            row["restored"] += restored
            row["faults"] += bool(problems)
            for problem in problems:
                suite.failures.append(f"{command.name}, {mode} at {point.name} #{point.ordinal} ({point.where}): {problem}")

        def tally(counts):
            return "/".join(str(counts.get(k, 0)) for k in ("old", "new")) + (f" +{counts['torn']} torn" if "torn" in counts else "")

        # tried: occurrences of the call, each killed once and failed once; restored: runs
        # after which list put the save back from a journal.
        print(f"{'command':<10} {'syscall':<10} {'tried':>5}  {'kill old/new':<13} {'EIO old/new':<12} "
              f"{'restored':>8}  faults")
        for (command, name), row in rows.items():
            print(f"{command:<10} {name:<10} {len(row['points']):>5}  {tally(row['kill']):<13} {tally(row['eio']):<12} "
                  f"{row['restored']:>8}  {row['faults']}")
        print(f"{len(plans)} injected runs")

    if suite.failures:
        print(f"\n{len(suite.failures)} faults:")
        for failure in suite.failures:
            print("  " + failure)
        return 1
    print("every interrupted or failed run left the save wholly old or wholly new")
    return 0


if __name__ == "__main__":
    sys.exit(main())
