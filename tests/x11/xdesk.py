"""A private X desktop for driving the real program: Xvfb on a free display, a window
manager (so that windows are activated and take the keyboard focus as on a desktop), a D-Bus
session bus with the accessibility bus behind it, and X input through xdotool (XTEST).

Every process started here is ended here, by its own id (the bus by the process group it was
started in, which holds the accessibility bus it activated).
"""

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time


class Unavailable(Exception):
    """The desktop cannot be set up on this machine (no X server, no bus ...): a skip."""


class Timeout(AssertionError):
    pass


def wait_for(what, probe, timeout=10.0, interval=0.03):
    """Polls probe() until it returns something true, and returns that; raises Timeout naming
    `what` and the last value seen (a probe may raise LookupError while nothing is there)."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = probe()
            if value:
                return value
            last = value
        except LookupError as error:
            last = error
        if time.monotonic() >= deadline:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what} (last seen: {last!r})")
        time.sleep(interval)


REQUIRED_TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "dbus-daemon": "dbus-daemon", "xprop": "x11-utils",
                  "openbox": "openbox"}
A11Y_BUS_SERVICE = "/usr/share/dbus-1/services/org.a11y.Bus.service"


def missing_tools(accessibility=True):
    tools = {t: p for t, p in REQUIRED_TOOLS.items() if accessibility or t != "dbus-daemon"}
    missing = [f"{tool} ({package})" for tool, package in tools.items() if not shutil.which(tool)]
    if accessibility and not os.path.exists(A11Y_BUS_SERVICE):
        missing.append("the accessibility bus (at-spi2-core)")
    return missing


class Desktop:
    WIDTH, HEIGHT = 1280, 1024

    def __init__(self, accessibility=True):
        """Without `accessibility`, no session bus: for a program nothing reads from outside."""
        self.accessibility = accessibility
        self.processes = []  # (name, Popen, as_group)
        self.env = None
        self.runtime_dir = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _spawn(self, name, argv, group=False, **kwargs):
        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, start_new_session=group, **kwargs)
        self.processes.append((name, process, group))
        return process

    def _start(self):
        missing = missing_tools(self.accessibility)
        if missing:
            raise Unavailable("missing: " + ", ".join(missing))
        self.runtime_dir = tempfile.mkdtemp(prefix="kova-x11-run-")
        os.chmod(self.runtime_dir, 0o700)
        # -displayfd: the server picks a free display and tells its number when it is ready.
        read_end, write_end = os.pipe()
        server = self._spawn("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      f"{self.WIDTH}x{self.HEIGHT}x24", "-nolisten", "tcp", "-noreset"],
                             pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = self._read_line(read_end, 15, server, "Xvfb")
        os.close(read_end)
        if not number.strip().isdigit():
            raise Unavailable("Xvfb did not start")
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "DBUS_", "AT_SPI", "WAYLAND"))}
        env.update(DISPLAY=":" + number.strip(), XDG_RUNTIME_DIR=self.runtime_dir,
                   XDG_CONFIG_HOME=os.path.join(self.runtime_dir, "config"),
                   XDG_CACHE_HOME=os.path.join(self.runtime_dir, "cache"))
        env.pop("XAUTHORITY", None)
        self.env = env

        if self.accessibility:
            self._start_bus(env)
        # A window manager activates windows and moves the keyboard focus as a desktop does.
        self._spawn("openbox", ["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for("the window manager", lambda: "window id" in self._xprop_root("_NET_SUPPORTING_WM_CHECK"), 15)
        except Timeout as error:
            raise Unavailable(str(error)) from None

    def _start_bus(self, env):
        # Before the window manager, so that it and the program see the same session.
        bus = self._spawn("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          group=True, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = self._read_line(bus.stdout.fileno(), 10, bus, "dbus-daemon").strip()
        if not address:
            raise Unavailable("dbus-daemon gave no address")
        env["DBUS_SESSION_BUS_ADDRESS"] = address

    @staticmethod
    def _read_line(fd, timeout, process, name):
        deadline = time.monotonic() + timeout
        data = b""
        while b"\n" not in data:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or process.poll() is not None:
                raise Unavailable(f"{name} did not start")
            ready, _, _ = select.select([fd], [], [], remaining)
            if ready:
                chunk = os.read(fd, 256)
                if not chunk:
                    raise Unavailable(f"{name} did not start")
                data += chunk
        return data.decode().split("\n")[0]

    def _xprop_root(self, prop):
        return subprocess.run(["xprop", "-root", prop], env=self.env, capture_output=True, text=True, timeout=5).stdout

    def close(self):
        for name, process, group in reversed(self.processes):
            if process.poll() is None:
                try:
                    if group:
                        os.killpg(process.pid, signal.SIGTERM)
                    else:
                        process.terminate()
                    process.wait(timeout=5)
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    try:
                        if group:
                            os.killpg(process.pid, signal.SIGKILL)
                        else:
                            process.kill()
                    except ProcessLookupError:
                        pass
                    process.wait()
            elif group:
                # The bus may be gone while what it activated still runs in its group.
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            if process.stdout:
                process.stdout.close()
        self.processes.clear()
        if self.runtime_dir:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)
            self.runtime_dir = None

    # X input, through XTEST. Coordinates are the screen's.

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise AssertionError(f"xdotool {' '.join(map(str, args))} failed: {result.stderr.strip()}")
        return result.stdout

    def shown_windows(self, pattern):
        """The ids of the X windows on the screen whose title matches `pattern`."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], env=self.env,
                                capture_output=True, text=True, timeout=20)
        return result.stdout.split()  # none found: exit code 1 and no output

    def click(self, x, y, button=1, repeat=1):
        self.xdotool("mousemove", x, y, "click", "--repeat", repeat, "--delay", 60, button)

    def move(self, x, y):
        self.xdotool("mousemove", x, y)

    def key(self, *keys):
        self.xdotool("key", "--delay", 40, *keys)

    def type(self, text):
        # A character the keyboard map lacks is typed by remapping a spare key for it; the
        # program must see each new map before the key, or the character is lost.
        self.xdotool("type", "--delay", 30 if text.isascii() else 150, "--", text)

    def active_window_id(self):
        result = subprocess.run(["xdotool", "getactivewindow"], env=self.env, capture_output=True, text=True, timeout=20)
        return result.stdout.strip() or None

    def window_name(self, window):
        return self.xdotool("getwindowname", window).strip()

    def window_origin(self, window):
        """The screen position of a window's top-left corner (its client area's)."""
        # xwininfo's absolute position: xdotool adds a reparented window's offset in its frame twice.
        result = subprocess.run(["xwininfo", "-id", str(window)], env=self.env, capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise AssertionError(f"xwininfo -id {window} failed: {result.stderr.strip()}")
        fields = dict(line.strip().split(":  ", 1) for line in result.stdout.splitlines() if "upper-left" in line)
        return int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])

    def window_size(self, window):
        """A window's size (its client area's, inside the frame the window manager adds)."""
        result = subprocess.run(["xwininfo", "-id", str(window)], env=self.env, capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise AssertionError(f"xwininfo -id {window} failed: {result.stderr.strip()}")
        fields = dict(line.strip().split(": ", 1) for line in result.stdout.splitlines() if ": " in line)
        return int(fields["Width"]), int(fields["Height"])

    def window_property(self, window, name):
        result = subprocess.run(["xprop", "-id", str(window), name], env=self.env, capture_output=True, text=True,
                                timeout=20)
        return result.stdout.strip()

    def active_window_name(self):
        try:
            return self.xdotool("getactivewindow", "getwindowname").strip()
        except AssertionError:
            return ""
