"""The running editor as a person meets it: its windows, controls, questions and menus,
reached by the mouse and the keyboard (X input) and read back through the accessibility bus."""

import os
import re
import subprocess

import a11y
import checks
from xdesk import wait_for

# Seconds for a state the program should reach at once: room for an ASan build on a machine
# busy with other tests. Known long operations (start, the dump's fill) wait longer.
WAIT = 6


def gone(node):
    try:
        return not node.showing
    except Exception:  # noqa: BLE001 - the object left the bus with its window
        return True


class Kova:
    def __init__(self, desk, binary, args, cwd, log):
        self.desk = desk
        env = dict(desk.env, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   LANG="C.UTF-8", LC_ALL="C.UTF-8", LANGUAGE="C")
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        self.process = subprocess.Popen([binary, *args], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                        stdout=log, stderr=subprocess.STDOUT)
        self.app = a11y.find_app(self.process, timeout=30)
        self.main = self.app.window("KOVA - ", timeout=30, exact=False)
        self.mapped(re.escape(self.main.name), 30)

    def close(self):
        checks.stop(self.process)

    # Reading.

    def control(self, name, window=None, role=None):
        return self.app.control(window or self.main, name, role)

    def title(self):
        return self.main.name

    def text(self, name, window=None):
        return self.control(name, window).text()

    def entries(self, name, window=None):
        return self.control(name, window).entries()

    def selected(self, name, window=None):
        return self.control(name, window).selected()

    def page(self):
        """The caption of the notebook page in front (the tab list is named after it)."""
        notebook = self.control("TabNote")
        return next(c for c in notebook.find_all("page tab list")).name

    def active(self, window=None):
        return (window or self.main).has("active")

    def alerts(self):
        return [w for w in self.app.windows() if w.role == "alert"]

    def dialog_titles(self):
        return [w.name for w in self.app.windows() if w is not self.main and w.name != self.main.name]

    # Waiting for what a person would see.

    def wait_text(self, name, expected, window=None, what=None):
        return wait_for(what or f"{name} to show {expected!r} (shows {self.text(name, window)!r})",
                        lambda: self.text(name, window) == expected or None, WAIT)

    def wait_selected(self, name, expected, window=None):
        return wait_for(f"{name} to select {expected!r} (selects {self.selected(name, window)!r})",
                        lambda: self.selected(name, window) == expected or None, WAIT)

    def wait_page(self, caption):
        return wait_for(f"page {caption!r} in front (shows {self.page()!r})", lambda: self.page() == caption or None, WAIT)

    def wait_focus(self, name, window=None):
        return wait_for(f"the focus on {name}", lambda: self.control(name, window).focused or None, WAIT)

    def wait_focus_left(self, name, window=None):
        return wait_for(f"the focus to leave {name}", lambda: not self.control(name, window).focused or None, WAIT)

    def until(self, what, probe, timeout=WAIT):
        """Waits for probe() while no message box may come up on the way."""
        def look():
            if self.alerts():
                raise AssertionError(f"unexpected message {self.message_text(self.alerts()[0])!r} "
                                     f"while waiting for {what}")
            return probe()
        return wait_for(what, look, timeout)

    def settled(self, name, expected, window=None, what=None):
        """Waits for a text while no question may come up on the way."""
        return self.until(what or f"{name} to show {expected!r} (shows {self.text(name, window)!r})",
                          lambda: self.text(name, window) == expected or None)

    # Acting.

    def click(self, node, button=1, repeat=1):
        x, y = wait_for(f"{node} on the screen", node.center, WAIT)
        self.desk.click(x, y, button, repeat)

    def press(self, caption, window=None):
        """Clicks a button by its caption."""
        self.click(self.control(caption, window, "push button"))

    def entry(self, list_name, text, window=None, prefix=True, index=None):
        """The entry of a list whose text is (or begins with) `text`; `index`, where known,
        spares a long list's walk."""
        lst = self.control(list_name, window)
        def probe():
            if index is not None:
                node = lst.child(index)
                return node if (node.name.startswith(text) if prefix else node.name == text) else None
            for node in lst.children():
                if node.name.startswith(text) if prefix else node.name == text:
                    return node
            return None
        return wait_for(f"an entry {text!r} in {list_name} (entries {lst.entries()[:20]!r})", probe, WAIT)

    def click_entry(self, list_name, text, window=None, button=1, repeat=1, index=None):
        node = self.entry(list_name, text, window, index=index)
        self.click(node, button, repeat)
        return node

    def turn_to(self, caption):
        tab = next(c for c in self.control("TabNote").find_all("page tab list")[0].children() if c.name == caption)
        self.click(tab)
        self.wait_page(caption)

    def retype(self, name, value, window=None):
        """Puts `value` into a field as a person does: click into it, select all, type. (X
        delivers the keys after the click, so nothing is waited for in between.)"""
        mark = a11y.focus_serial()
        self.click(self.control(name, window))
        self.desk.key("ctrl+a")
        self.desk.type(value)
        self.typed(value, mark)

    def typed(self, value, mark):
        """Waits for the control focused since `mark` to show what was typed. Qt holds each
        key until the accessibility bus has answered for it, but not a click: on a busy
        machine the next click would overtake the typing."""
        def shows():
            seen = []
            for node in a11y.focused(mark):
                try:
                    text = node.text()
                except Exception:  # noqa: BLE001 - an editor closed meanwhile
                    continue
                if value in text:
                    return True
                seen.append(f"{node}: {text!r}")
            raise LookupError("the focused controls show " + ", ".join(seen) if seen else "nothing has the focus")
        wait_for(f"{value!r} typed into the focused control", shows)

    def cell(self, grid, row, column, window=None):
        """A data cell of a grid (rows and columns counted without the fixed ones)."""
        table = self.control(grid, window).acc.queryTable()
        acc = table.getAccessibleAt(row, column)
        if acc is None:
            raise LookupError(f"no cell {row},{column} in {grid}")
        return a11y.Node(acc)

    def row_header(self, grid, row, window=None):
        acc = self.control(grid, window).acc.queryTable().getRowHeader(row)
        return acc.name if acc is not None else None

    def wait_dump_filled(self, dump):
        """The dump fills row by row, handing control back after each; edits must wait for
        its last row's offset."""
        table = self.control("SGDump", dump).acc.queryTable()
        last = table.nRows - 1
        wait_for("the dump's fill to reach its last row", lambda: self.row_header("SGDump", last, dump) == "17D0" or None, 60)

    def edit_cell(self, grid, row, column, value, window=None):
        node = self.cell(grid, row, column, window)
        mark = a11y.focus_serial()
        self.click(node)
        self.desk.key("ctrl+a")
        self.desk.type(value)
        self.typed(value, mark)
        return node

    def mapped(self, pattern, timeout=WAIT):
        """Waits until the X server shows a window whose title matches: Qt reports a window
        shown before the window manager has put it on the screen, and a click sent in between
        is lost."""
        wait_for(f"the X server to show the window {pattern!r} (the program says it is shown; it is not mapped)",
                 lambda: self.desk.shown_windows(pattern) or None, timeout)

    def window(self, title, timeout=WAIT):
        """A window of the program by its title, once it is on the screen."""
        window = self.app.window(title, timeout)
        self.mapped(f"^{re.escape(title)}$", timeout)
        return window

    # The dialogs that stay open beside the main window are moved aside, as a person drags
    # them, so that they cover none of its controls (the window manager centres them on it).
    ASIDE = {"Item": (905, 10), "Dump": (905, 340), "Formation": (905, 660)}

    def dialog(self, title):
        window = self.window(title)
        if title in self.ASIDE:
            x, y = self.ASIDE[title]
            for wid in self.desk.shown_windows(f"^{re.escape(title)}$"):
                self.desk.xdotool("windowmove", wid, x, y)
            wait_for(f"the {title} dialog moved aside",
                     lambda: abs(window.extents()[0] - x) < 40 and abs(window.extents()[1] - y) < 60 or None, WAIT)
        return window

    # Questions and messages.

    @staticmethod
    def message_text(box):
        return "\n".join(box.labels()).replace("\r\n", "\n")

    def message(self, expected=None):
        """The message box now shown, once it shows; with `expected`, its text must be that."""
        box = wait_for(f"a message box{' ' + repr(expected) if expected else ''} (windows {self.app.window_titles()})",
                       lambda: (self.alerts() or [None])[0], WAIT)
        text = wait_for("the message's text", lambda: self.message_text(box), WAIT)
        self.mapped(f"^{re.escape(box.name)}$")
        if expected is not None and text != expected:
            raise AssertionError(f"the message box says {text!r}, expected {expected!r}")
        return box

    def details(self, box):
        """Opens a message box's details with its button, as a person does; returns their text."""
        self.click(box.find("Show Details...", "push button"))
        field = wait_for("the message's details", lambda: next(
            (n for n in box.find_all("text") if n.showing and n.text()), None), WAIT)
        return field.text().replace("\r\n", "\n")

    def answer(self, box, button):
        """Clicks a button of a message box; the box must close."""
        self.click(box.find(button, "push button"))
        wait_for(f"the message box to close after {button}", lambda: gone(box), WAIT)

    def clear_messages(self, button):
        """Answers every message box shown with `button`."""
        for box in self.alerts():
            self.answer(box, button)

    # Menus.

    def open_menu(self, node):
        """Right-clicks on `node` (an entry of a list) and returns the pop-up menu shown."""
        before = a11y.menu_count()
        self.click(node, button=3)
        return a11y.popup_menu(before, WAIT)

    @staticmethod
    def menu_states(menu):
        return {item.name: item.enabled for item in menu.children()}

    def choose(self, menu, caption):
        # A menu just shown may still be adding its entries to the accessibility tree.
        try:
            item = wait_for(f"the menu entry {caption!r}",
                            lambda: next((i for i in menu.children() if i.name == caption), None), 2)
        except AssertionError:
            item = None
        if item is None:
            raise AssertionError(f"the menu has no entry {caption!r} ({[i.name for i in menu.children()]})")
        if not item.enabled:
            raise AssertionError(f"the menu entry {caption!r} is disabled")
        self.click(item)
        wait_for("the menu to close", lambda: gone(menu), WAIT)

    def dismiss_menu(self, menu):
        self.desk.key("Escape")
        wait_for("the menu to close on Escape", lambda: gone(menu), WAIT)

    # The end.

    def wait_exit(self, timeout=WAIT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout} s") from None

    def file_dialog(self, title, path):
        """Types a path into the file dialog `title` now shown and accepts it. (Qt's file dialog
        lists the folder before it shows: slow on a busy machine.)"""
        dialog = self.window(title, 4 * WAIT)
        name_field = wait_for("the file dialog's file name field",
                              lambda: next((t for t in dialog.find_all("text") if t.showing and t.has("editable")), None), WAIT)
        self.click(name_field)
        self.desk.key("ctrl+a")
        self.desk.type(os.fspath(path))
        self.desk.key("Return")
        try:
            self.app.window_gone(title, WAIT)
        except AssertionError:
            # The name field's completer, late on a busy machine, took that Enter for itself;
            # the dialog still shows the path.
            if any(w.name == title for w in self.app.windows()):
                self.desk.key("Return")
            self.app.window_gone(title, 2 * WAIT)
