#!/usr/bin/env python3
"""KOVA as the desktop meets it once installed: `cmake --install` of the build into a fresh
prefix, then each file held to the freedesktop.org and Debian tools that judge it: the desktop
entry (desktop-file-validate), the metainfo (appstreamcli), the MIME package (xmllint,
update-mime-database, and xdg-mime naming the type of a made save and KOVA as its program), the
icons, kova-cli's manual page (man, with groff's warnings) and its bash completion in a bash
session. With --deb, lintian on the Debian package as well.

usage: desktop_files_test.py --build DIR --make-demo MAKE_DEMO [--deb KOVA.deb]
Exit 0 passed, 1 failed, 77 skipped (a tool missing).
"""

import argparse
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile

SKIP = 77
APP_ID = "org.kova.Kova"
SAVE_TYPE = "application/x-lunatic-dawn-3-save"
CHARACTER_TYPE = "application/x-lunatic-dawn-3-character"
TOOLS = {"desktop-file-validate": "desktop-file-utils", "appstreamcli": "appstream", "xmllint": "libxml2-utils",
         "update-mime-database": "shared-mime-info", "update-desktop-database": "desktop-file-utils",
         "xdg-mime": "xdg-utils", "mimetype": "libfile-mimeinfo-perl", "man": "man-db", "groff": "groff-base",
         "bash": "bash"}

failed = 0


def check(title, condition, detail=""):
    global failed
    print(f"{'ok   ' if condition else 'FAIL '} {title}" + ("" if condition or not detail else f": {detail}"), flush=True)
    failed += not condition


