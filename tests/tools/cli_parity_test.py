#!/usr/bin/env python3
"""kova-cli on Linux and kova-cli.exe under Wine, given the same calls on two copies of the same
files, must answer with the same bytes: the exit code, standard output and standard error, and
the files left in the folder (backups included) after every call.

The demo files are made by the Linux make-demo in a folder with a Japanese name and copied into
one folder "セーブ_Ä 1" for each side; the save itself is renamed "セーブ_Ä 1.lde". Linux gets
its folder as the path it is. The Windows side gets its folder as Windows names it, on Wine's
drive Z: (the root of the Unix file system in every prefix) with backslashes:
"Z:\\tmp\\...\\windows\\セーブ_Ä 1\\セーブ_Ä 1.lde"; a few calls name the files relative to the
folder instead (run in it), and a few with a Unix path ("/tmp/..."), which Wine takes as well.
In the messages each side's folder is replaced by "<DIR>" before the comparison (in any of the
forms the side was given or may answer with). Wine gets the locale C.UTF-8, so that it reads
its command line as UTF-8.

A few calls write to a console on the Windows side: Wine's own, on a pseudo-terminal; what the
terminal shows is compared with what Linux writes to its pipes.

Backups carry the time of the call in their names (SAVE.YYYYMMDD-HHMMSS[-N].bak, and the
numbering depends on how many fall in one second): the names are compared with the stamp
masked, in the order of their stamps, and the copies byte for byte. The date an export writes
into a character file, and that `profile` prints, is compared with its digits masked.

A file held open by another Windows program (a helper that opens it without sharing, given by
--hold-open) is matched on Linux by an exclusive flock of the test itself.

usage: cli_parity_test.py --linux-cli KOVA_CLI --linux-make-demo MAKE_DEMO
                          --windows-cli KOVA_CLI_EXE --wine WINE_RUN [--hold-open HOLD_OPEN_EXE] [--keep]
Exit 0 the same, 1 a difference, 77 skipped (the Linux programs or Wine are missing).
"""

import argparse
import concurrent.futures
import difflib
import fcntl
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

SKIP = 77
TIMEOUT = 120

FOLDER = "セーブ_Ä 1"
SAVE = "{D}セーブ_Ä 1.lde"
EXE = "{D}lde.exe"
CHR = "{D}キャラ ①.chr"
OUT = "{D}書き出し ①.chr"
MISSING = "{D}無い ①.lde"
PATCH = "{D}パッチ ①.json"

STAMP = re.compile(r"\.(\d{8}-\d{6})(?:-(\d+))?\.bak$")
PROFILE_DATE = re.compile(rb'("Date": ")([^"]*)(")')
# The profile block follows the 6104-byte record; its date is a counted text of up to 32 bytes.
CHR_DATE = (6104 + 326, 6104 + 326 + 1 + 32)


def masked_digits(data):
    return re.sub(rb"[0-9]", b"9", data)


class Case:
    """One call: its name, its arguments with {D} for the side's folder, and what to do around it."""

    def __init__(self, name, args, before=None, relative=False, dates=False, unix=False, console=False):
        self.name, self.args, self.before = name, args, before
        self.relative, self.dates, self.unix = relative, dates, unix
        self.console = console  # the Windows side writes to a console (Wine's, on a terminal)


