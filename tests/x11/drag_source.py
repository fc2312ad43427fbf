#!/usr/bin/python3
"""A file manager's part in a drop: a small window titled "drag source" whose one button drags
the files named on the command line (as text/uri-list, as a file manager offers them) to
wherever the mouse lets go. It prints "ready" once it is shown and ends when stdin closes.

usage: drag_source.py FILE ...
"""

import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402


def main():
    uris = [GLib.filename_to_uri(os.path.abspath(f), None) for f in sys.argv[1:]]
    window = Gtk.Window(title="drag source")
    window.set_default_size(160, 60)
    window.move(20, 20)
    button = Gtk.Button(label="files")
    button.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    button.drag_source_add_uri_targets()
    button.connect("drag-data-get", lambda _w, _c, data, _i, _t: data.set_uris(uris))
    window.add(button)
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *_: print("ready", flush=True))
    window.show_all()
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, lambda *_: Gtk.main_quit())
    Gtk.main()


if __name__ == "__main__":
    main()