def run(*argv, env=None):
    return subprocess.run(argv, capture_output=True, text=True, env=env, timeout=120)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--make-demo", required=True)
    parser.add_argument("--deb")
    args = parser.parse_args()
    tools = dict(TOOLS, **({"lintian": "lintian"} if args.deb else {}))
    missing = [f"{t} ({p})" for t, p in tools.items() if not shutil.which(t)]
    if missing:
        print(f"SKIP: the desktop files' test needs {', '.join(missing)}")
        return SKIP

    work = tempfile.mkdtemp(prefix="kova-desktop-")
    try:
        prefix = os.path.join(work, "usr")
        installed = run("cmake", "--install", args.build, "--prefix", prefix)
        check("cmake --install into a fresh prefix", installed.returncode == 0, installed.stderr.strip())
        share = os.path.join(prefix, "share")
        expected = [f"bin/{p}" for p in ("kova", "kova-cli")] + [
            f"share/applications/{APP_ID}.desktop", f"share/metainfo/{APP_ID}.metainfo.xml",
            f"share/mime/packages/{APP_ID}.xml", f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
            "share/man/man1/kova-cli.1.gz", "share/bash-completion/completions/kova-cli"]
        lost = [f for f in expected if not os.path.isfile(os.path.join(prefix, f))]
        check("the programs, the entry, the metainfo, the MIME package, the icon, the page and the completion",
              not lost, f"missing {lost}")

        desktop = os.path.join(share, "applications", f"{APP_ID}.desktop")
        validated = run("desktop-file-validate", desktop)
        check("desktop-file-validate finds nothing to say", validated.returncode == 0 and not validated.stdout.strip(),
              validated.stdout.strip())
        with open(desktop, encoding="utf-8") as f:
            entry = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        check("the entry: Japanese name and comment, both file types, %f, the icon by the id",
              "Name[ja]" in entry and "Comment[ja]" in entry and entry.get("Exec") == "kova %f"
              and entry.get("Icon") == APP_ID and entry.get("MimeType") == f"{SAVE_TYPE};{CHARACTER_TYPE};", entry)

        metainfo = os.path.join(share, "metainfo", f"{APP_ID}.metainfo.xml")
        appstream = run("appstreamcli", "validate", "--no-net", "--explain", metainfo)
        check("appstreamcli validate: no errors", appstream.returncode == 0, appstream.stdout.strip())

        with open(metainfo, encoding="utf-8") as f:
            license_tag = re.search(r"<project_license>([^<]*)</project_license>", f.read())
        check("the metainfo's project licence is GPL-3.0-or-later",
              license_tag is not None and license_tag.group(1) == "GPL-3.0-or-later", license_tag)
        with open(os.path.join(share, "doc", "kova", "copyright"), encoding="utf-8") as f:
            copyright_text = f.read()
        paragraphs = [dict(re.findall(r"^([A-Za-z-]+):[ \t]*(.*)$", p, re.M)) for p in copyright_text.split("\n\n")]
        source = paragraphs[0].get("Source", "")
        check("the copyright: machine-readable, every file GPL-3+ with its text named, the source archive named",
              paragraphs[0].get("Format", "").startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0")
              and any(p.get("Files") == "*" and p.get("License") == "GPL-3+" for p in paragraphs)
              and "/usr/share/common-licenses/GPL-3" in copyright_text and re.search(r"kova-[0-9.]+-source\.tar\.xz", source),
              paragraphs)
        version = run(os.path.join(prefix, "bin", "kova-cli"), "--version").stdout
        check("kova-cli --version names its licence", "GNU GPL version 3 or later" in version, version)

        sizes = {}
        for size in (16, 22, 24, 32, 48, 64, 128, 256):
            picture = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps", f"{APP_ID}.png")
            sizes[size] = png_size(picture) if os.path.isfile(picture) else None
        check("the icon's pictures at 16 to 256 pixels", all(v == (s, s) for s, v in sizes.items()), sizes)

        mime = os.path.join(share, "mime", "packages", f"{APP_ID}.xml")
        wellformed = run("xmllint", "--noout", mime)
        check("xmllint: the MIME package is well-formed", wellformed.returncode == 0, wellformed.stderr.strip())
        database = run("update-mime-database", "-V", os.path.join(share, "mime"))
        check("update-mime-database takes the package", database.returncode == 0 and "Error" not in database.stderr,
              database.stderr.strip())
        run("update-desktop-database", os.path.join(share, "applications"))
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_DIRS=f"{share}:/usr/share")
        env.pop("DISPLAY", None)
        demo = os.path.join(work, "demo")
        subprocess.run([args.make_demo, demo], check=True, stdout=subprocess.DEVNULL)
        for name, kind in (("demo.lde", SAVE_TYPE), ("demo.chr", CHARACTER_TYPE)):
            seen = run("xdg-mime", "query", "filetype", os.path.join(demo, name), env=env).stdout.strip()
            check(f"xdg-mime names the type of a made {name}", seen.startswith(kind), seen)
            default = run("xdg-mime", "query", "default", kind, env=env).stdout.strip()
            check(f"xdg-mime names KOVA's entry for {kind}", default == f"{APP_ID}.desktop", default)

        page = os.path.join(share, "man", "man1", "kova-cli.1.gz")
        with gzip.open(page, "rt", encoding="utf-8") as f:
            roff = f.read()
        warnings = subprocess.run(["groff", "-k", "-man", "-ww", "-z", "-Tutf8"], input=roff, capture_output=True, text=True)
        check("groff reads the page without a warning", warnings.returncode == 0 and not warnings.stderr.strip(),
              warnings.stderr.strip())
        shown = run("man", "-l", "-P", "cat", page, env=dict(env, MANWIDTH="80", LANG="C.UTF-8"))
        check("man -l shows the page with every command", shown.returncode == 0 and "kova-cli diff SAVE_A SAVE_B"
              in shown.stdout and "EXIT STATUS" in shown.stdout, shown.stderr.strip())

        completion = os.path.join(share, "bash-completion", "completions", "kova-cli")
        script = ("source " + completion + "\n"
                  "complete_line() { COMP_WORDS=($1); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                  "[ \"${1: -1}\" = ' ' ] && { COMP_WORDS+=(''); COMP_CWORD=$((COMP_CWORD + 1)); }; "
                  "COMPREPLY=(); _kova_cli; echo \"${COMPREPLY[*]}\"; }\n"
                  "complete_line 'kova-cli di'\ncomplete_line 'kova-cli b'\ncomplete_line 'kova-cli diff a b --s'\n"
                  "complete_line 'kova-cli help ex'\ncomplete -p kova-cli\n")
        lines = subprocess.run(["bash", "--norc", "--noprofile"], input=script, capture_output=True, text=True,
                               cwd=demo).stdout.splitlines()
        check("bash completes the commands, a command's options and help's commands",
              lines[:4] == ["diff", "backups", "--slot", "export"] and "_kova_cli" in " ".join(lines[4:]), lines)

        if args.deb:
            archive = os.path.join(os.path.dirname(args.deb), re.search(r"kova-[0-9.]+-source\.tar\.xz", source).group(0))
            names = []
            if os.path.isfile(archive):
                with tarfile.open(archive) as tar:
                    names = tar.getnames()
            top = os.path.basename(archive)[:-len(".tar.xz")]
            version_dir = top[:-len("-source")]
            check("the source archive the copyright names lies beside the package with KOVA's source",
                  all(f"{top}/{version_dir}/{f}" in names for f in ("LICENSE", "CMakeLists.txt", "README.md", "test.sh"))
                  and not any("/build/" in n or "/.git/" in n for n in names), archive)
            lint = run("lintian", "--no-tag-display-limit", args.deb)
            errors = [l for l in lint.stdout.splitlines() if l.startswith("E:")]
            check("lintian finds no error in the package", not errors, "\n".join(errors))
            for line in lint.stdout.splitlines():
                if line.startswith("W:"):
                    print(f"      lintian: {line}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"desktop files: {'failed' if failed else 'all passed'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