class Side:
    """One platform's program and its copy of the files."""

    def __init__(self, name, command, folder, given, answers, env):
        self.name, self.command, self.folder = name, command, folder
        self.given = given  # the folder with its separator, as the calls name it
        self.answers = answers  # every form in which a message may name the folder
        self.env = env
        self.read = {}  # path -> ((inode, size, mtime), bytes): most files stay as they are between calls

    def run(self, case):
        prefix = self.given
        if case.relative:
            prefix = ""
        elif case.unix:
            prefix = self.folder + "/"
        argv = [a.replace("{D}", prefix) for a in case.args]
        started = time.monotonic()
        if case.console and self.name == "windows":
            code, shown_text = in_console(self.command + argv, self.folder, self.env)
            return code, self.masked(shown_text, case), b"", time.monotonic() - started
        # Files, not pipes: a wineserver started by the call inherits them and would hold a
        # pipe open for seconds after the program ended.
        for attempt in range(2):
            with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
                code = subprocess.run(self.command + argv, cwd=self.folder, env=self.env, stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=err, timeout=TIMEOUT).returncode
                out.seek(0)
                err.seek(0)
                stdout, stderr = out.read(), err.read()
            # Wine's client lost its server before the program began: nothing ran, so once more.
            if attempt == 0 and stderr.startswith(b"wine client error") and not stdout:
                print(f"note: {case.name}: {stderr.decode(errors='replace').strip()}; run again")
                continue
            break
        seconds = time.monotonic() - started
        if case.console:  # what a terminal shows: both streams in one
            return code, self.masked(stdout + stderr, case), b"", seconds
        return code, self.masked(stdout, case), self.masked(stderr, case), seconds

    def masked(self, data, case):
        for form in sorted(self.answers, key=len, reverse=True):
            for separator in ("\\", "/"):
                data = data.replace((form + separator).encode("utf-8"), b"<DIR>/")
            data = data.replace(form.encode("utf-8"), b"<DIR>")
        if case.dates:
            data = PROFILE_DATE.sub(lambda m: m.group(1) + masked_digits(m.group(2)) + m.group(3), data)
        return data

    def files(self):
        """The folder's files as (masked name, bytes), backups in the order of their stamps."""
        entries = []
        for root, folders, names in os.walk(self.folder):
            folders.sort()
            for name in names:
                path = os.path.join(root, name)
                relative = os.path.relpath(path, self.folder)
                status = os.stat(path)
                known = self.read.get(path)
                if known and known[0] == (status.st_ino, status.st_size, status.st_mtime_ns):
                    data = known[1]
                else:
                    with open(path, "rb") as f:
                        data = f.read()
                    self.read[path] = ((status.st_ino, status.st_size, status.st_mtime_ns), data)
                if name.endswith(".chr") and len(data) >= CHR_DATE[1]:
                    data = data[:CHR_DATE[0]] + masked_digits(data[CHR_DATE[0]:CHR_DATE[1]]) + data[CHR_DATE[1]:]
                stamp = STAMP.search(relative)
                order = (relative, "", 0)
                if stamp:
                    order = (STAMP.sub(".<STAMP>.bak", relative), stamp.group(1), int(stamp.group(2) or 1))
                    relative = order[0]
                entries.append((order, relative, data))
        entries.sort(key=lambda e: e[0])
        return [(name, data) for _, name, data in entries]


FORWARD = re.compile(rb"\x1b\[([0-9]*)C")
CONTROL = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\r")


def in_console(argv, folder, env):
    """Runs a Windows program with a terminal as its console; its exit code and the text the
    terminal shows (Wine's console writes it out in the locale's UTF-8)."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 200, 250, 0, 0))  # no line wraps, no scrolling
    try:
        process = subprocess.Popen(argv, cwd=folder, env=env, stdin=slave, stdout=slave, stderr=slave)
    finally:
        os.close(slave)
    data = b""
    try:
        while True:
            # Wine's console process may write after the program ended; it is done once quiet.
            ready, _, _ = select.select([master], [], [], 0.5)
            if not ready:
                if process.poll() is not None:
                    break
                continue
            try:
                chunk = os.read(master, 65536)
            except OSError:  # every writer closed its end
                break
            if not chunk:
                break
            data += chunk
        code = process.wait(timeout=TIMEOUT)
    finally:
        os.close(master)
    # A blank the screen already has is written as a move of the cursor to the right.
    data = FORWARD.sub(lambda m: b" " * int(m.group(1) or 1), data)
    return code, CONTROL.sub(b"", data)


def windows_name(unix_path):
    return "Z:" + unix_path.replace("/", "\\")


def shown(data):
    return data.decode("utf-8", "backslashreplace").splitlines(keepends=True)


def compare(case, linux, windows, linux_files, windows_files):
    """The differences between the two sides' results, as lines of text."""
    problems = []
    if linux[0] != windows[0]:
        problems.append(f"exit code: Linux {linux[0]}, Windows {windows[0]}")
    for label, a, b in (("stdout", linux[1], windows[1]), ("stderr", linux[2], windows[2])):
        if a != b:
            diff = difflib.unified_diff(shown(a), shown(b), "Linux " + label, "Windows " + label, n=1)
            problems.append("".join(list(diff)[:40]).rstrip("\n"))
    linux_names = [n for n, _ in linux_files]
    windows_names = [n for n, _ in windows_files]
    if linux_names != windows_names:
        problems.append(f"files: Linux {linux_names}, Windows {windows_names}")
    else:
        for (name, a), (_, b) in zip(linux_files, windows_files):
            if a != b:
                at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
                problems.append(f"{name}: Linux {len(a)} bytes, Windows {len(b)}, first difference at {at}")
    return problems


