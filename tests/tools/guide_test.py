#!/usr/bin/env python3
"""The players' guide held to the program: every text it quotes in 「」 is one the program's
sources hold (or one of the few quoted texts below that are not KOVA's), its sections stand in
their order, the files it says KOVA makes beside a save are named as the code names them, every
kova-cli command and option it shows is one `kova-cli --help` lists, its lines fit a plain text
window, and the shipped form is the source as UTF-8 with a byte order mark and CRLF line ends.

usage: guide_test.py --guide SOURCE.txt --shipped SHIPPED.txt --src SRC_DIR --cli KOVA_CLI
Exit 0 passed, 1 failed.
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import unicodedata

SECTIONS = ["概要", "動作環境", "導入と削除", "使い方", "バックアップと安全な書き込み", "kova-cli.exe の使い方", "注意",
            "履歴", "ライセンス"]

# Quoted texts that KOVA's sources do not hold, each with why it is quoted.
NOT_KOVAS = {
    "詳細を表示...": "Qt's own details button of a message box, from qtbase_ja.qm",
    "キャンセル": "Qt's own Cancel button of a message box, from qtbase_ja.qm",
    "ターミナルで開く": "Windows 11's own menu entry that opens a console in a folder",
}

MAX_COLUMNS = 72  # a full-width character takes two, as do ↑, →, … in a Japanese font
ELLIPSIS = "…"  # a quote that begins or ends with it is the end or the start of a program's line

failed = 0


def check(title, condition, detail=""):
    global failed
    print(f"{'ok   ' if condition else 'FAIL '} {title}" + ("" if condition or not detail else f": {detail}"), flush=True)
    failed += not condition


ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"', "'": "'", "?": "?", "0": "\0", "a": "\a",
           "b": "\b", "f": "\f", "v": "\v"}


def unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            digits = re.match(r"[0-9A-Fa-f]+", body[i + 2:]).group(0)
            out.append(chr(int(digits, 16)))
            i += 2 + len(digits)
        else:
            out.append(ESCAPES.get(e, e))
            i += 2
    return "".join(out)


TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\((?P<rawbody>.*?)\)(?P=delim)")
  | (?P<string>(?:u8|u|U|L)?"(?P<body>(?:[^"\\\n]|\\.)*)")
  | (?P<char>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)+')
  | (?P<space>\s+)
  | (?P<other>[A-Za-z_0-9]+|.)
""", re.S | re.X)


def literals(source):
    """The string literals of a C++ source, adjacent ones joined as the compiler joins them."""
    texts, current = [], None
    for m in TOKEN.finditer(source):
        if m.group("raw") is not None:
            piece = m.group("rawbody")
        elif m.group("string") is not None:
            piece = unescape(m.group("body"))
        elif m.group("comment") is not None or m.group("space") is not None:
            continue  # two literals with only these between them still join
        else:
            if current is not None:
                texts.append(current)
            current = None
            continue
        current = piece if current is None else current + piece
    if current is not None:
        texts.append(current)
    return texts


def without_mnemonics(text):
    # "更新(&A)" shows as "更新(A)", "&&" as "&".
    return re.sub(r"&(.)", r"\1", text)


def program_lines(src):
    """Every text of the sources as the program shows it, and each of its lines."""
    shown = set()
    for folder, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".cpp", ".h", ".in")):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                for text in literals(f.read()):
                    for form in (text, without_mnemonics(text)):
                        shown.add(form)
                        shown.update(re.split(r"\r\n|\n", form))
    return shown


def quotes(guide):
    """The texts in 「」, a quote wrapped over lines taken whole (a line's indentation dropped)."""
    found, problems = [], []
    for m in re.finditer(r"「([^「」]*)(」|「)", guide):
        if m.group(2) == "「":
            problems.append(f"a 「 inside a quote at line {guide.count(chr(10), 0, m.start()) + 1}")
            continue
        found.append(re.sub(r"\n[ \u3000]*", "", m.group(1)))
    opened, closed = guide.count("「"), guide.count("」")
    if opened != closed:
        problems.append(f"{opened} 「 and {closed} 」")
    return found, problems


def quote_is_shown(quote, shown):
    head, tail = quote.startswith(ELLIPSIS), quote.endswith(ELLIPSIS)
    core = quote.strip(ELLIPSIS)
    if not core:
        return False
    if not head and not tail:
        return quote in shown
    for line in shown:
        if head and tail and core in line:
            return True
        if head and not tail and line.endswith(core) and line != core:
            return True
        if tail and not head and line.startswith(core) and line != core:
            return True
    return False


