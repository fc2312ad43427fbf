"""What a person sees, read through the accessibility bus (AT-SPI): the program's windows by
their titles, controls by their accessible names (the control names), texts, selections,
states and where each control lies on the screen.

pyatspi reads the bus named by DBUS_SESSION_BUS_ADDRESS when it is first imported, so
`connect` must run after the desktop is up.
"""

import os
import time

from xdesk import wait_for

pyatspi = None
Atspi = None

# Subtrees that hold entries or cells: a search for a control does not walk into them.
_LEAF_ROLES = {"list", "table", "combo box", "page tab list", "menu"}


_menus = []  # popup menus as they were shown, newest last
_focused = []  # (serial, object) of the last few that took the focus, newest last
_focus_serial = 0
_context = None


def connect(env):
    """Imports pyatspi against the desktop's bus and listens for pop-up menus: Qt leaves them
    out of the program's windows and announces them only by an event."""
    global pyatspi, Atspi, _context
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = env["DBUS_SESSION_BUS_ADDRESS"]
    os.environ["DISPLAY"] = env["DISPLAY"]
    import pyatspi as _pyatspi
    from gi.repository import Atspi as _Atspi, GLib
    pyatspi, Atspi = _pyatspi, _Atspi
    _context = GLib.MainContext.default()

    def on_showing(event):
        try:
            if event.detail1 and event.source.getRoleName() in ("popup menu", "menu"):
                _menus.append(event.source)
        except Exception:  # noqa: BLE001 - a menu gone before it was looked at
            pass
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")

    def on_focused(event):
        global _focus_serial
        if event.detail1:
            _focus_serial += 1
            _focused[:] = _focused[-4:] + [(_focus_serial, event.source)]
    pyatspi.Registry.registerEventListener(on_focused, "object:state-changed:focused")


def pump():
    """Delivers the events that arrived (they come through GLib's loop)."""
    if _context is not None:
        while _context.iteration(False):
            pass


def focus_serial():
    """A mark for focused(): how many times the focus has moved so far."""
    pump()
    return _focus_serial


def focused(since):
    """The controls that took the focus after the mark `since`, newest first (a grid's cell
    editor, which has no name to be found by, and then the grid's cell, which Qt reports
    after it); while none has, the one that had the focus then."""
    pump()
    after = [acc for serial, acc in reversed(_focused) if serial > since]
    return [Node(acc) for acc in after or [acc for _, acc in _focused[-1:]]]


def menu_count():
    pump()
    return len(_menus)


def popup_menu(after, timeout=5):
    """The first pop-up menu shown since menu_count() returned `after`, once it shows."""
    def probe():
        pump()
        for acc in _menus[after:]:
            node = Node(acc)
            try:
                if node.showing and node.children():
                    return node
            except Exception:  # noqa: BLE001
                continue
        return None
    return wait_for("a pop-up menu", probe, timeout)