def cases(sides, hold):
    def put_journal(data):
        def before():
            for side in sides:
                with open(os.path.join(side.folder, "セーブ_Ä 1.lde.kova-journal"), "wb") as f:
                    f.write(data)
        return before

    def put_patch(text):
        def before():
            for side in sides:
                with open(os.path.join(side.folder, "パッチ ①.json"), "w", encoding="utf-8") as f:
                    f.write(text)
        return before

    def remove_journal():
        for side in sides:
            os.remove(os.path.join(side.folder, "セーブ_Ä 1.lde.kova-journal"))

    values = ["12", "-3", "$1F", "0", "1", "2", "3", "$FFFFFFFF", "-2147483648", "2147483647", "+5"]
    table = [
        Case("--help", ["--help"]),
        Case("-h", ["-h"]),
        Case("no arguments", []),
        Case("an unknown command", ["frobnicate", SAVE]),
        Case("list", ["list", SAVE]),
        Case("list, relative", ["list", "セーブ_Ä 1.lde"], relative=True),
        Case("list, Unix path", ["list", SAVE], unix=True),
        Case("list, to a console", ["list", SAVE], console=True),
        Case("list a missing save, to a console", ["list", "無い ①.lde"], relative=True, console=True),
        Case("show", ["show", SAVE, "0"]),
        Case("show an empty slot", ["show", SAVE, "4"]),
        Case("show the last slot", ["show", SAVE, "255"]),
        Case("show slot 256", ["show", SAVE, "256"]),
        Case("show slot x", ["show", SAVE, "x"]),
        Case("formation", ["formation", SAVE]),
        Case("formation write", ["formation", SAVE] + values),
        Case("formation read back", ["formation", SAVE]),
        Case("formation, a value that is no number", ["formation", SAVE] + values[:10] + ["12x"]),
        Case("formation, one value", ["formation", SAVE, "1"]),
        Case("swap", ["swap", SAVE, "0", "7"]),
        Case("swap --no-backup", ["swap", "--no-backup", SAVE, "1", "2"]),
        Case("swap, relative", ["swap", "セーブ_Ä 1.lde", "100", "200"], relative=True),
        Case("swap, a slot too few", ["swap", SAVE, "3"]),
        Case("list after the swaps", ["list", SAVE]),
        Case("set texts and numbers",
             ["set", SAVE, "3", "Name=ミナ①", "NickName=ｾｼﾙ", "Father=アルベルト", "Gold=5000", "Fame[3]=$1F",
              "Ability[0][0]=18", "Like[12]=-1", "--recompute"]),
        Case("show after set", ["show", SAVE, "3"]),
        Case("set, a full-length name", ["set", SAVE, "5", "Name=アレクサンドリアX"]),
        Case("set, a character Shift-JIS cannot hold", ["set", SAVE, "3", "Name=Ä"]),
        Case("set, a text too long", ["set", SAVE, "3", "Name=アレクサンドリアXY"]),
        Case("set, an unknown field", ["set", SAVE, "3", "Nope=1"]),
        Case("set, not a number", ["set", SAVE, "3", "Gold=12x"]),
        Case("set, an index too far", ["set", SAVE, "3", "Fame[17]=1"]),
        Case("set, an empty slot", ["set", SAVE, "4", "Gold=1"]),
        Case("set without a value", ["set", SAVE, "3"]),
        Case("set, Unix path", ["set", SAVE, "7", "Gold=$FFFFFFFF"], unix=True),
        Case("show --all", ["show", SAVE, "--all"]),
        Case("apply slots and the formation",
             ["apply", SAVE, PATCH, "--recompute"],
             before=put_patch('{"slots": {"3": {"Name": "ミナ①", "Gold": 7}, "255": {"Ability": '
                              '[[18, 5, 7, 1], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]]}}, '
                              '"formation": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]}')),
        Case("show --all after apply", ["show", SAVE, "--all"]),
        Case("table", ["table", SAVE]),
        Case("table --csv, texts, numbers and elements",
             ["table", SAVE, "--fields", "Name,NickName,Father,Gold,Status,Fame[3],Ability[0][0],Like[12],Party[0]",
              "--csv"]),
        Case("table --csv of those holding an item", ["table", SAVE, "--holding", "薬草", "--csv"]),
        Case("table --csv, nobody holding it", ["table", SAVE, "--holding", "ゼロ", "--csv", "--fields", "Gold"]),
        Case("table, an unknown field", ["table", SAVE, "--fields", "Name,Goldd"]),
        Case("table, a text Shift-JIS cannot hold", ["table", SAVE, "--holding", "Ä"]),
        Case("table of a missing save", ["table", MISSING, "--csv"]),
        Case("apply, an unknown field", ["apply", SAVE, PATCH], before=put_patch('{"slots": {"7": {"Goldd": 1}}}')),
        Case("apply, a character Shift-JIS cannot hold", ["apply", SAVE, PATCH],
             before=put_patch('{"slots": {"3": {"Name": "Ä"}}}')),
        Case("apply, an empty slot", ["apply", SAVE, PATCH], before=put_patch('{"slots": {"4": {"Gold": 1}}}')),
        Case("apply, not JSON", ["apply", SAVE, PATCH], before=put_patch('{"slots": ')),
        Case("apply a missing patch", ["apply", SAVE, "{D}無い.json"]),
        Case("items", ["items", EXE]),
        Case("items --unsealed", ["items", EXE, "--unsealed"]),
        Case("effects", ["effects", EXE]),
        Case("effects --unsealed", ["effects", EXE, "--unsealed"]),
        Case("item 0", ["item", EXE, "0"]),
        Case("item 300", ["item", EXE, "300"]),
        Case("item past the end", ["item", EXE, "100000"]),
        Case("scan", ["scan", EXE]),
        Case("scan from 0", ["scan", EXE, "--offset", "0"]),
        Case("items, an unknown option", ["items", EXE, "--sealed"]),
        Case("item, no number", ["item", EXE]),
        Case("profile of the demo file", ["profile", CHR], dates=True),
        Case("export", ["export", SAVE, "3", OUT, "--author", "作者①", "--comment", "一行目 二行目"], dates=True),
        Case("profile of the export", ["profile", OUT], dates=True),
        Case("export over the demo file, --no-dope", ["export", SAVE, "0", CHR, "--no-dope"]),
        Case("profile after --no-dope", ["profile", CHR], dates=True),
        Case("export onto the save itself", ["export", SAVE, "3", SAVE]),
        Case("export into a missing folder", ["export", SAVE, "3", "{D}無い/x.chr"]),
        Case("export, an author Shift-JIS cannot hold", ["export", SAVE, "3", OUT, "--author", "\U0001F600"]),
        Case("export, relative", ["export", "セーブ_Ä 1.lde", "1", "相対.chr"], relative=True),
        Case("import", ["import", SAVE, "9", CHR]),
        # More than ten copies: the oldest go.
        *[Case(f"set, copy {n} of the save", ["set", SAVE, "9", f"Gold={n}"]) for n in range(8, 12)],
        Case("import a missing file", ["import", SAVE, "9", "{D}無い.chr"]),
        Case("import, a slot too many", ["import", SAVE, "9", CHR, "extra"]),
        Case("list after the import", ["list", SAVE]),
        Case("list a missing save", ["list", MISSING]),
        Case("show a missing save", ["show", MISSING, "1"]),
        Case("set a missing save", ["set", MISSING, "3", "Gold=1"]),
        Case("formation write to a missing save", ["formation", MISSING] + values),
        Case("items of a missing file", ["items", "{D}無い.exe"]),
        Case("profile of a missing file", ["profile", "{D}無い.chr"]),
        Case("list a short save", ["list", "{D}短い.lde"]),
        Case("list a folder", ["list", "{D}フォルダ"]),
        Case("list with a damaged journal", ["list", SAVE], before=put_journal(b"\x01\x02\x03")),
        Case("swap with a damaged journal", ["swap", SAVE, "3", "4"]),
        Case("list with the journal gone", ["list", SAVE], before=remove_journal),
    ]
    if hold:
        table += [
            Case("list a save held open", ["list", SAVE], before=hold.start),
            Case("set a save held open", ["set", SAVE, "3", "Gold=1"]),
            Case("export from a save held open", ["export", SAVE, "3", "{D}保持.chr"]),
            Case("list once it is let go", ["list", SAVE], before=hold.stop),
        ]
    return table


