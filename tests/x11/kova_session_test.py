#!/usr/bin/env python3
"""The real editor driven as a person drives it: under Xvfb with a window manager, by X input
(xdotool, XTEST), one session through every window on demo files made by make-demo. Each step
checks what is shown (read through the accessibility bus) and, where the file changes, the
file's bytes; a failure names its scene and step.

usage: kova_session_test.py --kova KOVA --make-demo MAKE_DEMO [--scene NAME ...] [--keep]
       kova_session_test.py --list | --names
Exit 0 passed, 1 failed, 77 skipped (no X server, window tools or accessibility bus).
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_PYTHON = "/usr/bin/python3"


def ensure_pyatspi():
    """pyatspi comes with the system's Python; another Python on the PATH hands over to it."""
    try:
        import gi  # noqa: F401
        import pyatspi  # noqa: F401
        return None
    except ImportError:
        pass
    if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.access(SYSTEM_PYTHON, os.X_OK):
        probe = subprocess.run([SYSTEM_PYTHON, "-c", "import gi, pyatspi"], capture_output=True)
        if probe.returncode == 0:
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(sys.argv[0]), *sys.argv[1:]])
    return "python3-pyatspi (the accessibility bus from Python)"


sys.dont_write_bytecode = True  # no caches beside the sources
sys.path.insert(0, HERE)
import xdesk  # noqa: E402
from xdesk import wait_for  # noqa: E402
import save_bytes as sb  # noqa: E402
from checks import derived_words, expect, expect_equal, only_changes, slot_range, written  # noqa: E402

DISCARD = "データが変更されています。破棄しますか？"


class StepFailed(Exception):
    pass


class Scene:
    """One run of the program on fresh copies of the demo files."""

    def __init__(self, runner, name):
        self.runner, self.name = runner, name
        self.dir = os.path.join(runner.work, name)
        os.makedirs(self.dir)
        for f in ("demo.lde", "lde.exe", "demo.chr"):
            shutil.copy(os.path.join(runner.demo, f), self.dir)
        self.save = os.path.join(self.dir, "demo.lde")
        self.exe = os.path.join(self.dir, "lde.exe")
        self.chr = os.path.join(self.dir, "demo.chr")
        self.kova = None
        self.log = open(os.path.join(self.dir, "kova.log"), "w")

    def start(self, *args):
        from kova_window import Kova
        with self.step("the program starts" + (" on the save" if args else " without a save")):
            self.kova = Kova(self.runner.desk, self.runner.kova_binary, list(args), self.dir, self.log)
        return self.kova

    def step(self, title):
        """A step the rest of the scene builds on: its failure ends the scene."""
        return Step(self, title, ends_scene=True)

    def check(self, title):
        """A look that changes nothing: its failure is counted and the scene goes on."""
        return Step(self, title, ends_scene=False)

    def close(self):
        if self.kova:
            self.kova.close()
        self.log.close()


class Step:
    def __init__(self, scene, title, ends_scene):
        self.scene, self.title, self.ends_scene = scene, title, ends_scene

    def __enter__(self):
        self.started = time.monotonic()
        return self

    def __exit__(self, kind, error, tb):
        took = time.monotonic() - self.started
        runner = self.scene.runner
        if kind is None:
            runner.passed += 1
            print(f"ok    [{self.scene.name}] {self.title} ({took:.1f} s)", flush=True)
            return False
        if kind is KeyboardInterrupt:
            return False
        runner.failed += 1
        detail = str(error) or kind.__name__
        if not isinstance(error, AssertionError):
            detail = "".join(traceback.format_exception(kind, error, tb)).rstrip()
        print(f"FAIL  [{self.scene.name}] {self.title}: {detail}", flush=True)
        if self.scene.kova:
            try:
                print(f"      windows shown: {self.scene.kova.app.window_titles()}", flush=True)
            except Exception:  # noqa: BLE001 - the program may be gone
                pass
        if not self.ends_scene:
            return True
        raise StepFailed() from error


def demo_entries(save):
    return [sb.list_entry(s, sb.record(save, s)) for s in sb.occupied(save)]


# The scenes. Each is one run of the program; a failed step ends its scene.

def scene_open(sc):
    """Start without a save, open one with the file dialog, select characters by mouse,
    keyboard and search, quit after the question."""
    save = sb.read(sc.save)
    entries = demo_entries(save)
    k = sc.start()
    with sc.step("without a save: caption 'KOVA - ', empty list, page 持ち物 in front"):
        expect_equal(k.title(), "KOVA - ", "the caption")
        expect_equal(k.entries("LBCharList"), [], "the character list")
        expect_equal(k.page(), "持ち物", "the page in front")
    with sc.step("ﾌｧｲル指定 and the file dialog open the save: caption and list"):
        k.press("ﾌｧｲル指定")
        k.file_dialog("Open", sc.save)
        wait_for("the caption to name the save", lambda: k.title() == "KOVA - " + sc.save or None)
        expect_equal(k.entries("LBCharList"), entries, "the list's entries")
        expect_equal(k.selected("LBCharList"), [entries[0]], "the selected entry after the open")
    with sc.step("a click on an entry loads that character (name, held items)"):
        slot = 7
        rec = sb.record(save, slot)
        k.click_entry("LBCharList", f" {slot:03d}:")
        k.wait_selected("LBCharList", [sb.list_entry(slot, rec)])
        k.wait_text("EDName", sb.name(rec))
        expect_equal(k.entries("LBHold"), [sb.held_line(i, sb.held(rec, i)) for i in range(1, 17)], "LBHold")
    with sc.step("Down, End and Home in the list select and load by the keyboard"):
        for key, index in (("Down", entries.index(" 007: " + sb.name(rec)) + 1), ("End", len(entries) - 1), ("Home", 0)):
            k.desk.key(key)
            k.wait_selected("LBCharList", [entries[index]])
            slot = sb.occupied(save)[index]
            k.wait_text("EDName", sb.name(sb.record(save, slot)))
    with sc.step("typing in the search field selects the next entry holding the text; Enter cycles"):
        k.click(k.control("MMFind"))
        k.desk.type("1")
        k.wait_text("MMFind", "1")
        k.wait_selected("LBCharList", [next(e for e in entries[0:] if "1" in e)])
        k.desk.type("0")
        matches = [e for e in entries if "10" in e]
        expect(len(matches) >= 2, f"the demo has two entries holding '10': {matches}")
        k.wait_selected("LBCharList", [matches[0]])
        k.desk.key("Return")
        k.wait_selected("LBCharList", [matches[1]])
        k.desk.key("Return")  # nothing further down: back to the first entry
        k.wait_selected("LBCharList", [entries[0]])
        k.desk.key("Return")
        k.wait_selected("LBCharList", [matches[0]])
        k.wait_text("EDName", sb.name(sb.record(save, int(matches[0][1:4]))))
    with sc.step("終了 asks '終了しますか？'; Cancel keeps the program"):
        k.press("終了")
        box = k.message("終了しますか？")
        k.answer(box, "Cancel")
        expect(k.process.poll() is None, "the program ended on Cancel")
    with sc.step("終了 and OK end the program with exit code 0, the save untouched"):
        k.press("終了")
        k.answer(k.message("終了しますか？"), "OK")
        expect_equal(k.wait_exit(), 0, "the exit code")
        expect(sb.read(sc.save) == save, "the save changed")


