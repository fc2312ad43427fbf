#!/usr/bin/env python3
"""Where the window meets a person, replayed as a player met it: under Xvfb with a window
manager, by the mouse wheel, the mouse and the keys, read through the accessibility bus and
the save's bytes. A stale item dialog, the wheel over the page, full-width digits, Shift+Tab
out of a page, a drop-down's keys in the item dialog's lists, a save that cannot be opened, a
character that cannot be read, the menu key, the close box with unsaved edits, undo and redo
of the character's edits and of typing not yet left, and the fixed frame.

usage: guards_and_keys_test.py --kova KOVA --make-demo MAKE_DEMO [--scene NAME ...] [--list] [--keep]
Exit 0 passed, 1 failed, 77 skipped (no X server, window tools or accessibility bus).
"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no caches beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y  # noqa: E402
import kova_session_test as session  # noqa: E402
import save_bytes as sb  # noqa: E402
import screen  # noqa: E402
from checks import expect, expect_equal, only_changes, slot_range, written  # noqa: E402
from kova_session_test import write_back  # noqa: E402
from kova_window import WAIT  # noqa: E402
from xdesk import wait_for  # noqa: E402

STALE = ("アイテムを表示した後にキャラ、持ち物の選択かデータが変わったため、書き込みませんでした。\n"
         "詳細表示を開き直してください。")


def open_held_item(sc, k, slot, line_k):
    """Character `slot`, page 持ち物, the seal opened, held item `line_k` in the item dialog."""
    save = sb.read(sc.save)
    rec = sb.record(save, slot)
    k.click_entry("LBCharList", f" {slot:03d}:")
    k.wait_text("EDName", sb.name(rec))
    k.turn_to("持ち物")
    k.click(k.control("封印を解く", role="check box"))
    k.answer(k.message("ほんとに封印を解いちゃいますか？"), "OK")
    line = sb.held_line(line_k, sb.held(rec, line_k))
    k.click_entry("LBHold", line, repeat=2)
    return k.dialog("Item")


def scene_stale_item(sc):
    """An item dialog left open on one character's item writes nothing over another's, nor over
    a paste since; the record the dialog stands for still takes its Apply."""
    save = sb.read(sc.save)
    k = sc.start(sc.save)
    with sc.step("the item dialog on held item 1 of slot 001, its weight typed"):
        item = open_held_item(sc, k, 1, 1)
        k.edit_cell("SGItem", 2, 0, "77", item)
    with sc.step("another character chosen: 更新(A) refuses with a message and writes nothing"):
        other = sb.record(save, 2)
        k.click_entry("LBCharList", " 002:")
        k.wait_text("EDName", sb.name(other))
        k.press("更新(A)", item)
        k.answer(k.message(STALE), "OK")
        expect(k.app.window("Item"), "the item dialog closed")
        after = write_back(sc, k, sb.name(other))
        only_changes(save, after, set(), "the write-back of slot 002 after the refused Apply")
    with sc.step("back on slot 001, a paste over the line shown: OK refuses and keeps the dialog"):
        first = sb.record(save, 1)
        k.click_entry("LBCharList", " 001:")
        k.wait_text("EDName", sb.name(first))
        second = k.click_entry("LBHold", sb.held_line(2, sb.held(first, 2)))
        k.choose(k.open_menu(second), "コピー")
        line = k.click_entry("LBHold", sb.held_line(1, sb.held(first, 1)))  # the dialog shows it
        wait_for("the dialog to show held item 1",
                 lambda: k.cell("SGItem", 1, 0, item).name == sb.item_name(sb.held(first, 1)) or None)
        k.edit_cell("SGItem", 2, 0, "66", item)
        k.choose(k.open_menu(line), "貼り付け")
        k.press("OK", item)
        k.answer(k.message(STALE), "OK")
        expect(k.app.window("Item"), "the item dialog closed on a refused OK")
    with sc.step("shown again, the dialog applies into the pasted item, which is written back"):
        pasted = sb.held_line(1, sb.held(sb.record(save, 1), 2))
        k.click_entry("LBHold", pasted, repeat=2)
        item = k.dialog("Item")
        k.edit_cell("SGItem", 2, 0, "55", item)
        k.press("OK", item)
        k.app.window_gone("Item")
        after = write_back(sc, k, sb.name(sb.record(save, 1)))
        held = bytearray(sb.held(sb.record(save, 1), 2))
        held[40:44] = (55).to_bytes(4, "little", signed=True)
        expect(sb.held(sb.record(after, 1), 1) == bytes(held), "held item 1 is not item 2 with weight 55")


def combo_boxes(k):
    """The drop-down lists shown on the page in front, top to bottom, left to right."""
    shown = [c for c in k.main.find_all("combo box") if c.showing]
    return sorted(shown, key=lambda c: (c.extents()[1], c.extents()[0]))


def scene_wheel_and_digits(sc):
    """A wheel turned over the page changes no drop-down; full-width digits are a number; Shift+Tab
    leaves the page by its tab bar."""
    save = sb.read(sc.save)
    slot = 3
    rec = sb.record(save, slot)
    k = sc.start(sc.save)
    with sc.step("on page 能力 with the focus in お金, the wheel turns over 性別 and 特徴"):
        k.click_entry("LBCharList", f" {slot:03d}:")
        k.wait_text("EDName", sb.name(rec))
        k.turn_to("能力")
        k.click(k.control("EDGold"))
        k.wait_focus("EDGold")
        boxes = combo_boxes(k)
        expect(len(boxes) >= 3, f"three drop-down lists on page 能力 ({len(boxes)})")
        shown = [b.name for b in boxes]
        for box in (boxes[0], boxes[2]):  # 性別, 特徴
            x, y = box.center()
            k.desk.move(x, y)
            for button in (5, 5, 4, 5):
                k.desk.click(x, y, button)
        time.sleep(0.3)
        expect_equal([b.name for b in combo_boxes(k)], shown, "the drop-down lists' values after the wheel")
        k.wait_focus("EDGold")
    with sc.step("お金 typed as ５０００ (what an input method gives) is written as 5000"):
        k.retype("EDGold", "５０００")
        k.wait_text("EDGold", "５０００")
        k.click(k.control("EDName"))
        k.wait_focus("EDName")
        after = write_back(sc, k, sb.name(rec))
        expect_equal(sb.word(sb.record(after, slot), sb.GOLD), 5000, "Gold in the file")
        only_changes(save, after, slot_range(slot, sb.words_at([sb.GOLD] + session.derived_words())), "the write")
    with sc.step("Shift+Tab from 称号, the page's first field, reaches the tab bar: Right turns the page"):
        k.click(k.control("EDNickName"))
        k.wait_focus("EDNickName")
        k.desk.key("shift+Tab")
        k.wait_focus_left("EDNickName")
        k.desk.key("Right")
        k.wait_page("家系")
        k.desk.key("shift+Tab")
        k.wait_focus("LBKeep")


def scene_pick_list(sc):
    """The item dialog's lists work like a drop-down's by the keys."""
    k = sc.start(sc.save)
    with sc.step("F4 on 種別１ opens its list with the value marked and the focus in it"):
        item = open_held_item(sc, k, 1, 1)
        cell = k.cell("SGItem", 3, 0, item)
        before = cell.name
        k.click(cell)
        k.desk.key("F4")
        wait_for("LBType1 shown", lambda: k.control("LBType1", item).showing or None)
        k.wait_focus("LBType1", item)
        marked = k.selected("LBType1", item)
        expect(len(marked) == 1 and int(marked[0][:3]) == int(before[:3]),
               f"the entry marked {marked} is the value {before!r}")
    with sc.step("Down moves the mark and leaves the list open; Escape closes it, not the dialog"):
        entries = k.entries("LBType1", item)
        at = entries.index(marked[0])
        k.desk.key("Down")
        k.wait_selected("LBType1", [entries[at + 1]], item)
        expect(k.control("LBType1", item).showing, "the list closed on Down")
        k.desk.key("Escape")
        wait_for("the list to close on Escape", lambda: not k.control("LBType1", item).showing or None)
        expect(k.app.window("Item").showing, "Escape closed the item dialog")
        expect_equal(k.cell("SGItem", 3, 0, item).name, before, "the cell after Escape")
    with sc.step("Alt+Down opens it again; Down and Enter pick the entry below the value"):
        k.desk.key("alt+Down")
        wait_for("LBType1 shown", lambda: k.control("LBType1", item).showing or None)
        k.desk.key("Down")
        k.desk.key("Return")
        wait_for("the list to close on Enter", lambda: not k.control("LBType1", item).showing or None)
        wait_for("the cell to hold the entry picked",
                 lambda: k.cell("SGItem", 3, 0, item).name == entries[at + 1] or None)


def scene_open_failures(sc):
    """A save that cannot be opened is told, and the one open stays; a character the game holds
    is told too, and the pages stay on the one shown."""
    save = sb.read(sc.save)
    short = os.path.join(sc.dir, "short.lde")
    with open(short, "wb") as f:
        f.write(save[:sb.FORMATION])
    k = sc.start(sc.save)
    title = k.title()
    with sc.step("ﾌｧｲル指定 on a file too short for a save: one message naming why"):
        k.click_entry("LBCharList", " 002:")
        k.wait_text("EDName", sb.name(sb.record(save, 2)))
        k.press("ﾌｧｲル指定")
        k.file_dialog("Open", short)
        k.answer(k.message("セーブデータを開けませんでした。\nファイルが短すぎます。セーブデータではないようです。"), "OK")
    with sc.check("the caption, the list and the character stay those of the save still open"):
        expect_equal(k.title(), title, "the caption")
        expect_equal(k.entries("LBCharList"), session.demo_entries(save), "the list")
        expect_equal(k.text("EDName"), sb.name(sb.record(save, 2)), "the name shown")
    with sc.step("a character clicked while another program holds the save: told, and the list goes back"):
        holder = subprocess.Popen(["/usr/bin/flock", "--exclusive", sc.save, "sleep", "30"])
        try:
            time.sleep(0.3)
            k.click_entry("LBCharList", " 003:")
            box = k.message()
            text = k.message_text(box)
            k.answer(box, "OK")
        finally:
            holder.kill()
            holder.wait()
        expect_equal(text, "キャラクタを読み込めませんでした。\nファイルが他のプログラムで使用中です。", "the message")
        expect_equal(k.text("EDName"), sb.name(sb.record(save, 2)), "the name shown")
        k.wait_selected("LBCharList", [sb.list_entry(2, sb.record(save, 2))])


def scene_menu_key_and_close(sc):
    """The menu key opens the focused list's menu; the close box with unsaved edits asks."""
    save = sb.read(sc.save)
    k = sc.start(sc.save)
    with sc.step("the menu key over the character list opens its menu by the selected entry"):
        entry = k.click_entry("LBCharList", " 005:")
        k.wait_text("EDName", sb.name(sb.record(save, 5)))
        before = a11y.menu_count()
        k.desk.key("Menu")
        menu = a11y.popup_menu(before, WAIT)
        expect("名前順" in k.menu_states(menu), f"the character menu ({k.menu_states(menu)})")
        mx, my, _, _ = menu.extents()
        ex, ey, ew, eh = entry.extents()
        expect(ey - 4 <= my <= ey + eh + 4, f"the menu at y {my}, the entry at {ey}..{ey + eh}")
        k.dismiss_menu(menu)
    with sc.step("Shift+F10 on 持ち物's list opens the item menu"):
        k.turn_to("持ち物")
        k.click_entry("LBHold", "  2:")
        before = a11y.menu_count()
        k.desk.key("shift+F10")
        menu = a11y.popup_menu(before, WAIT)
        expect("詳細表示" in k.menu_states(menu), f"the item menu ({k.menu_states(menu)})")
        k.dismiss_menu(menu)
    with sc.step("with an unsaved edit the close box asks; Cancel keeps the window and the edit"):
        k.turn_to("能力")
        k.retype("EDGold", "4321")
        k.wait_text("EDGold", "4321")
        k.desk.key("alt+F4")  # the window manager's close
        k.answer(k.message("データが変更されています。終了しますか？"), "Cancel")
        time.sleep(0.3)
        expect(k.process.poll() is None, "the program ended on Cancel")
        k.wait_text("EDGold", "4321")
    with sc.step("the close box again, answered OK: the program ends, nothing written"):
        k.desk.key("alt+F4")
        k.answer(k.message("データが変更されています。終了しますか？"), "OK")
        expect_equal(k.wait_exit(), 0, "the exit code")
        expect(sb.read(sc.save) == save, "the save changed at the end")


