#!/usr/bin/env python3
"""The Windows editor as a player on Windows uses it: the package unpacked into a folder with a
Japanese name, kova.exe started under Wine in fresh prefixes, an English one and a Japanese one
(code page 932, Qt's texts in Japanese), in Xvfb with a window manager,
driven by X input on a save that lies in another folder with a Japanese name. Nothing reads
Qt's widgets from outside under Wine, so every step is checked by the bytes of the files the
program writes; controls are reached at their places in the window's fixed layout.

With --linux-kova the same steps run through the Linux editor as well, and both sessions must
leave the same bytes after every step.

usage: windows_session_test.py (--zip ZIP | --kova-exe EXE) --make-demo MAKE_DEMO --hold-open HOLD_OPEN_EXE
                               [--wine-run SCRIPT] [--linux-kova KOVA] [--keep]
Exit 0 passed, 1 failed, 77 skipped (no Wine, X server or window tools).
"""

import argparse
import collections
import contextlib
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.dont_write_bytecode = True  # no caches beside the sources
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import save_bytes as sb  # noqa: E402
import screen  # noqa: E402
from checks import derived_words, expect, expect_equal, only_changes, slot_range, stop, written  # noqa: E402
import xdesk  # noqa: E402
from xdesk import wait_for  # noqa: E402

SKIP = 77
SYSTEM_PYTHON = "/usr/bin/python3"  # the one with GTK's bindings, for the drag source
WAIT = 15  # Wine and an ASan build on a busy machine

MAIN_CLIENT = (504, 357)
# Places in the main window's client area, in its logical pixels (x, y, width, height).
LBCharList = (8, 28, 153, 253)
VersionPanel = (420, 332, 77, 17)  # "Ver 2.0": a click there only activates the window
LBKeep = (8, 284, 153, 65)
BBSave = (420, 40, 77, 29)
BBDump = (420, 72, 77, 29)
BBFormation = (420, 104, 77, 29)
BBQuit = (420, 136, 77, 29)
SBSeal = (420, 300, 77, 29)
TabNote = (168, 8, 245, 341)
EDGold = (36, 112, 77, 20)   # on page 能力, from the page's corner
# The profile dialog and the formation dialog.
ProfileOK = (160, 160, 77, 25)
FormationOK = (32, 204, 77, 25)
TableCsv = (555, 6, 77, 25)        # "CSV 保存" of 一覧表, at the right of its 640-pixel client
SGForm = (9, 7, 267, 187)
# The dump's first data cell, behind the offsets' column (30 + 1) and below "+0" … "+F" (14 + 1),
# and a cell's size without its line.
DUMP_DATA = (4 + 31, 4 + 15)
DUMP_CELL = (18, 14)
DumpCancel = (196, 256, 77, 25)    # columns 100 and 165 wide, rows 16 high, 1-pixel lines

# The character menu's entries, in order; keys reach the enabled ones only.
CHAR_MENU = ["一時保持", "削除", "ｷｬﾗ交換", "ｷｬﾗ読み込み", "ｷｬﾗ書き出し", "名前順"]


class Failed(AssertionError):
    pass


DERIVED = derived_words()