def write_back(sc, k, name):
    """ｷｬﾗ書戻 with its question answered OK; returns the file as written."""
    def press():
        k.press("ｷｬﾗ書戻")
        k.answer(k.message(f"「{name}」のデータを書き込んでよろしいですか？"), "OK")
    return written(sc.save, press)


def scene_pages(sc):
    """Edit page fields and write back; a long value in a narrow field is shown from its start."""
    save = sb.read(sc.save)
    slot = 5
    rec = sb.record(save, slot)
    k = sc.start(sc.save)
    with sc.step("the command line opens the save; the clicked character is shown"):
        wait_for("the caption", lambda: k.title() == "KOVA - " + sc.save or None)
        k.click_entry("LBCharList", f" {slot:03d}:")
        k.wait_text("EDName", sb.name(rec))
        k.turn_to("能力")
        k.wait_text("EDGold", str(sb.word(rec, sb.GOLD)))
    with sc.step("a typed value stays in EDGold when Tab leaves the field, and the focus moves on"):
        k.retype("EDGold", "123456")
        k.desk.key("Tab")
        k.wait_focus("EDHealth")
        k.wait_text("EDGold", "123456")
    with sc.step("寿命 2147483647 typed into EDLife on page 家系 stays after Tab"):
        k.turn_to("家系")
        k.retype("EDLife", "2147483647")
        k.desk.key("Tab")
        k.wait_focus_left("EDLife")
        k.wait_text("EDLife", "2147483647")
    with sc.step("ｷｬﾗ書戻 asks by the name and writes the edits into the slot, nothing else"):
        after = write_back(sc, k, sb.name(rec))
        new = sb.record(after, slot)
        expect_equal(sb.word(new, sb.GOLD), 123456, "Gold in the file")
        expect_equal(sb.word(new, sb.LIFE), 2147483647, "寿命 in the file")
        only_changes(save, after, slot_range(slot, sb.words_at([sb.GOLD, sb.LIFE] + derived_words())), "the write-back")
    with sc.step("the reloaded page shows the written record; another character loads without a question"):
        k.settled("EDLife", "2147483647")
        k.click_entry("LBCharList", " 000:")
        k.settled("EDName", sb.name(sb.record(save, 0)), what="slot 0 loaded without a question")
        k.settled("EDLife", str(sb.word(sb.record(save, 0), sb.LIFE)))
    with sc.check("loaded again, the narrow EDLife shows 2147483647 from its start"):
        k.click_entry("LBCharList", f" {slot:03d}:")
        k.settled("EDLife", "2147483647")
        field = k.control("EDLife")
        filled = sc.runner.grab(field)
        # The same field put to its start by hand and left unchanged (no refill follows).
        k.click(field)
        k.wait_focus("EDLife")
        k.desk.key("Home", "Tab")
        k.wait_focus_left("EDLife")
        expect(sc.runner.grab(field) == filled, "EDLife shows the end of 2147483647 after the load, not its start")


def scene_details(sc):
    """The write-back's question offers what the write will change, old and new, and nothing
    that stays."""
    save = sb.read(sc.save)
    slot = 7
    rec = sb.record(save, slot)
    k = sc.start(sc.save)
    with sc.step("アリス gets the name ミナ and お金 5000, typed on page 能力"):
        k.click_entry("LBCharList", f" {slot:03d}:")
        k.wait_text("EDName", sb.name(rec))
        k.turn_to("能力")
        k.retype("EDGold", "5000")
        k.desk.key("Tab")
        k.wait_text("EDGold", "5000")
        # Last: xdotool types kana by remapping a key, and keys typed right after can go astray.
        k.retype("EDName", "ミナ")
        k.wait_text("EDName", "ミナ")
    derived = {"体力 最大": sb.HEALTH_MAX, "魔力 最大": sb.MAGIC_MAX, "攻": sb.ATTACK, "防": sb.DEFFENCE,
               **{f"{a} 修正": sb.ability_offset(6, r) for r, a in enumerate(("筋力", "知性", "敏捷", "魅力"), 1)}}
    with sc.step("ｷｬﾗ書戻 asks by the new name; its details name 名前 and お金, old and new, then what follows"):
        k.press("ｷｬﾗ書戻")
        box = k.message("「ミナ」のデータを書き込んでよろしいですか？")
        lines = k.details(box).split("\n")
        expect_equal(lines[:2], [f"名前: {sb.name(rec)} → ミナ", f"お金: {sb.word(rec, sb.GOLD)} → 5000"],
                     "the details' first lines")
        # The demo's derived values are not those the abilities give: leaving お金 recomputed them.
        follows = {}
        for line in lines[2:]:
            subject, values = line.split(": ")
            old, new = (int(v) for v in values.split(" → "))
            expect(subject in derived, f"a line for a field that does not follow: {line!r}")
            expect_equal(old, sb.word(rec, derived[subject]), f"the old value of {subject}")
            expect(old != new, f"a line for a value that stays: {line!r}")
            follows[derived[subject]] = new
        k.answer(box, "Cancel")
        expect(sb.read(sc.save) == save, "the save changed after Cancel")
    with sc.step("asked again and answered OK, the write stores what the details named and nothing else"):
        after = write_back(sc, k, "ミナ")
        new = sb.record(after, slot)
        expect_equal(sb.name(new), "ミナ", "the name in the file")
        expect_equal(sb.word(new, sb.GOLD), 5000, "お金 in the file")
        expect_equal({o: sb.word(new, o) for o in follows}, follows, "the values that follow, in the file")
        only_changes(save, after, slot_range(slot, set(range(sb.NAME[0], sum(sb.NAME))) | sb.words_at([sb.GOLD, *follows])),
                     "the write-back")