def scene_undo(sc):
    """Edits, a paste, an item dialog's apply and an import, each undone and redone by the keys and
    the menu, the pages and the written bytes following; undone to the record as read, another
    character loads without the discard question."""
    save = sb.read(sc.save)
    demo_chr = sb.read(sc.chr)
    k = sc.start(sc.save)
    rec3 = sb.record(save, 3)
    with sc.step("お金 typed and left, Ctrl+Z and Ctrl+Y take it back and forth"):
        k.click_entry("LBCharList", " 003:")
        k.wait_text("EDName", sb.name(rec3))
        k.turn_to("能力")
        k.retype("EDGold", "5000")
        k.desk.key("Tab")
        k.wait_focus("EDHealth")
        k.desk.key("ctrl+z")
        k.wait_text("EDGold", str(sb.word(rec3, sb.GOLD)))
        k.desk.key("ctrl+y")
        k.wait_text("EDGold", "5000")
        k.desk.key("ctrl+shift+z")  # nothing further to redo
        k.desk.key("ctrl+z")
        k.wait_text("EDGold", str(sb.word(rec3, sb.GOLD)))
    with sc.check("undone to the record as read, another character loads without the discard question"):
        k.click_entry("LBCharList", " 001:")
        k.settled("EDName", sb.name(sb.record(save, 1)), what="slot 001 loaded without a question")
    rec = sb.record(save, 1)
    line2, line3 = sb.held_line(2, sb.held(rec, 2)), sb.held_line(3, sb.held(rec, 3))
    pasted = sb.held_line(3, sb.held(rec, 2))
    with sc.step("a paste over held item 3 undone and redone from the character menu"):
        k.turn_to("持ち物")
        k.click(k.control("封印を解く", role="check box"))
        k.answer(k.message("ほんとに封印を解いちゃいますか？"), "OK")
        k.choose(k.open_menu(k.click_entry("LBHold", line2)), "コピー")
        k.choose(k.open_menu(k.click_entry("LBHold", line3)), "貼り付け")
        wait_for("the pasted line", lambda: k.entries("LBHold")[2] == pasted or None)
        k.choose(k.open_menu(k.entry("LBCharList", " 001:")), "元に戻す")
        wait_for("the line as read", lambda: k.entries("LBHold")[2] == line3 or None)
        k.choose(k.open_menu(k.entry("LBCharList", " 001:")), "やり直し")
        wait_for("the pasted line again", lambda: k.entries("LBHold")[2] == pasted or None)
    with sc.step("the item dialog's weight applied with OK, then undone by Ctrl+Z in the main window"):
        k.click_entry("LBHold", pasted, repeat=2)
        item = k.dialog("Item")
        k.edit_cell("SGItem", 2, 0, "77", item)
        k.press("OK", item)
        k.app.window_gone("Item")
        k.click_entry("LBHold", pasted)
        k.desk.key("ctrl+z")
        time.sleep(0.3)
    with sc.step("an import undone puts the character back on the pages; redone, it is there again"):
        imported = sb.name(demo_chr[:sb.RECORD])
        k.choose(k.open_menu(k.entry("LBCharList", " 001:")), "ｷｬﾗ読み込み")
        k.file_dialog("Open", sc.chr)
        profile = k.window("Profile")
        k.press("OK", profile)
        k.answer(k.message("キャラクタデータを読み込みました"), "OK")
        k.wait_text("EDName", imported)
        k.turn_to("能力")
        k.click(k.control("EDName"))
        k.desk.key("ctrl+z")
        k.wait_text("EDName", sb.name(rec))
        k.desk.key("ctrl+y")
        k.wait_text("EDName", imported)
        k.desk.key("ctrl+z")
        k.wait_text("EDName", sb.name(rec))
    with sc.step("ｷｬﾗ書戻 writes the pasted item with its weight as read: only held item 3 changed"):
        after = write_back(sc, k, sb.name(rec))
        expect(sb.held(sb.record(after, 1), 3) == sb.held(rec, 2), "held item 3 is not held item 2 as read")
        allowed = {sb.held_offset(3) + i for i in range(sb.ITEM)} | sb.words_at(session.derived_words())
        only_changes(save, after, slot_range(1, allowed), "the write-back")


