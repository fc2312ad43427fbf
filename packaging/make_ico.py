#!/usr/bin/env python3
"""make_ico.py OUT.ico PICTURE.png ...: a Windows icon holding the PNG pictures as they are
(Windows reads PNG entries since Vista), each entry sized by its picture's header."""

import struct
import sys


def main():
    out, pictures = sys.argv[1], sys.argv[2:]
    images = []
    for path in pictures:
        with open(path, "rb") as f:
            data = f.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            sys.exit(f"make_ico.py: {path} is not a PNG")
        width, height = struct.unpack(">II", data[16:24])
        if width > 256 or height > 256:
            sys.exit(f"make_ico.py: {path} is larger than 256 pixels")
        images.append((width, height, data))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory, blobs = b"", b""
    for width, height, data in images:
        # 0 stands for 256; no palette; one plane; 32 bits a pixel.
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + directory + blobs)


if __name__ == "__main__":
    main()