class Node:
    """One accessible object; every read asks the program afresh."""

    def __init__(self, acc):
        self.acc = acc

    def __repr__(self):
        try:
            return f"<{self.role} {self.name!r}>"
        except Exception:  # noqa: BLE001 - a vanished object still prints
            return "<gone>"

    @property
    def name(self):
        return self.acc.name or ""

    @property
    def role(self):
        return self.acc.getRoleName()

    def states(self):
        return {pyatspi.stateToString(s) for s in self.acc.getState().getStates()}

    def has(self, state):
        return state in self.states()

    @property
    def showing(self):
        return self.has("showing")

    @property
    def enabled(self):
        return self.has("enabled")

    @property
    def focused(self):
        return self.has("focused")

    def children(self):
        return [Node(c) for c in (self.acc[i] for i in range(self.acc.childCount)) if c is not None]

    def text(self):
        try:
            return self.acc.queryText().getText(0, -1)
        except NotImplementedError:
            return self.name

    def extents(self):
        e = self.acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height

    def center(self):
        x, y, w, h = self.extents()
        if w <= 0 or h <= 0:
            raise LookupError(f"{self} is not on the screen")
        return x + w // 2, y + h // 2

    def entries(self):
        """The texts of a list's entries (or a menu's items), in order."""
        return [c.name for c in self.children()]

    def selected(self):
        """The texts of the selected entries of a list."""
        if self.acc.childCount <= 50:  # walking a short list is quicker than Qt's selection query
            return [c.name for c in self.children() if c.has("selected")]
        try:
            selection = self.acc.querySelection()
        except NotImplementedError:
            return [c.name for c in self.children() if c.has("selected")]
        chosen = (selection.getSelectedChild(i) for i in range(selection.nSelectedChildren))
        return [c.name or "" for c in chosen if c is not None]

    def child(self, index):
        acc = self.acc.getChildAtIndex(index) if 0 <= index < self.acc.childCount else None
        if acc is None:
            raise LookupError(f"{self} has no entry {index}")
        return Node(acc)

    def find(self, name, role=None, showing=None):
        """The first control below this one with that accessible name (and role), breadth first."""
        queue = [self]
        while queue:
            node = queue.pop(0)
            for child in node.children():
                try:
                    child_role = child.role
                    if child.name == name and (role is None or child_role == role) and \
                            (showing is None or child.showing == showing):
                        return child
                    if child_role not in _LEAF_ROLES:
                        queue.append(child)
                except Exception:  # noqa: BLE001 - the tree changed under the walk
                    continue
        raise LookupError(f"no control {name!r}" + (f" ({role})" if role else "") + f" in {self}")

    def find_all(self, role):
        found, queue = [], [self]
        while queue:
            node = queue.pop(0)
            for child in node.children():
                if child.role == role:
                    found.append(child)
                if child.role not in _LEAF_ROLES:
                    queue.append(child)
        return found

    def labels(self):
        """The texts of the labels inside (a message box's text)."""
        return [n.name for n in self.find_all("label") if n.name]


class App:
    def __init__(self, acc):
        self.node = Node(acc)
        # Entries change their texts in place; the program is asked every time.
        acc.set_cache_mask(Atspi.Cache.NONE)
        self._controls = {}

    def windows(self):
        """The program's shown top-level windows: main window, dialogs, message boxes (not the
        pop-up menus, which Qt leaves out; see popup_menu)."""
        shown = []
        for child in self.node.children():
            try:
                if child.has("showing"):
                    shown.append(child)
            except Exception:  # noqa: BLE001 - a window closing under the look
                continue
        return shown

    def window_titles(self):
        return [w.name for w in self.windows()]

    def window(self, title, timeout=10, exact=True):
        def probe():
            for w in self.windows():
                if (w.name == title if exact else w.name.startswith(title)) and w.showing:
                    return w
            return None
        return wait_for(f"window {title!r} (shown: {self.window_titles()})", probe, timeout)

    def window_gone(self, title, timeout=10):
        wait_for(f"window {title!r} to close",
                 lambda: all(w.name != title for w in self.windows()) or None, timeout)

    def control(self, window, name, role=None):
        """A control of a window by its accessible name, remembered once found."""
        key = (id(window.acc), window.name, name, role)
        node = self._controls.get(key)
        if node is not None:
            try:
                if node.name == name:
                    return node
            except Exception:  # noqa: BLE001 - the widget went away
                pass
        node = window.find(name, role)
        self._controls[key] = node
        return node


def find_app(process, timeout=20):
    pid = process.pid

    def probe():
        if process.poll() is not None:
            raise AssertionError(f"the program ended with exit code {process.returncode} before its window showed")
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            acc = desktop[i]
            try:
                if acc is not None and acc.get_process_id() == pid and acc.childCount > 0:
                    return acc
            except Exception:  # noqa: BLE001 - an application leaving the bus
                continue
        return None
    return App(wait_for(f"the program (pid {pid}) on the accessibility bus", probe, timeout))


def pause(seconds):
    """For the few places where the program gives nothing to wait for."""
    time.sleep(seconds)