def scene_undo_typing(sc):
    """Typing not yet left and the committed edits walk one history: Ctrl+Z takes the typing back
    first, a committed edit after it drops its redo, Ctrl+Y and Ctrl+Shift+Z then redo that edit
    (in the field whose typing was undone too), and typing undone back to the record as read asks
    nothing when the next character is clicked."""
    save = sb.read(sc.save)
    k = sc.start(sc.save)
    rec3 = sb.record(save, 3)
    gold = str(sb.word(rec3, sb.GOLD))
    with sc.step("お金 typed and not left, then Ctrl+Z: the typing goes back"):
        k.click_entry("LBCharList", " 003:")
        k.wait_text("EDName", sb.name(rec3))
        k.turn_to("能力")
        health = k.text("EDHealth")
        k.retype("EDGold", "5000")
        k.wait_text("EDGold", "5000")
        k.desk.key("ctrl+z")
        k.wait_text("EDGold", gold)
    with sc.step("体力 typed and left: a committed edit"):
        k.retype("EDHealth", "77")
        k.desk.key("Tab")
        k.wait_text("EDHealth", "77")
    with sc.step("in お金 again, Ctrl+Z, Ctrl+Y, Ctrl+Z and Ctrl+Shift+Z walk the one history"):
        k.click(k.control("EDGold"))
        k.wait_focus("EDGold")
        for key, shown in (("ctrl+z", health), ("ctrl+y", "77"), ("ctrl+z", health), ("ctrl+shift+z", "77")):
            k.desk.key(key)
            k.wait_text("EDHealth", shown, what=f"{key}: 体力 to show {shown}")
            expect_equal(k.text("EDGold"), gold, f"お金 after {key}, whose typing was undone before the edit")
        k.desk.key("ctrl+y")  # nothing further
        time.sleep(0.3)
        expect_equal((k.text("EDGold"), k.text("EDHealth")), (gold, "77"), "the fields after a redo past the end")
        k.desk.key("ctrl+z")
        k.wait_text("EDHealth", health)
    with sc.check("typing undone back to the record as read: the next character loads without a question"):
        k.retype("EDGold", "6000")
        k.wait_text("EDGold", "6000")
        k.desk.key("ctrl+z")
        k.wait_text("EDGold", gold)
        k.click_entry("LBCharList", " 001:")
        k.settled("EDName", sb.name(sb.record(save, 1)), what="slot 001 loaded without a question")
        expect(sb.read(sc.save) == save, "the save changed")