def columns(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WFA" else 1 for c in line)


def cli_help(cli):
    """`kova-cli --help` as {command: its options}, and the whole text."""
    text = subprocess.run([cli, "--help"], capture_output=True, text=True, timeout=60, check=True).stdout
    commands, current = {}, None
    for line in text.splitlines():
        synopsis = re.match(r"  kova-cli ([a-z]+)\b", line)
        if synopsis:
            current = commands.setdefault(synopsis.group(1), set())
        elif current is not None and re.match(r"      --", line):
            current.add(line.split()[0])
        elif not line.startswith(" "):
            current = None
    return commands, text


def shown_commands(guide):
    """The command lines the guide shows: lines that begin with kova-cli.exe or kova-cli and a word
    of the command line, not of a sentence."""
    lines = []
    for line in guide.splitlines():
        stripped = line.strip()
        if re.match(r"kova-cli(\.exe)?\s+[-a-z]", stripped):
            lexer = shlex.shlex(stripped, posix=True)
            lexer.whitespace_split, lexer.escape = True, ""
            lines.append(list(lexer))
    return lines


def check_commands(guide, commands, help_text):
    shown = shown_commands(guide)
    check("the guide shows kova-cli commands", len(shown) >= 5, shown)
    wrong = []
    for words in shown:
        name = words[1] if len(words) > 1 else ""
        if name in ("--help", "--version"):
            if len(words) != 2 or (name == "--version" and name not in help_text):
                wrong.append(" ".join(words))
            continue
        if name == "help":
            if len(words) != 3 or words[2] not in commands:
                wrong.append(" ".join(words))
            continue
        if name not in commands:
            wrong.append(f"{' '.join(words)}: no command '{name}'")
            continue
        unknown = [w for w in words[2:] if w.startswith("--") and w != "--help" and w not in commands[name]]
        if unknown:
            wrong.append(f"{' '.join(words)}: {name} has no {unknown}")
    check("every command shown is one kova-cli --help lists, with its own options", not wrong, wrong)
    options = sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", guide)))
    everywhere = set().union(*commands.values()) | {"--help", "--version"}
    check("every option the guide names is one of kova-cli's", options and set(options) <= everywhere,
          sorted(set(options) - everywhere))


def check_shipped(source_bytes, shipped_bytes):
    bom = b"\xef\xbb\xbf"
    check("the source is UTF-8 with LF line ends, without a byte order mark",
          not source_bytes.startswith(bom) and b"\r" not in source_bytes)
    check("the shipped guide begins with the UTF-8 byte order mark", shipped_bytes.startswith(bom), shipped_bytes[:8])
    body = shipped_bytes[len(bom):] if shipped_bytes.startswith(bom) else shipped_bytes
    lone = len(re.findall(rb"(?<!\r)\n|\r(?!\n)", body))
    check("every line of the shipped guide ends in CRLF", lone == 0 and body.endswith(b"\r\n"),
          f"{lone} line ends without CRLF")
    check("the shipped guide is the source, line for line", body.replace(b"\r\n", b"\n") == source_bytes)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--guide", required=True)
    parser.add_argument("--shipped", required=True)
    parser.add_argument("--src", required=True)
    parser.add_argument("--cli", required=True)
    args = parser.parse_args()

    with open(args.guide, "rb") as f:
        source_bytes = f.read()
    with open(args.shipped, "rb") as f:
        shipped_bytes = f.read()
    check_shipped(source_bytes, shipped_bytes)
    guide = source_bytes.decode("utf-8")
    lines = guide.splitlines()

    headings = [line[1:-1] for line in lines if re.fullmatch(r"【[^】]+】", line)]
    check("the sections, in their order", [h for h in headings if h in SECTIONS] == SECTIONS, headings)
    check("the title block names KOVA 2.0 and the game",
          "KOVA 2.0" in "\n".join(lines[:5]) and "Lunatic dawn 3 のセーブデータ編集ツール" in "\n".join(lines[:5]))
    wide = [f"{n}: {columns(line)}" for n, line in enumerate(lines, 1) if columns(line) > MAX_COLUMNS]
    check(f"no line wider than {MAX_COLUMNS} columns", not wide, wide)
    markdown = [n for n, line in enumerate(lines, 1) if re.match(r"\s*(#|```|\*\*|- \[)", line) or "\t" in line]
    check("plain text: no Markdown, no tabs", not markdown, markdown)

    shown = program_lines(args.src)
    found, problems = quotes(guide)
    check("the quotes are balanced", not problems, problems)
    check("the guide quotes the program", len(found) >= 50, len(found))
    unknown = sorted({q for q in found if q not in NOT_KOVAS and not quote_is_shown(q, shown)})
    check("every quote is a text the program shows, as it shows it", not unknown, unknown)
    unused = sorted(set(NOT_KOVAS) - set(found))
    check("every quoted text that is not KOVA's is quoted", not unused, unused)
    borrowed = sorted(q for q in NOT_KOVAS if q in shown)
    check("the texts that are not KOVA's are not in its sources either", not borrowed, borrowed)

    # The names of the files KOVA makes beside a save or a character file, as the code builds them.
    suffixes = sorted({line for line in shown if re.fullmatch(r"\.kova-[a-z.-]+", line)})
    check("the code names the files it makes beside a save", len(suffixes) >= 3, suffixes)
    unnamed = [s for s in suffixes if not re.search(r"\S" + re.escape(s) + r"(?![\w.-])", guide)]
    check("the guide names each of them as the code does", not unnamed, unnamed)
    check("the guide names a backup as the code stamps it",
          re.search(r"\.lde\.\d{8}-\d{6}\.bak\b", guide) and "%Y%m%d-%H%M%S" in shown)

    commands, help_text = cli_help(args.cli)
    check("kova-cli --help lists its commands", len(commands) >= 10, sorted(commands))
    check_commands(guide, commands, help_text)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
