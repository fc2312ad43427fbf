#!/usr/bin/env python3
"""The Windows zip as a player unpacks it, and the source archive beside it: KOVA's licence and
the notes naming every folder's terms and the archive, read as Notepad reads them (UTF-8 with a
byte order mark, CRLF); the archive holds KOVA's source and the qt6-base source package the zip's
Qt DLLs were built from, with the script that built them.

usage: windows_package_test.py --zip ZIP --source SOURCE_ARCHIVE
Exit 0 passed, 1 failed.
"""

import argparse
import re
import sys
import tarfile
import zipfile

BOM = b"\xef\xbb\xbf"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--zip", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    failed = 0

    def check(title, ok, detail=""):
        nonlocal failed
        failed += not ok
        print(f"{'ok   ' if ok else 'FAIL '} {title}" + ("" if ok or not detail else f": {detail}"), flush=True)

    with zipfile.ZipFile(args.zip) as package:
        names = package.namelist()
        top = names[0].split("/")[0]
        read = lambda name: package.read(f"{top}/{name}")  # noqa: E731
        check("KOVA's licence in its own folder: the GPL version 3",
              f"{top}/licenses/kova/COPYING" in names
              and b"GNU GENERAL PUBLIC LICENSE" in read("licenses/kova/COPYING")
              and b"Version 3, 29 June 2007" in read("licenses/kova/COPYING"), names)
        notes = read("licenses/README.txt") if f"{top}/licenses/README.txt" in names else b""
        check("licenses/README.txt is UTF-8 with a byte order mark and CRLF line ends",
              notes.startswith(BOM) and b"\r\n" in notes and b"\n" not in notes.replace(b"\r\n", b""))
        text = notes[len(BOM):].decode("utf-8", errors="replace")
        archive_name = args.source.replace("\\", "/").rsplit("/", 1)[-1]
        check("the notes name KOVA's terms, Qt's and the source archive beside the zip",
              "GPL-3.0-or-later" in text and "LGPL-3.0" in text and archive_name in text
              and re.search(r"qt6-base \d[\w.+~-]*", text) is not None, text[:300])
        for folder in ("qt6-base", "gcc-mingw-w64-base", "mingw-w64-x86-64-dev"):
            check(f"licenses/{folder} is in the zip and the notes name it",
                  any(n.startswith(f"{top}/licenses/{folder}/") for n in names) and folder + "/" in text)

    with tarfile.open(args.source) as archive:
        members = archive.getnames()
    root = archive_name[:-len(".tar.xz")]
    version = root[:-len("-source")]
    wanted = [f"{root}/README.txt", f"{root}/{version}/LICENSE", f"{root}/{version}/CMakeLists.txt",
              f"{root}/{version}/src/app/main.cpp", f"{root}/qt6-base/build-windows-qt.sh",
              f"{root}/qt6-base/mingw-w64-x86_64-compilers.cmake", f"{root}/qt6-base/kova-build.txt"]
    lost = [m for m in wanted if m not in members]
    check("the source archive: KOVA's source and how Qt was built", not lost, lost)
    qt = [m for m in members if m.startswith(f"{root}/qt6-base/qt6-base_")]
    check("the source archive: Debian's qt6-base source package (.dsc, the upstream and the Debian tarball)",
          any(m.endswith(".dsc") for m in qt) and any(".orig.tar." in m for m in qt)
          and any(".debian.tar." in m for m in qt), qt)
    check("the source archive holds no build tree and no git store",
          not any("/build/" in m or "/.git/" in m for m in members))

    print(f"windows package: {'failed' if failed else 'all passed'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