def scene_fixed_frame(sc):
    """The main window's frame is fixed: a request of the window manager to maximise it (a title's
    double click, a desktop's key) leaves it at its size, and its controls take clicks after it."""
    k = sc.start(sc.save)
    with sc.step("no maximise offered; a maximise request leaves the window at 504 x 357"):
        k.mapped("^KOVA - ")
        window = k.desk.shown_windows("^KOVA - ")[-1]
        expect_equal(k.desk.window_size(window), (504, 357), "the client size")
        actions = k.desk.window_property(window, "_NET_WM_ALLOWED_ACTIONS")
        expect("_NET_WM_ACTION_MAXIMIZE" not in actions, f"the frame offers to maximise ({actions})")
        screen.request_maximise(k.desk.env["DISPLAY"], window)
        time.sleep(1.0)
        expect_equal(k.desk.window_size(window), (504, 357), "the client size after the request")
    with sc.step("a click on a page's tab still turns the page"):
        k.turn_to("家系")


def scene_table(sc):
    """Ctrl+L opens 一覧表 with a row per occupied slot; a click on a heading sorts the rows by it,
    typing in its find field keeps the rows whose name (title, held item) holds the text, and a double click on a row
    loads that character in the main window."""
    save = sb.read(sc.save)
    slots = sb.occupied(save)
    names = {slot: sb.name(sb.record(save, slot)) for slot in slots}
    k = sc.start(sc.save)
    with sc.step("Ctrl+L over the character list opens the table, one row per occupied slot"):
        k.click_entry("LBCharList", f" {slots[0]:03d}:")
        k.wait_text("EDName", names[slots[0]])
        k.desk.key("ctrl+l")
        table = k.app.window("一覧表 - ", WAIT, exact=False)
        k.mapped("^一覧表 - ")
        grid = k.control("SGTable", table).acc.queryTable()

        def column(c):
            return [k.cell("SGTable", r, c, table).name for r in range(grid.nRows)]
        k.until("the table's rows", lambda: column(0) == [str(s) for s in slots] or None)
        expect_equal(column(1), [names[s] for s in slots], "the names")
    with sc.step("a click on 名前's heading sorts by name, a second reverses"):
        heading = a11y.Node(grid.getColumnHeader(1))
        by_name = sorted(slots, key=lambda s: (names[s].encode("cp932"), s))
        k.click(heading)
        k.until("the rows by name", lambda: column(0) == [str(s) for s in by_name] or None)
        expect(a11y.Node(grid.getColumnHeader(1)).name == "名前 ▲", "the heading shows the order")
        k.click(heading)
        reverse = sorted(slots, key=lambda s: (names[s].encode("cp932"), -s), reverse=True)
        k.until("the rows by name reversed", lambda: column(0) == [str(s) for s in reverse] or None)
    with sc.step("typing in the find field keeps the rows whose name holds the text"):
        target = slots[len(slots) // 2]
        text = names[target][:2]
        def holds(s):
            rec = sb.record(save, s)
            items = [sb.item_name(sb.held(rec, h)) for h in range(1, 17) if sb.item_number(sb.held(rec, h)) != -1]
            return any(text in t for t in [names[s], sb.text(rec, 25, 15)] + items)
        found = [s for s in reverse if holds(s)]
        k.click(k.control("EDTableFind", table))
        k.desk.type(text)
        k.wait_text("EDTableFind", text, table)
        k.until(f"the rows holding {text!r}", lambda: column(0) == [str(s) for s in found] or None)
    with sc.step("a double click on a row loads that character in the main window"):
        row = found.index(target)
        k.click(k.cell("SGTable", row, 1, table), repeat=2)
        k.wait_text("EDName", names[target])
        k.wait_selected("LBCharList", [sb.list_entry(target, sb.record(save, target))])
        expect(sb.read(sc.save) == save, "the save changed")


SCENES = [("stale_item", scene_stale_item), ("wheel", scene_wheel_and_digits), ("pick_list", scene_pick_list),
          ("open_failures", scene_open_failures), ("menu_key", scene_menu_key_and_close), ("undo", scene_undo),
          ("undo_typing", scene_undo_typing),
          ("fixed_frame", scene_fixed_frame), ("table", scene_table)]

if __name__ == "__main__":
    sys.exit(session.main(SCENES, __doc__))
