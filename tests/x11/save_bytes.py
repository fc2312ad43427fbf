"""The bytes of the game's files, decoded by their fields' offsets, for checking what the
program wrote: the character table and formation table of a save, the item table of the
game executable, and character files."""

import struct

CHAR_TABLE = 593925
RECORD = 6104
SLOTS = 256
FORMATION = 2156549
ITEM = 216
ITEM_TABLE = 0x105648
CHAR_FILE = 6464

# Record offsets.
NAME = (8, 17)
GOLD = 224
LIFE = 56
HEALTH_MAX = 244
MAGIC_MAX = 248
ABILITY = 252          # column c, row r at 252 + 16 (c - 1) + 4 (r - 1)
ATTACK = 348
DEFFENCE = 352
EQUIP = 3828


def read(path):
    with open(path, "rb") as f:
        return f.read()


def word(data, offset):
    return struct.unpack_from("<i", data, offset)[0]


def text(data, offset, size):
    raw = data[offset:offset + size].split(b"\0", 1)[0]
    return raw.decode("cp932", errors="replace")


def slot_offset(slot):
    return CHAR_TABLE + slot * RECORD


def record(save, slot):
    start = slot_offset(slot)
    return save[start:start + RECORD]


def occupied(save):
    return [s for s in range(SLOTS) if word(save, slot_offset(s) + 4) != 0]


def name(rec):
    return text(rec, *NAME)


def list_entry(slot, rec):
    return f" {slot:03d}: {name(rec)}"


def ability_offset(column, row):
    return ABILITY + 16 * (column - 1) + 4 * (row - 1)


def held(rec, k):
    start = 156 + ITEM * k
    return rec[start:start + ITEM]


def held_offset(k):
    return 156 + ITEM * k


def item_number(item):
    return word(item, 0)


def item_name(item):
    return text(item, 4, 24)


def held_line(k, item):
    number = item_number(item)
    return f"{k:3d}: {item_name(item) if number != -1 else '[なし]'}({number})"


def table_item(exe, n, table=ITEM_TABLE):
    start = table + ITEM * n
    return exe[start:start + ITEM]


def table_entries(exe, count, table=ITEM_TABLE):
    """The catalogue's listed entries: the records that carry their own number."""
    entries = []
    for n in range(count):
        item = table_item(exe, n, table)
        if len(item) == ITEM and item_number(item) == n:
            entries.append(f"{n:4d}: {item_name(item)}")
    return entries


def formation(save):
    return list(struct.unpack_from("<11i", save, FORMATION))


def profile_text(chr_bytes, offset):
    """A length-prefixed text of a character file's profile (offset within the profile)."""
    start = RECORD + offset
    length = chr_bytes[start]
    return chr_bytes[start + 1:start + 1 + length].decode("cp932", errors="replace")


PROFILE_AUTHOR = 37
PROFILE_NAME = 4
PROFILE_DATE = 326
PROFILE_TEXT = 33  # a short text field of the profile: its length byte and up to 32 bytes


def profile_word(chr_bytes, offset):
    return struct.unpack_from("<H", chr_bytes, RECORD + offset)[0]


def changed_offsets(before, after):
    return [i for i, (a, b) in enumerate(zip(before, after)) if a != b]


def words_at(offsets):
    """The byte offsets covered by the 4-byte words at `offsets`."""
    return {o + i for o in offsets for i in range(4)}