def scene_grid(sc):
    """Edit cells of the ability grid, leave it by Tab and by Ctrl+Tab, write back."""
    save = sb.read(sc.save)
    slot = 2
    rec = sb.record(save, slot)
    strength = sb.word(rec, sb.ability_offset(1, 1))
    k = sc.start(sc.save)
    with sc.step("the ability grid shows the character's values"):
        k.click_entry("LBCharList", f" {slot:03d}:")
        k.wait_text("EDName", sb.name(rec))
        k.turn_to("能力")
        shown = [[k.cell("SGProp", r, c).name for c in range(6)] for r in range(4)]
        expect_equal([row[:5] for row in shown],
                     [[str(sb.word(rec, sb.ability_offset(c, r))) for c in range(1, 6)] for r in range(1, 5)],
                     "the grid's values (the 修正 column aside)")
    with sc.step("Tab leaves the grid after 筋力 changed: the focus moves to 攻, 攻 and the health maximum follow"):
        # Leaving a field recomputes: attack (strength + modifier) / 2 + items, health maximum
        # (3 strength + agility) / 2. A first exit sets them; 10 more strength adds 5 and 15.
        k.retype("EDAge", str(sb.word(rec, 52) + 1))
        k.desk.key("Tab")
        wait_for("the first recomputation", lambda: k.text("EDAge") == str(sb.word(rec, 52) + 1) or None)
        attack, health_max = int(k.text("EDAttack")), int(k.text("EDHealthMax"))
        k.edit_cell("SGProp", 0, 0, str(strength + 10))
        k.desk.key("Tab")
        k.wait_focus("EDAttack")
        k.wait_text("EDAttack", str(attack + 5))
        k.wait_text("EDHealthMax", str(health_max + 15))
        expect_equal(k.cell("SGProp", 0, 0).name, str(strength + 10), "筋力's value in the grid")
    with sc.step("Ctrl+Tab in an edited grid cell turns to page 家系"):
        k.edit_cell("SGProp", 0, 1, "33")
        k.desk.key("ctrl+Tab")
        k.wait_page("家系")
    with sc.step("ｷｬﾗ書戻 writes both cells and the recomputed values"):
        shown_attack = int(k.text("EDAttack"))
        after = write_back(sc, k, sb.name(rec))
        new = sb.record(after, slot)
        expect_equal(sb.word(new, sb.ability_offset(1, 1)), strength + 10, "筋力 in the file")
        expect_equal(sb.word(new, sb.ability_offset(2, 1)), 33, "筋力's 経験 in the file")
        expect_equal(sb.word(new, sb.ATTACK), shown_attack, "攻 in the file")
        fields = [52, sb.ability_offset(1, 1), sb.ability_offset(2, 1)] + derived_words()
        only_changes(save, after, slot_range(slot, sb.words_at(fields)), "the write-back")


NO_ITEM_COMMANDS = dict.fromkeys(("コピー", "貼り付け", "削除", "詳細表示"), False)


def held_item_menu(k):
    """The states of the item menu opened over LBHold (the right button selects nothing)."""
    menu = k.open_menu(k.entry("LBHold", "  1:"))
    states = k.menu_states(menu)
    k.dismiss_menu(menu)
    return states


def scene_focus(sc):
    """Lists take the focus without selecting anything by themselves."""
    save = sb.read(sc.save)
    names = {s: sb.name(sb.record(save, s)) for s in sb.occupied(save)}
    k = sc.start(sc.save)
    with sc.step("Tab onto LBChild on page 家系 gives it the focus"):
        k.click_entry("LBCharList", " 001:")
        k.wait_text("EDName", names[1])
        k.turn_to("家系")
        k.click(k.control("EDMotherCode"))
        k.wait_focus("EDMotherCode")
        k.desk.key("Tab")
        k.wait_focus("LBChild")
    with sc.check("LBChild selects nothing by itself"):
        expect_equal(k.selected("LBChild"), [], "LBChild's selection after Tab")
    with sc.check("the next click on a character loads it without the discard question"):
        k.click_entry("LBCharList", " 002:")
        try:
            k.settled("EDName", names[2], what=f"{names[2]} loaded")
        finally:
            k.clear_messages("OK")  # so that the scene goes on with the character loaded
            k.wait_text("EDName", names[2])
    with sc.step("Ctrl+Tab and Ctrl+Shift+Tab from a field turn the pages"):
        k.click(k.control("EDBirthDay"))
        k.wait_focus("EDBirthDay")
        k.desk.key("ctrl+Tab")
        k.wait_page("持ち物")
        k.desk.key("ctrl+Tab")
        k.wait_page("関係")
        k.desk.key("ctrl+shift+Tab")
        k.wait_page("持ち物")
    with sc.check("the page turns selected no held item: the item menu offers nothing"):
        expect_equal(k.selected("LBHold"), [], "LBHold's selection")
        expect_equal(held_item_menu(k), NO_ITEM_COMMANDS, "the item menu (enabled)")
    with sc.step("no question came up on the way; another character loads"):
        expect(k.alerts() == [], "a question is shown")
        k.click_entry("LBCharList", " 003:")
        k.settled("EDName", names[3], what=f"{names[3]} loaded")


