"""What the X session tests hold a step to: conditions with a message, and the bytes a write
may change in a save."""

import os
import subprocess

import save_bytes as sb
from xdesk import wait_for


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def expect_equal(seen, expected, what):
    if seen != expected:
        raise AssertionError(f"{what}: expected {expected!r}, seen {seen!r}")


def only_changes(before, after, allowed, what):
    """No byte of `after` differs from `before` outside the offsets `allowed`."""
    stray = [o for o in sb.changed_offsets(before, after) if o not in allowed]
    expect(len(before) == len(after), f"{what}: the file's length changed from {len(before)} to {len(after)}")
    expect(not stray, f"{what}: bytes changed outside the expected ones, first at offset {stray[:1]} "
                      f"({len(stray)} in all)")


def derived_words():
    """The offsets of the values a recomputation sets: the maxima, attack, defence, the modifiers."""
    return [sb.HEALTH_MAX, sb.MAGIC_MAX, sb.ATTACK, sb.DEFFENCE] + [sb.ability_offset(6, r) for r in range(1, 5)]


def slot_range(slot, offsets):
    base = sb.slot_offset(slot)
    return {base + o for o in offsets}


def stop(process):
    """Ends a program that is still running: asked first, then killed."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def written(path, action, timeout=10.0):
    """Runs `action` and returns the file's bytes once the program has written it (the time
    of its last change moves, also when the bytes stay the same)."""
    before = os.stat(path).st_mtime_ns
    action()
    wait_for(f"a write into {os.path.basename(path)}", lambda: os.stat(path).st_mtime_ns != before or None, timeout)
    return sb.read(path)
