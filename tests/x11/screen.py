"""The pixels of a screen area, read from the X server with Xlib (for what only the picture
shows, such as which part of a long text a narrow field displays)."""

import ctypes
import ctypes.util


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_xlib = None


def _lib():
    global _xlib
    if _xlib is None:
        _xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        _xlib.XOpenDisplay.restype = ctypes.c_void_p
        _xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        _xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        _xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        _xlib.XGetImage.restype = ctypes.POINTER(_XImage)
        _xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        _xlib.XFree.argtypes = [ctypes.c_void_p]
        _xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return _xlib


def grab(display_name, x, y, width, height):
    """The rows of pixels of the area, as bytes (the server's own pixel format)."""
    xlib = _lib()
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise AssertionError(f"cannot open the display {display_name}")
    try:
        image = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), x, y, width, height, 0xFFFFFFFF, 2)
        if not image:
            raise AssertionError(f"cannot read the screen at {x},{y} {width}x{height}")
        img = image.contents
        row_bytes = width * img.bits_per_pixel // 8
        data = ctypes.string_at(img.data, img.bytes_per_line * height)
        rows = b"".join(data[r * img.bytes_per_line:r * img.bytes_per_line + row_bytes] for r in range(height))
        xlib.XFree(img.data)
        xlib.XFree(image)
        return rows
    finally:
        xlib.XCloseDisplay(display)


def save_png(display_name, path, width, height):
    """The whole screen as a PNG (32-bit BGRX pixels, as Xvfb's 24-bit depth keeps them), for
    looking at what a failed step left on the screen."""
    import struct
    import zlib
    pixels = grab(display_name, 0, 0, width, height)
    rows = b"".join(b"\0" + bytes(pixels[r * width * 4 + i * 4 + c] for i in range(width) for c in (2, 1, 0))
                    for r in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def request_maximise(display_name, window):
    """Asks the window manager to maximise a window, as a title's double click or a desktop's
    key does: the _NET_WM_STATE client message of EWMH."""
    xlib = _lib()
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise AssertionError(f"cannot open the display {display_name}")
    try:
        event = _XEvent()
        message = event.xclient
        message.type, message.send_event, message.display = 33, 1, display  # ClientMessage
        message.window, message.format = int(window), 32
        message.message_type = xlib.XInternAtom(display, b"_NET_WM_STATE", 0)
        message.data[0] = 1  # add
        message.data[1] = xlib.XInternAtom(display, b"_NET_WM_STATE_MAXIMIZED_VERT", 0)
        message.data[2] = xlib.XInternAtom(display, b"_NET_WM_STATE_MAXIMIZED_HORZ", 0)
        message.data[3] = 1  # from an application
        substructure = (1 << 19) | (1 << 20)  # SubstructureNotify | SubstructureRedirect
        xlib.XSendEvent(display, xlib.XDefaultRootWindow(display), 0, substructure, ctypes.byref(event))
        xlib.XFlush(display)
    finally:
        xlib.XCloseDisplay(display)