def scene_activation(sc):
    """A held-items list that gets the focus by Tab and by the window's activation selects
    nothing by itself."""
    save = sb.read(sc.save)
    k = sc.start(sc.save)
    with sc.step("Tab goes from the character list to the search field, the keep list, over the tab bar to LBHold"):
        k.press("ﾌｫｰﾒｰｼｮﾝ")
        formation = k.dialog("Formation")
        k.wait_page("持ち物")
        k.click_entry("LBCharList", " 000:")
        k.wait_focus("LBCharList")
        for name in ("MMFind", "LBKeep"):
            k.desk.key("Tab")
            k.wait_focus(name)
        k.desk.key("Tab", "Tab")
        k.wait_focus("LBHold")
    with sc.check("Tab onto LBHold selected no held item"):
        expect_equal(k.selected("LBHold"), [], "LBHold's selection")
        expect_equal(held_item_menu(k), NO_ITEM_COMMANDS, "the item menu (enabled)")
    with sc.step("Alt+Tab to the formation dialog and back gives LBHold the focus again"):
        k.desk.key("alt+Tab")
        wait_for("the formation dialog to be active", lambda: k.active(formation) or None)
        k.desk.key("alt+Tab")
        wait_for("the main window to be active", lambda: k.active() or None)
        k.wait_focus("LBHold")
    with sc.check("after the activation LBHold still selects nothing"):
        expect_equal(k.selected("LBHold"), [], "LBHold's selection")
        expect_equal(held_item_menu(k), NO_ITEM_COMMANDS, "the item menu (enabled)")
    with sc.step("the held items are still those of the file"):
        rec = sb.record(save, 0)
        expect_equal(k.entries("LBHold"), [sb.held_line(i, sb.held(rec, i)) for i in range(1, 17)], "LBHold")


def scene_discard(sc):
    """The discard question: Cancel, Escape and OK, from a click and from the search field."""
    save = sb.read(sc.save)
    names = {s: sb.name(sb.record(save, s)) for s in sb.occupied(save)}
    entries = demo_entries(save)
    current = sb.list_entry(2, sb.record(save, 2))
    k = sc.start(sc.save)
    with sc.step("an edit, then a click on another character asks; Cancel keeps the edit"):
        k.click_entry("LBCharList", " 002:")
        k.wait_text("EDName", names[2])
        k.turn_to("家系")
        k.retype("EDFatherCode", "4321")
        k.click_entry("LBCharList", " 003:")
        k.answer(k.message(DISCARD), "Cancel")
        k.wait_text("EDFatherCode", "4321")
        k.wait_text("EDName", names[2])
    with sc.check("after Cancel the list highlights the character still edited"):
        k.wait_selected("LBCharList", [current])
    with sc.step("Escape in the discard question answers Cancel"):
        k.click_entry("LBCharList", " 005:")
        k.message(DISCARD)
        k.desk.key("Escape")
        wait_for("the question to close on Escape", lambda: not k.alerts() or None)
        k.wait_text("EDFatherCode", "4321")
        k.wait_text("EDName", names[2])
    with sc.check("after Escape the list highlights the character still edited"):
        k.wait_selected("LBCharList", [current])
    with sc.step("typing in the search field asks first; OK searches and loads"):
        k.click(k.control("MMFind"))
        k.desk.type("1")
        k.answer(k.message(DISCARD), "OK")
        first = next(e for e in entries[entries.index(current):] if "1" in e)
        k.wait_selected("LBCharList", [first])
        k.wait_text("EDName", names[int(first[1:4])])
    with sc.step("Enter in the search field still moves to the next match after the question"):
        k.desk.key("Return")
        following = next((e for e in entries[entries.index(first) + 1:] if "1" in e), entries[0])
        k.wait_selected("LBCharList", [following])
        k.settled("EDName", names[int(following[1:4])])
    with sc.step("Enter in the discard question takes its default button, Cancel"):
        shown = names[int(following[1:4])]
        k.retype("EDFatherCode", "8765")
        k.click_entry("LBCharList", " 255:")
        k.message(DISCARD)
        k.desk.key("Return")
        wait_for("the question to close on Enter", lambda: not k.alerts() or None)
        k.wait_text("EDFatherCode", "8765")
        k.wait_text("EDName", shown)