class Holder:
    """Holds a file as another program would: a Windows program that opens it without sharing,
    and the Linux side's copy, if named, by an exclusive flock."""

    def __init__(self, wine_command, hold_open, linux_save, windows_save, env):
        self.wine_command, self.hold_open = wine_command, hold_open
        self.linux_save, self.windows_save, self.env = linux_save, windows_save, env
        self.process, self.locked = None, None

    def start(self):
        self.process = subprocess.Popen(self.wine_command + [self.hold_open, self.windows_save], env=self.env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        line = self.process.stdout.readline()
        if line != b"held\n":
            raise RuntimeError(f"hold-open did not hold the file (said {line!r}, exit {self.process.poll()})")
        if self.linux_save:
            self.locked = open(self.linux_save, "rb")
            fcntl.flock(self.locked, fcntl.LOCK_EX | fcntl.LOCK_NB)

    def stop(self):
        if self.locked:
            self.locked.close()
            self.locked = None
        if self.process:
            self.process.stdin.close()
            self.process.wait(timeout=TIMEOUT)
            self.process.stdout.close()
            self.process = None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--linux-cli", required=True)
    parser.add_argument("--linux-make-demo", required=True)
    parser.add_argument("--windows-cli", required=True)
    parser.add_argument("--wine", required=True, help="the script that runs a Windows program (scripts/wine-run)")
    parser.add_argument("--hold-open", help="a Windows program that holds a file open without sharing")
    parser.add_argument("--keep", action="store_true", help="keep the folders and say where they are")
    options = parser.parse_args()
    # The calls run in the side's folder.
    for name in ("linux_cli", "linux_make_demo", "windows_cli", "wine", "hold_open"):
        if getattr(options, name):
            setattr(options, name, os.path.abspath(getattr(options, name)))

    for program in (options.linux_cli, options.linux_make_demo):
        if not os.access(program, os.X_OK):
            print(f"skipped: no Linux program {program} (build the dev preset first)")
            return SKIP
    if shutil.which("wine") is None:
        print("skipped: no wine")
        return SKIP
    if not os.path.isfile(options.windows_cli):
        print(f"no Windows program {options.windows_cli}")
        return 1

    started = time.monotonic()
    root = tempfile.mkdtemp(prefix="kova-parity-")
    holder = keep_alive = None
    try:
        linux_env = dict(os.environ)
        linux_env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        # Wine reads its command line in the locale's character set.
        wine_env = dict(os.environ, LC_ALL="C.UTF-8")

        demo = os.path.join(root, "デモ ①")
        os.mkdir(demo)
        subprocess.run([options.linux_make_demo, demo], env=linux_env, check=True, capture_output=True, timeout=TIMEOUT)
        sides = []
        for name in ("linux", "windows"):
            folder = os.path.join(root, name, FOLDER)
            os.makedirs(folder)
            shutil.copyfile(os.path.join(demo, "demo.lde"), os.path.join(folder, "セーブ_Ä 1.lde"))
            shutil.copyfile(os.path.join(demo, "lde.exe"), os.path.join(folder, "lde.exe"))
            shutil.copyfile(os.path.join(demo, "demo.chr"), os.path.join(folder, "キャラ ①.chr"))
            with open(os.path.join(demo, "demo.lde"), "rb") as f:
                short = f.read(1000)
            with open(os.path.join(folder, "短い.lde"), "wb") as f:
                f.write(short)
            os.mkdir(os.path.join(folder, "フォルダ"))
            if name == "linux":
                sides.append(Side(name, [options.linux_cli], folder, folder + "/", [folder], linux_env))
            else:
                sides.append(Side(name, [options.wine, options.windows_cli], folder, windows_name(folder) + "\\",
                                  [windows_name(folder), folder], wine_env))
        linux, windows = sides
        if options.hold_open:
            # One Windows program for the whole run keeps one wineserver for every call.
            keeper = os.path.join(root, "keep-alive")
            open(keeper, "wb").close()
            keep_alive = Holder([options.wine], options.hold_open, None, windows_name(keeper), wine_env)
            keep_alive.start()
            holder = Holder([options.wine], options.hold_open, os.path.join(linux.folder, "セーブ_Ä 1.lde"),
                            windows_name(os.path.join(windows.folder, "セーブ_Ä 1.lde")), wine_env)
        else:
            print("note: no --hold-open, a save held open by another program is not compared")

        failed = 0
        table = cases(sides, holder)
        seconds = {"linux": 0.0, "windows": 0.0}
        pool = concurrent.futures.ThreadPoolExecutor(max_workers=2)
        for case in table:
            if case.before:
                case.before()
            # The sides work on folders of their own: both at once.
            results = dict(zip(("linux", "windows"), pool.map(lambda side: side.run(case), sides)))
            for name, result in results.items():
                seconds[name] += result[3]
            problems = compare(case, results["linux"], results["windows"], linux.files(), windows.files())
            if problems:
                failed += 1
                print(f"DIFFERENT  {case.name}")
                for problem in problems:
                    print("    " + problem.replace("\n", "\n    "))
            else:
                print(f"same       {case.name} (exit {results['linux'][0]})")
        pool.shutdown()
        print(f"{len(table) - failed} of {len(table)} calls answered the same; {time.monotonic() - started:.1f} s "
              f"(Linux {seconds['linux']:.1f} s, Windows under Wine {seconds['windows']:.1f} s)")
        return 1 if failed else 0
    finally:
        for held in (holder, keep_alive):
            if held:
                held.stop()
        if options.keep:
            print(f"kept: {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