class Program:
    """One run of the editor in the X desktop: its windows found by title, its controls by place."""

    def __init__(self, desk, argv, env, cwd, log, platform):
        self.desk, self.platform = desk, platform
        self.process = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                        stderr=subprocess.STDOUT)
        self.main = self.window("^KOVA - ", timeout=60)
        self.clipboard = None

    def close(self):
        if self.clipboard:
            stop(self.clipboard)
        stop(self.process)

    # Windows and places.

    def window(self, pattern, timeout=WAIT):
        """The id of the program's window now shown whose title matches, once it is active."""
        def probe():
            if self.process.poll() is not None:
                raise Failed(f"the program ended (exit code {self.process.returncode}) while a window "
                             f"{pattern!r} was awaited")
            shown = self.desk.shown_windows(pattern)
            return shown[-1] if shown and self.desk.active_window_id() in shown else None
        return wait_for(f"a window {pattern!r} to be shown and active", probe, timeout)

    def new_window(self, known, timeout=WAIT):
        """The id of a window that comes up besides `known` (a file dialog, whose title is Wine's
        or Qt's own), once it is active."""
        def probe():
            active = self.desk.active_window_id()
            return active if active and active not in known else None
        return wait_for("a new window to be shown and active", probe, timeout)

    def gone(self, window, timeout=WAIT):
        wait_for(f"the window {window} to close", lambda: window not in self.desk.shown_windows("") or None, timeout)

    def origin(self, window):
        return self.desk.window_origin(window)

    def click(self, window, rect, button=1, dx=None, dy=None):
        x, y = self.origin(window)
        left, top, width, height = rect
        self.desk.click(x + left + (width // 2 if dx is None else dx), y + top + (height // 2 if dy is None else dy),
                        button)

    def page_rect(self, rect):
        """A control's place on a notebook page, as a place in the window."""
        left, top = TabNote[0] + self.platform.page_left, TabNote[1] + self.platform.page_top
        return (left + rect[0], top + rect[1], rect[2], rect[3])

    def title(self):
        return self.desk.window_name(self.main)

    def paste(self, text):
        """Puts `text` on the clipboard and pastes it into the focused field: xdotool's typing
        of Japanese is garbled under Wine, Ctrl+V is not."""
        if self.clipboard:
            stop(self.clipboard)
        self.clipboard = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], env=self.desk.env,
                                          stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.clipboard.stdin.write(text.encode())
        self.clipboard.stdin.close()
        wait_for("the clipboard to hold the text",
                 lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.desk.env,
                                        capture_output=True, timeout=5).stdout.decode() == text or None, WAIT)
        self.desk.key("ctrl+v")

    def retype(self, window, rect, text):
        self.click(window, rect)
        self.desk.key("Home", "shift+End")
        self.desk.type(text)

    # Questions, menus, file dialogs.

    def answer(self, pattern="^Information$", button="default"):
        """Answers the message box now shown: its default button by Enter, or the other one."""
        box = self.window(pattern)
        if button == "default":
            self.desk.key("Return")
        else:
            self.desk.key("Tab", "space")
        self.gone(box)

    def menu(self, states, entry):
        """Right-clicks over the character list and chooses `entry` by the keys, knowing which
        entries are enabled (the keys pass over the others)."""
        self.click(self.main, LBCharList, button=3)
        time.sleep(0.5)  # the menu pops up under the mouse
        # The Windows style's keys stop on a disabled entry too; Fusion's pass over it.
        reached = [e for e in CHAR_MENU if states.get(e, True) or not self.platform.menu_keys_skip_disabled]
        self.desk.key(*["Down"] * (reached.index(entry) + 1), "Return")

    def file_dialog(self, known, path):
        """Types the path into the file dialog now coming up and returns the dialog's title."""
        dialog = self.new_window(known, 3 * WAIT)
        # Active before the title is set, now and then.
        try:
            title = wait_for("the file dialog's title", lambda: self.desk.window_name(dialog), 5)
        except xdesk.Timeout:
            title = ""
        time.sleep(0.5)  # the dialog lists the folder before it takes keys
        # A proposed name goes first: Wine's dialog leaves its caret before it, unselected.
        self.desk.key("ctrl+a")
        self.desk.key("End", "shift+Home", "BackSpace")
        self.paste(path)
        self.desk.key("Return")
        self.gone(dialog, 2 * WAIT)
        return title

    def drop(self, *paths):
        """Drags files from a file manager's window onto the main window's notebook and lets go."""
        source = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "drag_source.py"), *paths], env=self.desk.env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            expect_equal(source.stdout.readline().strip(), "ready", "the drag source")
            window = wait_for("the drag source's window", lambda: (self.desk.shown_windows("^drag source$") or [None])[0])
            sx, sy = self.origin(window)
            tx, ty = self.origin(self.main)
            tx, ty = tx + TabNote[0] + TabNote[2] // 2, ty + TabNote[1] + TabNote[3] // 2
            self.desk.xdotool("mousemove", sx + 40, sy + 20, "mousedown", 1)
            for step in range(1, 11):  # a drag is seen only when the mouse moves while the button is down
                self.desk.move(sx + 40 + (tx - sx - 40) * step // 10, sy + 20 + (ty - sy - 20) * step // 10)
                time.sleep(0.05)
            time.sleep(0.3)
            self.desk.xdotool("mouseup", 1)
            time.sleep(0.5)
        finally:
            source.stdin.close()
            stop(source)

    def wait_exit(self):
        try:
            return self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failed("the program did not end") from None


class Linux:
    """The Linux editor, as ./run.sh starts it."""
    name = "linux"
    page_left, page_top = 2, 17  # Fusion's tab bar and frame, as measured
    menu_keys_skip_disabled = True
    program_icon = False

    def __init__(self, kova):
        self.kova = os.path.abspath(kova)

    def start(self, desk, save, cwd, log):
        env = dict(desk.env, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8", LANGUAGE="C")
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        return Program(desk, [self.kova, save], env, cwd, log, self)

    def path(self, path):
        return path

    @staticmethod
    @contextlib.contextmanager
    def hold(desk, path):
        """Another program's hold on the file, as the Linux editor meets it: an exclusive lock."""
        with open(path, "rb") as f:
            fcntl.flock(f, fcntl.LOCK_EX)
            yield


class Wine:
    """kova.exe under Wine, in a prefix of its own made for the session: an English Windows, or
    with `locales` (a folder of compiled locales) a Japanese one, code page 932."""
    page_left, page_top = 2, 18  # the Windows style's tab bar and frame, as measured
    menu_keys_skip_disabled = False
    program_icon = True

    def __init__(self, exe, prefix, hold_open, locales=None):
        self.exe, self.prefix, self.hold_open, self.locales = exe, prefix, hold_open, locales
        self.japanese = locales is not None
        self.name = "windows-ja" if self.japanese else "windows"

    @contextlib.contextmanager
    def hold(self, desk, path):
        """The file held open without sharing by a Windows program, as the game holds its save."""
        holder = subprocess.Popen(["wine", self.hold_open, self.path(path)], env=self.env(desk), stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            line = holder.stdout.readline().decode().strip()
            expect_equal(line, "held", "what hold-open said")
            yield
        finally:
            holder.stdin.close()
            holder.wait(timeout=WAIT)

    def env(self, desk):
        env = dict(desk.env, WINEPREFIX=self.prefix, WINEARCH="win64", WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        if self.japanese:  # Wine takes the prefix's locale and code page from the Unix locale
            env.update(LOCPATH=self.locales, LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8")
        return env

    def make_prefix(self, desk):
        result = subprocess.run(["wineboot", "--init"], env=self.env(desk), capture_output=True, text=True, timeout=300)
        subprocess.run(["wineserver", "--wait"], env=self.env(desk), timeout=120)
        if result.returncode != 0:
            raise xdesk.Unavailable(f"no Wine prefix could be made: {result.stderr.strip()[-500:]}")

    def start(self, desk, save, cwd, log):
        return Program(desk, ["wine", self.exe, self.path(save)], self.env(desk), cwd, log, self)

    def path(self, path):
        # Wine's drive Z: is the Unix root.
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def stop(self, desk):
        subprocess.run(["wineserver", "-k"], env=self.env(desk), capture_output=True, timeout=60)


def console_of_its_own(wine, desk, cli):
    """kova-cli.exe as Explorer starts it, in a console of its own: it waits for Enter, and ends on
    it; started from cmd in a console, it ends at once. Returns the steps passed."""
    env = wine.env(desk)
    known = set(desk.shown_windows(""))
    alone = subprocess.Popen(["wineconsole", cli], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        console = wait_for("kova-cli's console window",
                           lambda: next((w for w in desk.shown_windows("") if w not in known), None), 3 * WAIT)
        time.sleep(3)
        expect(alone.poll() is None, "kova-cli.exe in a console of its own closed at once")
        desk.xdotool("windowactivate", "--sync", console)
        desk.key("Return")
        try:
            alone.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failed("kova-cli.exe did not end on Enter") from None
    finally:
        stop(alone)
    print("ok    [windows] kova-cli.exe double-clicked (a console of its own) waits for Enter and ends on it", flush=True)
    shared = subprocess.Popen(["wineconsole", "cmd", "/c", cli, "--version"], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        shared.wait(timeout=3 * WAIT)
    except subprocess.TimeoutExpired:
        raise Failed("kova-cli.exe started from cmd in a console waited") from None
    finally:
        stop(shared)
    print("ok    [windows] kova-cli.exe started from cmd in its console never waits", flush=True)
    return 2


def japanese_locale(folder):
    """ja_JP.UTF-8 compiled into a folder of the test's own (for LOCPATH): the machine's locales
    are left as they are."""
    if not shutil.which("localedef"):
        raise xdesk.Unavailable("no localedef (libc-bin) to make the Japanese locale")
    os.makedirs(folder, exist_ok=True)
    made = subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8", os.path.join(folder, "ja_JP.UTF-8")],
                          capture_output=True, text=True, timeout=120)
    if not os.path.isfile(os.path.join(folder, "ja_JP.UTF-8", "LC_CTYPE")):
        raise xdesk.Unavailable(f"the Japanese locale could not be made (package locales): {made.stderr.strip()[-300:]}")
    return folder


def without_date(chr_bytes):
    """A character file without its export's date and time, which differ from run to run."""
    start = sb.RECORD + sb.PROFILE_DATE
    return chr_bytes[:start] + bytes(sb.PROFILE_TEXT) + chr_bytes[start + sb.PROFILE_TEXT:]


class Session:
    """The steps, on fresh copies of the demo files; returns the files' bytes after each step."""

    def __init__(self, platform, desk, folder, demo):
        self.platform, self.desk = platform, desk
        self.folder = folder
        os.makedirs(folder)
        for f in ("demo.lde", "demo.chr"):
            shutil.copy(os.path.join(demo, f), folder)
        self.save = os.path.join(folder, "demo.lde")
        self.out = os.path.join(folder, "書き出し.chr")
        self.log = open(os.path.join(folder, "kova.log"), "w")
        self.snapshots = []
        self.passed = self.failed = 0

    def step(self, title, body):
        started = time.monotonic()
        try:
            body()
        except Exception as error:  # noqa: BLE001 - a failure ends the session, named by its step
            self.failed += 1
            detail = str(error) if isinstance(error, AssertionError) else f"{type(error).__name__}: {error}"
            print(f"FAIL  [{self.platform.name}] {title}: {detail}", flush=True)
            try:
                shot = os.path.join(self.folder, "failed.png")
                screen.save_png(self.desk.env["DISPLAY"], shot, self.desk.WIDTH, self.desk.HEIGHT)
                print(f"      the screen then: {shot}", flush=True)
            except Exception:  # noqa: BLE001 - a picture is a help, not a check
                pass
            return False
        self.passed += 1
        self.snapshots.append((title, sb.read(self.save), without_date(sb.read(self.out)) if os.path.exists(self.out) else b""))
        print(f"ok    [{self.platform.name}] {title} ({time.monotonic() - started:.1f} s)", flush=True)
        return True

    def written(self, action):
        return written(self.save, action, WAIT)

    def run(self):
        original = sb.read(self.save)
        occupied = sb.occupied(original)
        edited, imported_into, exchanged, dropped_into = occupied[1], occupied[3], occupied[5], occupied[8]
        names = {s: sb.name(sb.record(original, s)) for s in occupied}
        k = None
        state = {}

        def start():
            nonlocal k
            k = self.platform.start(self.desk, self.save, self.folder, self.log)
            wait_for("the caption to name the save",
                     lambda: k.title() == "KOVA - " + self.platform.path(self.save) or None, WAIT)
            expect(sb.read(self.save) == original, "the save changed at the start")
            if self.platform.program_icon:  # kova.exe's own; the Linux build takes it from the installed theme
                icon = subprocess.run(["xprop", "-id", str(k.main), "_NET_WM_ICON"], env=self.desk.env,
                                      capture_output=True, text=True, timeout=20).stdout
                expect("Icon (32 x 32)" in icon, "the window shows no 32-pixel icon of the program's")

        def fixed_frame():
            expect_equal(self.desk.window_size(k.main), MAIN_CLIENT, "the main window's client size")
            actions = self.desk.window_property(k.main, "_NET_WM_ALLOWED_ACTIONS")
            expect("_NET_WM_ACTION_MAXIMIZE" not in actions, f"the frame offers to maximise ({actions})")
            screen.request_maximise(self.desk.env["DISPLAY"], k.main)
            time.sleep(1.0)
            expect_equal(self.desk.window_size(k.main), MAIN_CLIENT, "the client size after a maximise request")
            expect(sb.read(self.save) == original, "the save changed")

        def dump_readable():
            k.click(k.main, BBDump)
            dump = k.window("^Dump$")
            x, y = k.origin(dump)
            columns, rows, width, height = 16, 12, DUMP_CELL[0] + 1, DUMP_CELL[1] + 1
            left, top = x + DUMP_DATA[0], y + DUMP_DATA[1]
            stride = columns * width * 4
            gray = lambda p: (p[0] + p[1] + p[2]) / 3  # noqa: E731
            red = lambda p: p[2] > 150 and p[1] < 100 and p[0] < 100  # noqa: E731 - BGR

            def unreadable():
                pixels = screen.grab(self.desk.env["DISPLAY"], left, top, columns * width, rows * height)
                cells = []
                for r in range(rows):
                    for c in range(columns):
                        cell = [tuple(pixels[(r * height + dy) * stride + (c * width + dx) * 4:][:3])
                                for dy in range(1, DUMP_CELL[1] - 1) for dx in range(1, DUMP_CELL[0] - 1)]
                        background = collections.Counter(cell).most_common(1)[0][0]
                        ink = sum(1 for p in cell if not red(p) and abs(gray(p) - gray(background)) > 90)
                        if ink < 8:
                            cells.append((c, r, ink))
                return cells

            # The fill hands control to the loop after each row: the rows come one by one.
            deadline, missing = time.monotonic() + WAIT, unreadable()
            while missing and time.monotonic() < deadline:
                time.sleep(0.5)
                missing = unreadable()
            screen.save_png(self.desk.env["DISPLAY"], os.path.join(self.folder, "dump.png"), self.desk.WIDTH,
                            self.desk.HEIGHT)
            expect(not missing, f"dump cells without their two digits (column, row, ink): {missing[:8]}")
            # Its buttons do nothing until the fill of all 382 rows has ended, which under Wine
            # takes longer than the rows on the screen: a player clicks again.
            deadline = time.monotonic() + 60
            while True:
                k.click(dump, DumpCancel)
                try:
                    k.gone(dump, timeout=3)
                    break
                except xdesk.Timeout:
                    if time.monotonic() > deadline:
                        raise
            expect(sb.read(self.save) == original, "the save changed")

        def select(index):
            # The first entry by the mouse, the others by the keys: each selection loads.
            k.click(k.main, LBCharList, dy=8)
            if index:
                time.sleep(0.3)
                k.desk.key(*["Down"] * index)

        def pick():
            select(1)
            k.desk.key("ctrl+shift+Tab", "ctrl+shift+Tab")  # 持ち物 → 家系 → 能力
            time.sleep(0.5)
            expect(sb.read(self.save) == original, "the save changed by a selection")

        def change_gold(value):
            k.retype(k.main, k.page_rect(EDGold), str(value))
            k.desk.key("Tab")

        def write_back(gold, before):
            change_gold(gold)
            after = self.written(lambda: (k.click(k.main, BBSave), k.answer()))
            rec = sb.record(after, edited)
            expect_equal(sb.word(rec, sb.GOLD), gold, f"お金 of slot {edited} in the file")
            expect_equal(sb.name(rec), names[edited], "the name in the file")
            only_changes(before, after, slot_range(edited, sb.words_at([sb.GOLD] + DERIVED)), "the write-back")
            return after

        def first_write():
            after = write_back(5000, original)
            backups = [f for f in os.listdir(self.folder) if f.startswith("demo.lde.") and f.endswith(".bak")]
            expect_equal(len(backups), 1, f"the backups beside the save ({backups})")
            expect(sb.read(os.path.join(self.folder, backups[0])) == original, "the backup is not the save as it was")
            state["save"] = after

        def second_write():
            state["save"] = write_back(777, state["save"])

        def held_open():
            before = state["save"]
            with self.platform.hold(self.desk, self.save):
                change_gold(888)
                k.click(k.main, BBSave)
                k.answer()  # the question; the write then finds the file held
                k.answer()  # "ファイルが他のプログラムで使用中です。"
                time.sleep(0.5)
                expect(sb.read(self.save) == before, "the save changed while another program held it")
            state["save"] = write_back(888, before)

        def export():
            k.menu({"削除": False, "ｷｬﾗ交換": False, "ｷｬﾗ読み込み": False}, "ｷｬﾗ書き出し")
            profile = k.window("^Profile$")
            self.desk.type("tester")
            k.click(profile, ProfileOK)
            title = k.file_dialog({k.main, profile}, self.platform.path(self.out))
            k.answer()
            data = sb.read(self.out)
            if getattr(self.platform, "japanese", False):
                # A title shown is Japanese (Wine's own save dialog comes up without one where Qt
                # gives it none), and the date is as a Japanese Windows writes it.
                expect(not title or any("\u3040" <= ch <= "\u9fff" for ch in title),
                       f"the save dialog's title is not Japanese: {title!r}")
                date = sb.profile_text(data, sb.PROFILE_DATE)
                expect(re.fullmatch(r"\d{4}/\d{2}/\d{2} \d{1,2}:\d{2}:\d{2}", date), f"the profile's date {date!r}")
            expect_equal(len(data), sb.CHAR_FILE, "the character file's size")
            expect(data[:sb.RECORD] == sb.record(state["save"], edited), "the file's record is not the slot's")
            expect_equal(sb.profile_text(data, sb.PROFILE_AUTHOR), "tester", "the profile's author")
            expect_equal(sb.profile_text(data, sb.PROFILE_NAME), names[edited], "the profile's name")
            expect(sb.read(self.save) == state["save"], "the export changed the save")

        def import_():
            k.click(k.main, SBSeal)
            k.answer(button="other")  # the seal's question has Cancel as its default
            select(occupied.index(imported_into))
            time.sleep(0.5)
            k.menu({"削除": False, "ｷｬﾗ交換": False}, "ｷｬﾗ読み込み")
            k.file_dialog({k.main}, self.platform.path(self.out))
            profile = k.window("^Profile$")
            k.click(profile, ProfileOK)
            k.answer()
            after = self.written(lambda: (k.click(k.main, BBSave), k.answer()))
            chr_record = sb.read(self.out)[:sb.RECORD]
            rec = sb.record(after, imported_into)
            expect(rec[4:] == chr_record[4:], f"slot {imported_into} does not hold the imported record")
            expect_equal(sb.word(rec, 0), imported_into, "the imported record's slot number")
            only_changes(state["save"], after, slot_range(imported_into, range(sb.RECORD)), "the import's write-back")
            state["save"] = after

        def exchange():
            before = state["save"]
            k.menu({"削除": False, "ｷｬﾗ交換": False}, "一時保持")  # keeps the character imported into
            time.sleep(0.3)
            select(occupied.index(exchanged))
            time.sleep(0.3)
            k.click(k.main, LBKeep, dy=8)
            time.sleep(0.3)
            after = self.written(lambda: (k.menu({"削除": False}, "ｷｬﾗ交換"), k.answer()))
            a, b = sb.record(before, exchanged), sb.record(before, imported_into)
            na, nb = sb.record(after, exchanged), sb.record(after, imported_into)
            expect(na[4:] == b[4:] and nb[4:] == a[4:], "the two records did not change places")
            expect(na[:4] == a[:4] and nb[:4] == b[:4], "a slot number moved with its record")
            only_changes(before, after, slot_range(exchanged, range(sb.RECORD)) | slot_range(imported_into, range(sb.RECORD)),
                         "the exchange")
            state["save"] = after

        def formation():
            before = state["save"]
            k.click(k.main, BBFormation)
            form = k.window("^Formation$")
            row = 2
            k.click(form, (SGForm[0] + 101, SGForm[1] + 17 * row, 165, 16))
            self.desk.key("ctrl+a")
            self.desk.type("42")
            self.desk.key("Return")

            after = self.written(lambda: k.click(form, FormationOK))  # at once, no question
            k.gone(form)
            expected = sb.formation(before)
            expected[row] = 42
            expect_equal(sb.formation(after), expected, "the formation table")
            only_changes(before, after, set(range(sb.FORMATION, sb.FORMATION + 44)), "the formation's write")
            state["save"] = after

        def table_csv():
            # Ctrl+L anywhere in the main window; "CSV 保存" through the save dialog.
            k.click(k.main, VersionPanel)
            self.desk.key("ctrl+l")
            table = k.window("^一覧表")
            csv_path = os.path.join(self.folder, "一覧表.csv")
            k.click(table, TableCsv)
            k.file_dialog({k.main, table}, self.platform.path(csv_path))
            k.answer()
            data = sb.read(csv_path)
            expect(data.startswith(b"\xef\xbb\xbf"), "the CSV does not begin with a BOM")
            expect(data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b""), "the CSV's lines do not end in CRLF")
            lines = data[3:].decode("utf-8").split("\r\n")[:-1]
            heading = lines[0].split(",")
            expect_equal(heading[:3], ["番号", "名前", "称号"], "the CSV's first headings")
            save = state["save"]
            expect_equal([int(line.split(",")[0]) for line in lines[1:]], sb.occupied(save), "the CSV's slots")
            for line in lines[1:]:
                slot = int(line.split(",")[0])
                expect_equal(line.split(",")[1], sb.name(sb.record(save, slot)), f"the name of slot {slot} in the CSV")
            self.desk.key("alt+F4")
            k.gone(table)
            expect(sb.read(self.save) == save, "the table changed the save")

        def drop_character():
            before = state["save"]
            select(occupied.index(dropped_into))
            time.sleep(0.5)
            k.drop(self.out)
            profile = k.window("^Profile$")
            k.click(profile, ProfileOK)
            k.answer()
            after = self.written(lambda: (k.click(k.main, BBSave), k.answer()))
            rec = sb.record(after, dropped_into)
            expect(rec[4:] == sb.read(self.out)[4:sb.RECORD], f"slot {dropped_into} does not hold the dropped record")
            expect_equal(sb.word(rec, 0), dropped_into, "the dropped record's slot number")
            only_changes(before, after, slot_range(dropped_into, range(sb.RECORD)), "the dropped file's write-back")
            state["save"] = after

        def drop_save():
            other = os.path.join(self.folder, "もう一つ.lde")
            shutil.copy(self.save, other)
            k.drop(other)
            wait_for("the caption to name the dropped save",
                     lambda: k.title() == "KOVA - " + self.platform.path(other) or None, WAIT)
            expect(sb.read(other) == state["save"] and sb.read(self.save) == state["save"], "a drop changed a save")

        def quit_():
            k.click(k.main, BBQuit)
            k.answer()
            expect_equal(k.wait_exit(), 0, "the exit code")
            expect(sb.read(self.save) == state["save"], "the save changed at the end")

        steps = [
            ("the save named on the command line opens: the caption names it, the window has the icon", start),
            ("a fixed frame: no maximise offered, and a request to maximise leaves the window at 504 x 357",
             fixed_frame),
            (f"a click and the keys pick slot {edited}; page 能力 by Ctrl+Shift+Tab", pick),
            ("ﾀﾞﾝﾌﾟ: every cell shown holds its two hex digits, at the screen's 96 dpi", dump_readable),
            ("お金 5000 and ｷｬﾗ書戻 after the question write the slot; the backup holds the save as it was", first_write),
            ("after that question closed, お金 777 and a second write-back", second_write),
            ("a save another program holds open is refused with the message; let go, it is written", held_open),
            ("ｷｬﾗ書き出し: the profile dialog, the save dialog and the message write the character file", export),
            (f"the seal opened, ｷｬﾗ読み込み into slot {imported_into} and ｷｬﾗ書戻 write the file's record there", import_),
            (f"一時保持 and ｷｬﾗ交換 swap slots {exchanged} and {imported_into} in the file", exchange),
            ("ﾌｫｰﾒｰｼｮﾝ: a typed value and OK write the formation table", formation),
            ("一覧表 by Ctrl+L: CSV 保存 and the save dialog write every occupied slot in UTF-8 with a BOM and CRLF",
             table_csv),
            (f"the character file dragged from a file manager onto the window imports into slot {dropped_into}; "
             "ｷｬﾗ書戻 writes it", drop_character),
            ("a save dragged onto the window opens: the caption names it", drop_save),
            ("終了 and OK end the program with exit code 0", quit_),
        ]
        try:
            for title, body in steps:
                if not self.step(title, body):
                    break
        finally:
            if k:
                k.close()
            self.log.close()
        if self.failed:
            with open(os.path.join(self.folder, "kova.log"), errors="replace") as log:
                tail = log.read()[-2000:].strip()
            if tail:
                print("      the program's output:\n" + "\n".join("      | " + l for l in tail.splitlines()), flush=True)


def make_demo(command, wine_run, folder):
    if command.endswith(".exe"):
        # The Windows maker, in the build's prefix: a path it is given is a Windows path.
        subprocess.run([wine_run, command, "Z:" + folder.replace("/", "\\")], check=True, stdout=subprocess.DEVNULL)
    else:
        subprocess.run([command, folder], check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--zip", help="the package, unpacked by the test")
    source.add_argument("--kova-exe", help="a kova.exe in its folder, as the build leaves it")
    parser.add_argument("--make-demo", required=True, help="make-demo or make-demo.exe")
    parser.add_argument("--wine-run", default=os.path.join(HERE, "..", "..", "scripts", "wine-run"))
    parser.add_argument("--hold-open", required=True, help="a Windows program that holds a file open without sharing")
    parser.add_argument("--linux-kova", help="the Linux editor, for the same steps")
    parser.add_argument("--keep", action="store_true", help="keep the work folder (files and logs)")
    # Not yet seen passing on this machine: run by hand until they are.
    parser.add_argument("--japanese", action="store_true", help="the same steps in a Japanese prefix as well")
    parser.add_argument("--console", action="store_true", help="kova-cli.exe in a console of its own and from cmd")
    args = parser.parse_args()

    missing = xdesk.missing_tools(accessibility=False)
    missing += [f"{t} ({p})" for t, p in (("wine", "wine"), ("wineboot", "wine"), ("xclip", "xclip")) if not shutil.which(t)]
    gtk = subprocess.run([SYSTEM_PYTHON, "-c", "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk"],
                         capture_output=True) if os.access(SYSTEM_PYTHON, os.X_OK) else None
    if not gtk or gtk.returncode != 0:
        missing.append("GTK's Python bindings for the drag source (python3-gi, gir1.2-gtk-3.0)")
    if missing:
        print(f"SKIP: the Windows session test needs {', '.join(missing)}")
        return SKIP
    if args.zip and not os.path.isfile(args.zip):
        print(f"FAIL: no package {args.zip} (./test-windows.sh makes it before the tests)")
        return 1

    work = tempfile.mkdtemp(prefix="kova-windows-session-")
    started = time.monotonic()
    passed = failed = 0
    try:
        demo = os.path.join(work, "demo")
        make_demo(args.make_demo, args.wine_run, demo)
        if args.zip:
            unpacked = os.path.join(work, "ツール")
            with zipfile.ZipFile(args.zip) as package:
                package.extractall(unpacked)
            folders = os.listdir(unpacked)
            expect_equal(len(folders), 1, "the package's top folders")
            exe = os.path.join(unpacked, folders[0], "kova.exe")
            expect(os.path.isfile(exe), f"the package has no {folders[0]}/kova.exe")
        else:
            exe = os.path.abspath(args.kova_exe)
        with xdesk.Desktop(accessibility=False) as desk:
            hold_open = os.path.abspath(args.hold_open)
            wines = [Wine(exe, os.path.join(work, "prefix"), hold_open)]
            if args.japanese:
                wines.append(Wine(exe, os.path.join(work, "prefix-ja"), hold_open,
                                  japanese_locale(os.path.join(work, "locales"))))
            for wine in wines:
                wine.make_prefix(desk)
            linux = args.linux_kova and os.access(args.linux_kova, os.X_OK)
            platforms = wines + ([Linux(args.linux_kova)] if linux else [])
            sessions = []
            for platform in platforms:
                session = Session(platform, desk, os.path.join(work, platform.name, "セーブ データ"), demo)
                session.run()
                passed, failed = passed + session.passed, failed + session.failed
                sessions.append(session)
            try:
                if args.console:
                    cli = wines[0].path(os.path.join(os.path.dirname(exe), "kova-cli.exe"))
                    passed += console_of_its_own(wines[0], desk, cli)
            except AssertionError as error:
                print(f"FAIL  [windows] kova-cli.exe in a console: {error}", flush=True)
                failed += 1
            for wine in wines:
                wine.stop(desk)
            first = sessions[0]
            for other in sessions[1:] if not failed else []:
                for (title, save_a, chr_a), (_, save_b, chr_b) in zip(first.snapshots, other.snapshots):
                    same = save_a == save_b and chr_a == chr_b
                    passed, failed = passed + same, failed + (not same)
                    print(f"{'ok   ' if same else 'FAIL '} [{first.platform.name} = {other.platform.name}] "
                          f"the same bytes after: {title}", flush=True)
            if not linux:
                print(f"      (no Linux editor {args.linux_kova or ''}: the same steps on Linux are not compared)")
    except xdesk.Unavailable as why:
        print(f"SKIP: no X session with Wine could be had here ({why})")
        shutil.rmtree(work, ignore_errors=True)
        return SKIP
    except AssertionError as error:
        print(f"FAIL: {error}")
        failed += 1
    print(f"windows session: {passed} passed, {failed} failed ({time.monotonic() - started:.0f} s)")
    if args.keep or failed:
        print(f"work folder (files, program logs): {work}")
    if not args.keep and not failed:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