def scene_items(sc):
    """The catalogue page, the seal, copy from the catalogue, paste onto a held item, the item
    dialog, write-back."""
    save = sb.read(sc.save)
    exe = sb.read(sc.exe)
    slot, k_held, n = 0, 3, 7
    rec = sb.record(save, slot)
    k = sc.start(sc.save)
    with sc.step("LDE.EXE 指定 and the file dialog list the catalogue: 272 places, sealed"):
        k.turn_to("ｱｲﾃﾑ")
        k.press("LDE.EXE 指定")
        k.file_dialog("Open", sc.exe)
        expected = sb.table_entries(exe, 272)
        wait_for("the catalogue to be listed", lambda: len(k.entries("LBItemList")) == len(expected) or None)
        expect_equal(k.entries("LBItemList"), expected, "LBItemList")
        expect_equal(k.selected("LBItemList"), [expected[0]], "the selected catalogue entry")
    entry = f"{n:4d}: {sb.item_name(sb.table_item(exe, n))}"
    at = expected.index(entry)
    with sc.step("while sealed the item menu on the catalogue offers only 詳細表示"):
        k.click_entry("LBItemList", entry, index=at)
        k.wait_selected("LBItemList", [entry])
        menu = k.open_menu(k.entry("LBItemList", entry, index=at))
        expect_equal(k.menu_states(menu), {"コピー": False, "貼り付け": False, "削除": False, "詳細表示": True},
                     "the item menu's entries (enabled)")
        k.dismiss_menu(menu)
    with sc.step("封印を解く asks; OK opens the seal and lists 301 places"):
        k.click(k.control("封印を解く", role="check box"))
        k.answer(k.message("ほんとに封印を解いちゃいますか？"), "OK")
        expected = sb.table_entries(exe, 301)
        wait_for("the unsealed catalogue", lambda: len(k.entries("LBItemList")) == len(expected) or None)
        expect_equal(k.entries("LBItemList"), expected, "LBItemList")
        expect(k.control("封印を解く", role="check box").has("checked"), "the seal button is not down")
    with sc.step("コピー on a catalogue entry, 貼り付け on an empty held item"):
        k.click_entry("LBItemList", entry, index=at)
        k.wait_selected("LBItemList", [entry])
        menu = k.open_menu(k.entry("LBItemList", entry, index=at))
        k.choose(menu, "コピー")
        k.turn_to("持ち物")
        line = sb.held_line(k_held, sb.held(rec, k_held))
        k.click_entry("LBHold", line)
        k.wait_selected("LBHold", [line])
        menu = k.open_menu(k.entry("LBHold", line))
        expect_equal(k.menu_states(menu), {"コピー": True, "貼り付け": True, "削除": True, "詳細表示": True},
                     "the item menu's entries (enabled)")
        k.choose(menu, "貼り付け")
        pasted = sb.held_line(k_held, sb.table_item(exe, n))
        wait_for(f"LBHold line {k_held} to show the pasted item",
                 lambda: k.entries("LBHold")[k_held - 1] == pasted or None)
        k.wait_selected("LBHold", [pasted])
    with sc.step("詳細表示 shows the held item in the item dialog; a weight applied and OK"):
        menu = k.open_menu(k.entry("LBHold", pasted))
        k.choose(menu, "詳細表示")
        item = k.dialog("Item")
        expect_equal(k.cell("SGItem", 0, 0, item).name, str(n), "the item dialog's 番号")
        expect_equal(k.cell("SGItem", 1, 0, item).name, sb.item_name(sb.table_item(exe, n)), "its 名前")
        expect_equal(k.cell("SGItem", 2, 0, item).name, str(sb.word(sb.table_item(exe, n), 40)), "its 重量")
        k.edit_cell("SGItem", 2, 0, "77", item)
        k.press("更新(A)", item)
        wait_for("the applied weight in the grid", lambda: k.cell("SGItem", 2, 0, item).name == "77" or None)
        k.press("OK", item)
        k.app.window_gone("Item")
    with sc.step("ｷｬﾗ書戻 writes the catalogue record with its new weight into the held item"):
        after = write_back(sc, k, sb.name(rec))
        expected_item = bytearray(sb.table_item(exe, n))
        expected_item[40:44] = (77).to_bytes(4, "little", signed=True)
        expect(sb.held(sb.record(after, slot), k_held) == bytes(expected_item),
               f"held item {k_held} in the file is not catalogue record {n} with weight 77")
        allowed = {sb.held_offset(k_held) + i for i in range(sb.ITEM)} | sb.words_at(derived_words())
        only_changes(save, after, slot_range(slot, allowed), "the write-back")
    with sc.check("Escape leaves the item dialog as ｷｬﾝｾﾙ does"):
        k.choose(k.open_menu(k.entry("LBHold", pasted)), "詳細表示")
        item = k.dialog("Item")
        wait_for("the item dialog's weight", lambda: k.cell("SGItem", 2, 0, item).name == "77" or None)
        escape_closes(k, "Item", item)


def escape_closes(k, title, dialog):
    """Escape closes the dialog; should it stay, its ｷｬﾝｾﾙ closes it so that the scene goes on."""
    k.desk.key("Escape")
    try:
        k.app.window_gone(title)
    finally:
        if title in k.dialog_titles():
            k.press("ｷｬﾝｾﾙ", dialog)
            k.app.window_gone(title)


def scene_dump(sc):
    """The dump dialog on a held item, with the item dialog open beside it: two bytes applied
    one after the other, a third by OK."""
    save = sb.read(sc.save)
    slot = 7
    rec = sb.record(save, slot)
    item = sb.held(rec, 1)
    weight = sb.word(item, 40)
    k = sc.start(sc.save)
    with sc.step("詳細表示 and ﾀﾞﾝﾌﾟ on held item 1 show its weight and its bytes"):
        k.click(k.control("封印を解く", role="check box"))
        k.answer(k.message("ほんとに封印を解いちゃいますか？"), "OK")
        k.click_entry("LBCharList", f" {slot:03d}:")
        k.wait_text("EDName", sb.name(rec))
        line = sb.held_line(1, item)
        k.click_entry("LBHold", line)
        k.wait_selected("LBHold", [line])
        k.choose(k.open_menu(k.entry("LBHold", line)), "詳細表示")
        details = k.dialog("Item")
        wait_for("the item dialog's weight", lambda: k.cell("SGItem", 2, 0, details).name == str(weight) or None)
        k.press("ﾀﾞﾝﾌﾟ")
        dump = k.dialog("Dump")
        k.wait_dump_filled(dump)
        for row in (0, 1):
            shown = [k.cell("SGDump", row, c, dump).name for c in range(16)]
            expect_equal(shown, [f"{b:02X}" for b in item[16 * row:16 * row + 16]], f"dump row {row + 1}")
    # The weight's two low bytes, so that each apply shows in the item dialog.
    new_weight = bytearray(item[40:44])
    edits = [(40, 0x5A), (41, 0x01)]
    with sc.step("a byte edited and 更新(A), a second byte and 更新(A) again: each reaches the item"):
        for offset, value in edits:
            k.edit_cell("SGDump", offset // 16, offset % 16, f"{value:02X}", dump)
            k.press("更新(A)", dump)
            new_weight[offset - 40] = value
            shows = str(int.from_bytes(new_weight, "little", signed=True))
            k.until(f"the item dialog's weight {shows} after 更新(A) of byte {offset}",
                    lambda: k.cell("SGItem", 2, 0, details).name == shows or None)
    with sc.step("ｷｬﾗ書戻 writes both bytes into held item 1"):
        held = sb.held(sb.record(write_back(sc, k, sb.name(rec)), slot), 1)
        expect_equal(held[40:42], bytes(v for _, v in edits), "bytes 40 and 41 of held item 1 in the file")
    with sc.step("a third byte and OK: read back, the dialog hides, the write-back carries it"):
        dump = k.dialog("Dump")
        k.edit_cell("SGDump", 1, 12, "3C", dump)
        k.press("OK", dump)
        k.app.window_gone("Dump")
        after = write_back(sc, k, sb.name(rec))
        held = sb.held(sb.record(after, slot), 1)
        expect_equal((held[40:42], held[28]), (bytes(v for _, v in edits), 0x3C), "bytes 40, 41 and 28 of held item 1")
        allowed = {sb.held_offset(1) + o for o in (28, 40, 41)}
        only_changes(save, after, slot_range(slot, allowed), "the dump's edits")


def scene_keep(sc):
    """The keep list, its menu, the exchange and the double click."""
    save = sb.read(sc.save)
    a, b = 42, 3
    ra, rb = sb.record(save, a), sb.record(save, b)
    k = sc.start(sc.save)
    with sc.step("一時保持 from the list's menu keeps the entry; the menu's states"):
        k.click_entry("LBCharList", f" {b:03d}:")
        k.wait_text("EDName", sb.name(rb))
        menu = k.open_menu(k.entry("LBCharList", f" {b:03d}:"))
        expect_equal(k.menu_states(menu), {"一時保持": True, "削除": False, "ｷｬﾗ交換": False, "ｷｬﾗ読み込み": False,
                                           "ｷｬﾗ書き出し": True, "名前順": True, "元に戻す": False, "やり直し": False,
                                           "一覧表": True},
                     "the character menu (enabled)")
        k.choose(menu, "一時保持")
        wait_for("the keep list", lambda: k.entries("LBKeep") == [sb.list_entry(b, rb)] or None)
    with sc.step("a double click on an entry loads and keeps it"):
        k.click_entry("LBCharList", f" {a:03d}:", repeat=2)
        k.wait_text("EDName", sb.name(ra))
        wait_for("the keep list", lambda: k.entries("LBKeep") == [sb.list_entry(b, rb), sb.list_entry(a, ra)] or None)
        k.wait_selected("LBCharList", [sb.list_entry(a, ra)])
    with sc.step("ｷｬﾗ交換 swaps the two slots in the file and says so"):
        k.click_entry("LBKeep", f" {b:03d}:")
        k.wait_selected("LBKeep", [sb.list_entry(b, rb)])
        menu = k.open_menu(k.entry("LBCharList", f" {a:03d}:"))
        k.choose(menu, "ｷｬﾗ交換")
        box = k.message("キャラクタデータを交換しました\n(ｷｬﾗ書戻は必要ありません)")
        expect_equal(k.details(box), f"スロット {a:03d}: {sb.name(ra)} → {sb.name(rb)}\n"
                                     f"スロット {b:03d}: {sb.name(rb)} → {sb.name(ra)}", "the exchange's details")
        k.answer(box, "OK")
        after = sb.read(sc.save)
        na, nb = sb.record(after, a), sb.record(after, b)
        expect(na[4:] == rb[4:] and nb[4:] == ra[4:], "the two records did not change places")
        expect(na[:4] == ra[:4] and nb[:4] == rb[:4], "a slot number moved with its record")
        only_changes(save, after, slot_range(a, range(sb.RECORD)) | slot_range(b, range(sb.RECORD)), "the exchange")
    with sc.step("after the exchange the lists show the swapped names, the selections kept"):
        k.wait_selected("LBCharList", [sb.list_entry(a, rb)])
        k.wait_text("EDName", sb.name(rb))
        expect_equal(k.entries("LBKeep"), [sb.list_entry(b, ra), sb.list_entry(a, rb)], "the keep list")
        expect_equal(k.selected("LBKeep"), [sb.list_entry(b, ra)], "the keep list's selection")
    with sc.step("a double click on a keep entry loads that slot"):
        k.click_entry("LBKeep", f" {b:03d}:", repeat=2)
        k.wait_selected("LBCharList", [sb.list_entry(b, ra)])
        k.wait_text("EDName", sb.name(ra))
    with sc.step("削除 in the keep list's menu removes the selected entry only"):
        menu = k.open_menu(k.entry("LBKeep", f" {b:03d}:"))
        expect_equal(k.menu_states(menu)["一時保持"], False, "一時保持 on the keep list")
        k.choose(menu, "削除")
        wait_for("the keep list", lambda: k.entries("LBKeep") == [sb.list_entry(a, rb)] or None)


def scene_files(sc):
    """Export and import with the profile dialog, left by OK, ｷｬﾝｾﾙ, Escape and the close box;
    the main window must take input after each."""
    save = sb.read(sc.save)
    names = {s: sb.name(sb.record(save, s)) for s in sb.occupied(save)}
    slot = 10
    rec = sb.record(save, slot)
    out = os.path.join(sc.dir, "out.chr")
    demo_chr = sb.read(sc.chr)
    k = sc.start(sc.save)

    def profile_shown():
        profile = k.window("Profile")
        wait_for("the profile dialog to be active", lambda: k.active(profile) or None)
        return profile

    def export_menu():
        k.choose(k.open_menu(k.entry("LBCharList", f" {slot:03d}:")), "ｷｬﾗ書き出し")
        return profile_shown()

    def takes_input(other):
        """A click and a key in the main window still select and load."""
        entries = demo_entries(save)
        k.click_entry("LBCharList", f" {other:03d}:")
        k.settled("EDName", names[other], what=f"the click on slot {other} to load it")
        index = entries.index(sb.list_entry(other, sb.record(save, other)))
        k.desk.key("Down")
        k.wait_selected("LBCharList", [entries[index + 1]])
        k.click_entry("LBCharList", f" {slot:03d}:")
        k.settled("EDName", names[slot], what=f"the click on slot {slot} to load it")

    with sc.step("ｷｬﾗ書き出し: the profile dialog names the character, the author field has the focus"):
        k.click_entry("LBCharList", f" {slot:03d}:")
        k.wait_text("EDName", names[slot])
        profile = export_menu()
        k.wait_text("EDName", names[slot], profile)
        k.wait_focus("EDAuthor", profile)
        expect(k.text("EDDate", profile) != "", "the profile's date is empty")
        expect(not k.control("EDName", profile).enabled, "the profile's name field is enabled")
    with sc.step("OK, the save dialog and the message write the character file"):
        k.desk.type("tester")
        k.wait_text("EDAuthor", "tester", profile)
        k.press("OK", profile)
        k.file_dialog("Save As", out)
        k.answer(k.message("キャラクタデータを保存しました"), "OK")
        data = sb.read(out)
        expect_equal(len(data), sb.CHAR_FILE, "the character file's size")
        expect(data[:sb.RECORD] == rec, "the file's record is not the slot's")
        expect_equal(sb.profile_text(data, sb.PROFILE_AUTHOR), "tester", "the profile's author")
        expect_equal(sb.profile_text(data, sb.PROFILE_NAME), names[slot], "the profile's name")
        expect_equal((sb.profile_word(data, 0), sb.profile_word(data, 2)), (0, 1), "ReadOnly and Dope")
    with sc.step("after the profile dialog's OK the main window takes the mouse and the keys"):
        takes_input(7)
    with sc.step("ｷｬﾝｾﾙ in the profile dialog writes nothing; the main window takes input"):
        exported = sb.read(out)
        profile = export_menu()
        k.wait_text("EDAuthor", "tester", profile)
        k.press("ｷｬﾝｾﾙ", profile)
        k.app.window_gone("Profile")
        takes_input(5)
        expect("Save As" not in k.dialog_titles(), "a save dialog came up after ｷｬﾝｾﾙ")
        expect(sb.read(out) == exported, "the character file changed")
    with sc.step("Escape in the profile dialog leaves it as ｷｬﾝｾﾙ; the main window takes input"):
        profile = export_menu()
        k.wait_focus("EDAuthor", profile)
        k.desk.key("Escape")
        k.app.window_gone("Profile")
        takes_input(3)
        expect("Save As" not in k.dialog_titles(), "a save dialog came up after Escape")
    with sc.step("while sealed ｷｬﾗ読み込み is disabled; 封印を解く and OK enable it"):
        menu = k.open_menu(k.entry("LBCharList", f" {slot:03d}:"))
        expect_equal(k.menu_states(menu)["ｷｬﾗ読み込み"], False, "ｷｬﾗ読み込み while sealed")
        k.dismiss_menu(menu)
        k.click(k.control("封印を解く", role="check box"))
        k.answer(k.message("ほんとに封印を解いちゃいますか？"), "OK")
        menu = k.open_menu(k.entry("LBCharList", f" {slot:03d}:"))
        expect_equal(k.menu_states(menu)["ｷｬﾗ読み込み"], True, "ｷｬﾗ読み込み after the seal opened")
        k.dismiss_menu(menu)
    imported = sb.name(demo_chr[:sb.RECORD])
    with sc.step("ｷｬﾗ読み込み closed by the profile dialog's close box changes nothing"):
        k.choose(k.open_menu(k.entry("LBCharList", f" {slot:03d}:")), "ｷｬﾗ読み込み")
        k.file_dialog("Open", sc.chr)
        profile = profile_shown()
        k.wait_text("EDName", imported, profile)
        k.desk.key("alt+F4")  # the window manager's close, as the close box
        k.app.window_gone("Profile")
        takes_input(2)
    with sc.step("ｷｬﾗ読み込み: the read-only profile, OK and the message put the record on the pages"):
        k.choose(k.open_menu(k.entry("LBCharList", f" {slot:03d}:")), "ｷｬﾗ読み込み")
        k.file_dialog("Open", sc.chr)
        profile = profile_shown()
        k.wait_text("EDName", imported, profile)
        expect_equal(k.text("EDAuthor", profile), sb.profile_text(demo_chr, sb.PROFILE_AUTHOR), "the author shown")
        expect(not k.control("EDAuthor", profile).enabled, "the author field of an import is enabled")
        k.press("OK", profile)
        k.answer(k.message("キャラクタデータを読み込みました"), "OK")
        k.wait_text("EDName", imported)
    with sc.step("after the import the main window takes input; ｷｬﾗ書戻 writes the file's record into the slot"):
        after = write_back(sc, k, imported)
        expect(sb.record(after, slot)[4:] == demo_chr[4:sb.RECORD], "the slot does not hold the imported record")
        expect_equal(sb.word(sb.record(after, slot), 0), slot, "the imported record's slot number")
        only_changes(save, after, slot_range(slot, range(sb.RECORD)), "the import's write-back")


def scene_formation(sc):
    """The formation dialog: apply writes at once, OK writes and hides, a table another program
    changed meanwhile is overwritten only after a question naming its values, a new showing
    reads the file; then quit with unsaved edits."""
    save = sb.read(sc.save)
    values = sb.formation(save)
    k = sc.start(sc.save)
    with sc.step("ﾌｫｰﾒｰｼｮﾝ shows the file's 11 values under their labels"):
        k.press("ﾌｫｰﾒｰｼｮﾝ")
        form = k.dialog("Formation")
        expect_equal([k.cell("SGForm", r, 0, form).name for r in range(11)], [str(v) for v in values], "the values")
    with sc.step("a value and 更新(A) write the table at once, without a question"):
        k.edit_cell("SGForm", 2, 0, "42", form)
        after = written(sc.save, lambda: k.press("更新(A)", form))
        expected = values[:2] + [42] + values[3:]
        expect_equal(sb.formation(after), expected, "the formation table")
        expect(k.alerts() == [], "a question came up")
    with sc.step("another program changes the table: 更新(A) asks, naming its value; ｷｬﾝｾﾙ writes nothing"):
        theirs = bytearray(sb.read(sc.save))
        struct.pack_into("<i", theirs, sb.FORMATION + 4 * 7, 77)
        with open(sc.save, "r+b") as f:
            f.write(theirs)
        k.edit_cell("SGForm", 3, 0, "43", form)
        k.press("更新(A)", form)
        box = k.message("フォーメーションは読み込んだ後に他のプログラムによって書き換えられています。\n"
                        "書き換えられた値をこの画面の値で上書きしますか？")
        expect_equal(k.details(box), f"後列 左: {values[7]} → 77", "the question's details")
        k.answer(box, "Cancel")
        expect(sb.read(sc.save) == bytes(theirs), "the save changed after ｷｬﾝｾﾙ")
    with sc.step("OK to the question writes the values shown over the other program's"):
        def apply():
            k.press("更新(A)", form)
            k.answer(k.message(), "OK")
        after = written(sc.save, apply)
        expected[3] = 43
        expect_equal(sb.formation(after), expected, "the formation table")
    with sc.step("another value and OK write it at once and hide the dialog"):
        k.edit_cell("SGForm", 4, 0, "-7", form)
        after = written(sc.save, lambda: k.press("OK", form))
        k.app.window_gone("Formation")
        expected[4] = -7
        expect_equal(sb.formation(after), expected, "the formation table")
        only_changes(save, sb.read(sc.save), set(range(sb.FORMATION, sb.FORMATION + 44)), "the formation's writes")
    with sc.step("ﾌｫｰﾒｰｼｮﾝ again reads the file; a typed value is dropped by ｷｬﾝｾﾙ"):
        k.press("ﾌｫｰﾒｰｼｮﾝ")
        form = k.dialog("Formation")
        expect_equal([k.cell("SGForm", r, 0, form).name for r in range(11)], [str(v) for v in expected], "the values")
        k.edit_cell("SGForm", 0, 0, "9", form)
        k.press("ｷｬﾝｾﾙ", form)
        k.app.window_gone("Formation")
        expect_equal(sb.formation(sb.read(sc.save)), expected, "the formation table after ｷｬﾝｾﾙ")
    with sc.check("Escape leaves the formation dialog as ｷｬﾝｾﾙ does"):
        k.press("ﾌｫｰﾒｰｼｮﾝ")
        form = k.dialog("Formation")
        escape_closes(k, "Formation", form)
        expect_equal(sb.formation(sb.read(sc.save)), expected, "the formation table after Escape")
    with sc.step("終了 with an unsaved edit asks about both; OK ends the program, nothing written"):
        kept = sb.read(sc.save)
        k.turn_to("能力")
        k.retype("EDGold", "999")
        k.press("終了")
        k.answer(k.message("データが変更されています。終了しますか？"), "OK")
        expect_equal(k.wait_exit(), 0, "the exit code")
        expect(sb.read(sc.save) == kept, "the save changed at the end")


SCENES = [("open", scene_open), ("pages", scene_pages), ("details", scene_details), ("grid", scene_grid), ("focus", scene_focus),
          ("activation", scene_activation),
          ("discard", scene_discard), ("items", scene_items),
          ("dump", scene_dump), ("keep", scene_keep), ("files", scene_files), ("formation", scene_formation)]


class Runner:
    def __init__(self, args, desk, work, demo):
        self.kova_binary, self.desk, self.work, self.demo = args.kova, desk, work, demo
        self.passed = self.failed = 0
        self.aborted = []

    def grab(self, node):
        import screen
        x, y, w, h = node.extents()
        return screen.grab(self.desk.env["DISPLAY"], x, y, w, h)

    def run(self, name, body):
        sc = Scene(self, name)
        try:
            body(sc)
        except StepFailed:
            self.aborted.append(name)
        finally:
            sc.close()
        if name in self.aborted:
            with open(os.path.join(sc.dir, "kova.log"), errors="replace") as log:
                tail = log.read()[-3000:].strip()
            if tail:
                print("      the program's output:\n" + "\n".join("      | " + l for l in tail.splitlines()), flush=True)


def main(scenes=None, doc=__doc__):
    """Runs the scenes (name, function) asked for on the command line; every one by default."""
    scenes = scenes or SCENES
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    parser.add_argument("--kova")
    parser.add_argument("--make-demo")
    parser.add_argument("--scene", action="append", help="run only this scene (may repeat)")
    parser.add_argument("--list", action="store_true", help="list the scenes")
    parser.add_argument("--names", action="store_true", help="the scenes' names alone, one a line (ctest's list)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder (files and logs)")
    args = parser.parse_args()
    if args.list:
        for name, body in scenes:
            print(f"{name:10} {body.__doc__.split(chr(10))[0]}")
        return 0
    if args.names:
        print("\n".join(name for name, _ in scenes))
        return 0
    if not args.kova or not args.make_demo:
        parser.error("--kova and --make-demo are needed to run scenes")
    # The program runs in each scene's folder: paths given relative to here must still name it.
    args.kova, args.make_demo = os.path.abspath(args.kova), os.path.abspath(args.make_demo)
    chosen = [(n, b) for n, b in scenes if not args.scene or n in args.scene]
    if not chosen:
        print(f"no such scene: {args.scene}", file=sys.stderr)
        return 2

    for program in (args.kova, args.make_demo):
        if not os.access(program, os.X_OK):
            print(f"FAIL: no program {program}")
            return 1
    missing = xdesk.missing_tools()
    if (no_atspi := ensure_pyatspi()):
        missing.append(no_atspi)
    if missing:
        print(f"SKIP: the X session test needs {', '.join(missing)}")
        return SKIP

    work = tempfile.mkdtemp(prefix="kova-x11-")
    demo = os.path.join(work, "demo")
    subprocess.run([args.make_demo, demo], check=True, stdout=subprocess.DEVNULL)
    started = time.monotonic()
    try:
        with xdesk.Desktop() as desk:
            import a11y
            a11y.connect(desk.env)
            runner = Runner(args, desk, work, demo)
            for name, body in chosen:
                runner.run(name, body)
    except xdesk.Unavailable as why:
        print(f"SKIP: no X session could be started here ({why})")
        shutil.rmtree(work, ignore_errors=True)
        return SKIP
    took = time.monotonic() - started
    if runner.aborted:
        print(f"scenes ended early by a failure: {', '.join(runner.aborted)}")
    print(f"x11 session: {runner.passed} passed, {runner.failed} failed ({took:.0f} s)")
    if args.keep:
        print(f"work folder (files, program logs): {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if runner.failed else 0


if __name__ == "__main__":
    sys.exit(main())
