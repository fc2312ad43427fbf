/*
 * Builds the starting inputs of the six fuzz targets. SeedsFor picks a builder by the target's
 * name; each builder returns named byte strings in the form its target takes apart again. The
 * save, journal, character and item builders start from the demo data, cut pieces out of it and
 * alter copies, while the text and number builders start from literals. A seed holds only input
 * and no expected result: the save and journal targets work out for themselves what must come of
 * it. A change to the layout an input is encoded in therefore has to reach these builders too.
 */
#include "seeds.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "demo_data.h"
#include "formats/character_file.h"
#include "formats/item_record.h"
#include "formats/item_table_file.h"
#include "formats/save_data_file.h"
#include "fuzz_inputs.h"
#include "storage/save_journal.h"
#include "text/cp932.h"

namespace kova::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The range is not checked: offset + count must lie within `from`, or the iterators run past its
// end.
Bytes Slice(const Bytes& from, std::uint64_t offset, std::uint64_t count) {
    auto begin = from.begin() + static_cast<std::ptrdiff_t>(offset);
    return Bytes(begin, begin + static_cast<std::ptrdiff_t>(count));
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The checksum is the journal's last four bytes, as the targets append it. The journal comes in by
// value, so the caller's copy keeps its checksum; one shorter than four bytes would make the size
// wrap around.
Bytes WithoutChecksum(Bytes journal) {
    journal.resize(journal.size() - 4);
    return journal;
}

// Varied bytes that hold neither a zero nor the first byte of "ダガー", so no table starts in them.
Bytes Filler(std::size_t count, std::uint32_t seed) {
    // The sum wraps at 32 bits, and its top byte is taken because the low bits of such a generator
    // repeat after short periods. The same seed gives the same bytes: seed 1 becomes 1015568748,
    // whose top byte is 0x3C.
    Bytes out(count);
    for (std::uint8_t& byte : out) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
        if (byte == 0 || byte == 0x83) byte = 0x41;
    }
    return out;
}

// ---- save_data

std::vector<Seed> SaveDataSeeds() {
    const Bytes demo = demo::BuildSave();
    const Bytes formation = Slice(demo, FormationOffset, SaveInput::FormationBytes);
    const Bytes firstSlots = Slice(demo, SlotOffset(0), 4 * CharRecord::Size);   // slots 0 ... 3, all occupied
    const Bytes lastSlots = Slice(demo, SlotOffset(254), 2 * CharRecord::Size);  // 254 free, 255 occupied
    std::vector<Seed> seeds;
    // The input is encoded at once, so a seed owns its bytes and later changes to the input it
    // came from do not reach it.
    auto add = [&](std::string name, SaveInput input) { seeds.push_back({std::move(name), Encode(input)}); };

    // The base of most seeds below: they copy it and change only what their case is about.
    SaveInput full;
    full.slot = 2;
    full.formation = formation;
    full.records = firstSlots;
    add("demo-first-slots", full);

    SaveInput last = full;
    last.shape = 5 * 8;  // five bytes behind the formation
    last.slot = 255;
    last.flags = SaveInput::RecordsAtEnd;
    last.records = lastSlots;
    add("demo-last-slots", last);

    // With this flag the target hands ScanSlots a null pointer for the fingerprints and skips
    // comparing them.
    SaveInput noPrints = full;
    noPrints.slot = 0;
    noPrints.flags = SaveInput::NoFingerprints;
    add("no-fingerprints", noPrints);

    // The longest file that is still too short: all three calls must return TooShort, and the
    // record handed to ReadSlot must keep its old bytes.
    SaveInput shortByOne = full;
    shortByOne.shape = SaveInput::ShortShape;
    shortByOne.shortLength = static_cast<std::uint32_t>(SaveDataMinSize - 1);
    add("short-by-one", shortByOne);

    // The file ends 100 bytes into slot 1. The input still carries four records; the target lays
    // down only as much of them as fits.
    SaveInput shortInTable = full;
    shortInTable.shape = SaveInput::ShortShape;
    shortInTable.shortLength = static_cast<std::uint32_t>(SlotOffset(1) + 100);
    add("short-inside-slot-1", shortInTable);

    // Starts from a fresh input and not from `full`, so no records or formation are set.
    SaveInput empty;
    empty.shape = SaveInput::ShortShape;
    add("empty-file", empty);

    // A journal of an update that did not finish: slot 1 and the formation as they were.
    const Bytes otherRecord = Slice(demo, SlotOffset(7), CharRecord::Size);
    // Reversed, so that the formation put back can be told from the one the file holds.
    Bytes oldFormation(formation.rbegin(), formation.rend());
    // Its new bytes are what the file holds, so it belongs to the file.
    const Bytes slot1 = Slice(firstSlots, CharRecord::Size, CharRecord::Size);
    // Each range is its offset, the original bytes and the new ones. The journal is applied only
    // if its save size equals the file's length and every range finds its original or its new
    // bytes there.
    const Bytes journal = EncodeJournal(
        {SaveDataMinSize, {{SlotOffset(1), otherRecord, slot1}, {FormationOffset, oldFormation, formation}}});
    // Reads slot 1, the one the journal changes, so ReadSlot must return the record taken from
    // slot 7 and not the one first written to the file.
    SaveInput restores = full;
    restores.slot = 1;
    restores.flags = SaveInput::WithJournal;
    restores.journal = journal;
    add("journal-restores", restores);

    // The target appends the checksum itself, which gives the same journal as above. Inputs
    // mutated from this seed keep a matching checksum and so get beyond that check.
    const Bytes unsealed = WithoutChecksum(journal);
    SaveInput sealed = restores;
    sealed.flags = SaveInput::WithJournal | SaveInput::SealJournal;
    sealed.journal = unsealed;
    add("journal-sealed-by-target", sealed);

    // One bit is flipped and the checksum left as it was, so the journal no longer decodes: the
    // target expects a single Damaged notice and the journal file unchanged.
    Bytes damagedJournal = journal;
    damagedJournal[40] ^= 0x10;
    SaveInput damaged = restores;
    damaged.journal = damagedJournal;
    add("journal-damaged", damaged);

    // Its checksum is right and its new bytes do stand in slot 1; only the save size, one byte too
    // large, keeps it from being applied.
    const Bytes otherFile = EncodeJournal({SaveDataMinSize + 1, {{SlotOffset(1), otherRecord, slot1}}});
    SaveInput another = restores;
    another.journal = otherFile;
    add("journal-of-another-size", another);

    // The game wrote slot 1 again since: neither the original nor the new bytes stand there.
    const Bytes writtenSince = EncodeJournal({SaveDataMinSize, {{SlotOffset(1), otherRecord, otherRecord}}});
    SaveInput since = restores;
    since.journal = writtenSince;
    add("journal-of-bytes-written-since", since);
    // A short file with a journal of its own size: restored, and still refused as too short.
    const std::uint64_t shortSize = SlotOffset(3);
    const Bytes slot2 = Slice(firstSlots, 2 * CharRecord::Size, CharRecord::Size);
    // The second range is empty and starts exactly at the end of the save, the last offset a range
    // may have.
    const Bytes shortJournal = EncodeJournal({shortSize, {{SlotOffset(2), otherRecord, slot2}, {shortSize, {}, {}}}});
    SaveInput shortRestores = restores;
    shortRestores.shape = SaveInput::ShortShape;
    shortRestores.shortLength = static_cast<std::uint32_t>(shortSize);
    shortRestores.journal = shortJournal;
    add("journal-on-short-file", shortRestores);

    // Names that fill their field, the last byte a lead byte, and a Status of all ones.
    CharRecord odd;
    std::copy_n(firstSlots.begin(), CharRecord::Size, odd.bytes().begin());
    char_field::Status.SetNumber(odd, -1);
    // No zero ends the name, so its length has to be bounded by the field: the target checks that
    // no listed name is longer than that.
    std::fill_n(odd.bytes().begin() + char_field::Name.offset, char_field::Name.size, 0x83);
    // The second record breaks off after 100 bytes. Slot 1 still counts as touched, and its
    // remaining bytes are zeros in the file.
    const Bytes oddRecords =
        Join({Bytes(odd.bytes().begin(), odd.bytes().end()), Slice(firstSlots, CharRecord::Size, 100)});
    SaveInput names = full;
    names.slot = 0;
    names.records = oddRecords;
    add("names-fill-their-field", names);
    return seeds;
}

// ---- save_journal

std::vector<Seed> SaveJournalSeeds() {
    const Bytes demo = demo::BuildSave();
    const Bytes record = Slice(demo, SlotOffset(3), CharRecord::Size);
    // The target reads the mode from the first byte. Mode 0 leaves the Build and Seal bits clear,
    // so the rest is decoded just as it stands.
    auto raw = [](std::uint8_t mode, const Bytes& bytes) { return Join({Bytes{mode}, bytes}); };
    const Bytes two = EncodeJournal({SaveDataMinSize,
                                     {{SlotOffset(3), record, Bytes(record.rbegin(), record.rend())},
                                      {FormationOffset, Bytes(44, 0xFF), Bytes(44, 0)}}});
    Bytes damaged = two;
    damaged[20] ^= 1;
    // The largest save size, for ranges near the top of 64 bits. Four bytes at most - 4 end
    // exactly at the save's end and are accepted. Four bytes at most - 2 leave it, although offset
    // + size wraps around to 1 and would look small; comparing the size with saveSize - offset,
    // here 4 with 2, refuses them.
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    return {
        {"two-ranges", raw(0, two)},
        {"no-ranges", raw(0, EncodeJournal({SaveDataMinSize, {}}))},
        {"sealed-by-target", raw(JournalInput::Seal, WithoutChecksum(two))},
        {"ranges-at-the-end",
         raw(0, EncodeJournal(
                    {100, {{90, Bytes(10, 7), Bytes(10, 8)}, {100, {}, {}}, {0, Bytes(100, 1), Bytes(100, 2)}}}))},
        {"damaged", raw(0, damaged)},
        {"built-within",
         EncodeBuiltJournal(SaveDataMinSize, {{SlotOffset(0), Bytes(200, 3)}, {FormationOffset, Bytes(44, 9)}}, 5, 1)},
        {"built-leaving-the-save", EncodeBuiltJournal(1000, {{990, Bytes(11, 2)}}, 0, 0)},
        {"built-at-the-top", EncodeBuiltJournal(most, {{most - 4, Bytes(4, 5)}, {most, {}}}, 100, 0x80)},
        {"built-past-the-top", EncodeBuiltJournal(most, {{most - 2, Bytes(4, 5)}}, 0, 0)},
    };
}

// ---- character_file

std::vector<Seed> CharacterFileSeeds() {
    const Bytes demo = demo::BuildCharacterFile();
    Bytes counts = demo;
    // Every count past its field, and the texts ending in a lead byte.
    for (std::size_t offset : {ProfileBlock::CharNameOffset, ProfileBlock::AuthorOffset, ProfileBlock::CommentOffset,
                               ProfileBlock::DateOffset})
        counts[CharRecord::Size + offset] = 0xFF;
    // The count is the byte at the text's offset, so the text takes the bytes 1 ... AuthorMax
    // behind it and this is its last one.
    counts[CharRecord::Size + ProfileBlock::AuthorOffset + ProfileBlock::AuthorMax] = 0x83;
    counts[CharRecord::Size + 0] = 7;  // read-only on, Dope off
    counts[CharRecord::Size + 2] = 0;
    return {
        {"demo", demo},
        {"longer-file", Join({demo, Filler(100, 1)})},
        {"one-byte-short", Slice(demo, 0, CharacterFileSize - 1)},
        {"record-only", Slice(demo, 0, CharRecord::Size)},
        {"counts-past-fields", counts},
        {"empty", {}},
    };
}

// ---- item_table

std::vector<Seed> ItemTableSeeds() {
    const Bytes exe = demo::BuildGameExe();
    // Counts in records and not in bytes: `from` is the first record's place in the demo table,
    // starting at 0.
    auto records = [&](int from, int count) {
        return Slice(exe, demo::ItemTableOffset + ItemRecord::Size * static_cast<std::uint64_t>(from),
                     ItemRecord::Size * static_cast<std::uint64_t>(count));
    };
    std::vector<Seed> seeds;
    auto add = [&](std::string name, ItemTableInput input) { seeds.push_back({std::move(name), Encode(input)}); };

    // The filler cannot look like the start of a table, so the first one stands at 100, right
    // behind it.
    const Bytes table = Join({Filler(100, 2), records(0, 12), Filler(50, 3)});
    add("table-at-100",
        {.offset = 100, .length = SealedTableLength, .number = 3, .scanStart = 0, .positions = 2000, .file = table});

    // The last record is cut: listed up to it, and read as too short.
    const Bytes cut = Join({records(0, 5), Slice(records(5, 1), 0, 100)});
    // Records 0 ... 4 are whole, and number 5 asks for the one of which only 100 bytes are left.
    add("unsealed-cut-record",
        {.offset = 0, .length = UnsealedTableLength, .number = 5, .scanStart = 1, .positions = 0, .file = cut});

    // Offset, number and scan start are all below zero, over a file that does hold three whole
    // records.
    add("negative-offset",
        {.offset = -1, .length = 10, .number = -2, .scanStart = -5, .positions = 7, .file = records(0, 3)});

    // A start at the last position of one of the scan's reads: positions 1021 ... 2044 are
    // one read, and the candidate at 2044 needs all nine bytes behind them.
    Bytes starts = Filler(2300, 4);
    Bytes first = records(0, 1);
    // This start lies one byte before the scan's first position, 1021, while the table offset of
    // the seed points right at it.
    std::copy(first.begin(), first.end(), starts.begin() + 1020);
    // Ten bytes are the candidate's own position and the nine behind it, 2044 ... 2053, so the
    // last nine belong to the next read.
    std::copy_n(first.begin(), 10, starts.begin() + 2044);
    add("starts-across-reads",
        {.offset = 1020, .length = 2, .number = 0, .scanStart = 1021, .positions = 1500, .file = starts});

    // A name without its zero, effects of -1 but the last, a record carrying another number,
    // and first effects out of table order, for the listing's sort.
    Bytes odd = records(0, 4);
    // Copies record n out, lets `edit` change it and writes it back to the same place. `odd` keeps
    // its size, so `at` stays valid throughout.
    auto change = [&](int n, auto&& edit) {
        ItemRecord item;
        auto at = odd.begin() + static_cast<std::ptrdiff_t>(ItemRecord::Size) * n;
        std::copy_n(at, ItemRecord::Size, item.bytes().begin());
        edit(item);
        std::copy(item.bytes().begin(), item.bytes().end(), at);
    };
    // 20 here and 5 in record 3 put record 3 before record 0 when sorted by first effect.
    change(0, [](ItemRecord& item) { item.SetWord(ItemRecord::EffectWords[0], 20); });
    change(1, [](ItemRecord& item) {
        std::fill_n(item.bytes().begin() + ItemRecord::NameOffset, ItemRecord::NameSize, 0x83);
        // The loop has to come first, since it would overwrite the -7 set after it.
        for (int word : ItemRecord::EffectWords) item.SetWord(word, -1);
        item.SetWord(ItemRecord::EffectWords[3], -7);
    });
    // The record stays in place 2 but says it is number 9, so place and number can be told apart.
    change(2, [](ItemRecord& item) { item.SetItemNumber(9); });
    change(3, [](ItemRecord& item) { item.SetWord(ItemRecord::EffectWords[0], 5); });
    add("odd-records", {.offset = 0, .length = 4, .number = 1, .scanStart = 0, .positions = 4095, .file = odd});

    add("empty-file",
        {.offset = 0, .length = SealedTableLength, .number = 0, .scanStart = 0, .positions = 10, .file = {}});
    // The file holds three records, but a length of zero leaves none of them in the table, number
    // 2 included.
    add("length-zero",
        {.offset = 0, .length = 0, .number = 2, .scanStart = 300, .positions = 1, .file = records(0, 3)});
    return seeds;
}

// ---- cp932

std::vector<Seed> Cp932Seeds() {
    struct Case {
        const char* name;
        // A std::string, since a text may hold a zero byte: "controls" passes its length, 8, for
        // that reason. In "invalid-bytes" the literal is split after \x80 because the B behind it
        // is a hex digit and would join the escape.
        std::string text;
    };
    const Case cases[] = {
        {"names", Cp932("アリス") + " " + Cp932("ダガー") + Cp932("ロ･男･戦")},
        {"half-width", Cp932("ｱｲﾃﾑﾀﾞﾝｼﾞｮﾝ")},
        {"second-bytes-like-ascii", Cp932("ソ表") + "\\A"},
        {"windows-extensions", Cp932("①髙～－種別１")},
        // The same characters under other codes: NEC-selected IBM, IBM, and NEC rows.
        {"duplicate-codes", "\xED\x40\xFA\x5C\x87\x90\x81\xE0\xEE\xF9\x81\xCA"},
        {"controls", std::string("a\x1A\x1B\x1C\x1D\x7F\0z", 8)},
        {"invalid-bytes", "A\x80"
                          "B\xA0\xFD\xFE\xFF\x83\x41"},
        {"lead-byte-at-end", "A\x82"},
        {"lead-byte-before-blank", "\x81 x"},
        {"utf8-names", "アリス ダガー ｱｲﾃﾑ 髙"},
        {"utf8-without-cp932", "ア€é한😀"},
        {"utf8-broken", "x\xC3 \xED\xA0\x80 \xF4\x90\x80\x80 \xC0\xAF"},
    };
    std::vector<Seed> seeds;
    std::uint8_t k = 0;
    for (const Case& c : cases) {
        // The remainders by 4 and by 3 give each of the twelve cases its own pair of needle place
        // and search start. For k = 5 the prefix limit is 8, the needle is at 1 and the search
        // starts at 2.
        Cp932Input input{.prefixMax = static_cast<std::uint8_t>(3 + k),
                         .needleAt = static_cast<std::uint8_t>(k % 4),
                         .needleLength = 2,
                         .findFrom = static_cast<std::uint8_t>(k % 3),
                         .text = {reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size()}};
        seeds.push_back({c.name, Encode(input)});
        ++k;
    }
    return seeds;
}

// ---- number_format

std::vector<Seed> NumberFormatSeeds() {
    // `n` runs on through all the loops below, so no name repeats: the 15 plain texts end at
    // number-14 and the full-width ones begin at number-15. A text added in between renames all
    // that follow.
    std::vector<Seed> seeds;
    const char* numbers[] = {
        "$FFFFFFFF",  "-2147483648",   "12x", "2147483647", "2147483648", "  $105648",  "-12 ",       "+42",
        "$123456789", "0000000000012", "",    "$",          "-$1F",       "2147483650", "-9999999999"};
    int n = 0;
    for (const char* text : numbers) seeds.push_back({"number-" + std::to_string(n++), EncodeNumberText(text)});
    // What a Japanese input method gives, read as the ASCII forms: every full-width form the
    // rule takes, at the limits, alone and mixed; and the CP932 codes right beside them, which
    // it does not take.
    const char* fullWidth[] = {
        "５０００",
        "　５０００",
        "　 　－３",
        "＋４２",
        "1２3",
        "＄１Ｆ",
        "　＄ａｂｃｄｅｆ",
        "＄ＡＢＣＤＥＦ９８",
        "＄ｆｆｆｆｆｆｆｆ",
        "＄ＦＦＦＦＦＦＦＦＦ",
        "－２１４７４８３６４８",
        "２１４７４８３６４８",
        "９９９９９９９９９９",
        "－１２ｘ",
        "－１２　",
        "－　１",
        "＄　１",
        "－＄１",
        "＄－１",
        "５千",
        "、５",
        "Ｇ１"};
    for (const char* text : fullWidth)
        seeds.push_back({"number-" + std::to_string(n++), EncodeNumberText(Cp932(text))});
    // Each followed by a digit, which shows should one of them be taken for a form.
    const char* besideTheForms[] = {"\x82\x4E", "\x82\x59", "\x82\x5F", "\x82\x66", "\x82\x80", "\x82\x87", "\x81\x3F",
                                    "\x81\x7A", "\x81\x7D", "\x81\x8F", "\x81\x91", "\x81\x41", "\x80\x40"};
    // The full-width digits are 0x82 0x4F ... 0x82 0x58, so 0x82 0x4E and 0x82 0x59 lie right
    // outside them. The others bound the letters A to F in both cases, the blank, the signs and
    // the dollar in the same way.
    for (const char* text : besideTheForms)
        seeds.push_back({"number-" + std::to_string(n++), EncodeNumberText(text + Cp932("１"))});
    // Each ends in a lead byte without its second byte, where a reader that takes pairs would step
    // past the end.
    for (const char* text : {"5\x82", "\x81", "\x82\x50\x82"})
        seeds.push_back({"number-" + std::to_string(n++), EncodeNumberText(text)});

    // `isText` says which of the two values counts; the other is left zero or empty.
    auto number = [](std::int32_t v) { return FormatArgInput{.isText = false, .number = v, .text = {}}; };
    auto text = [](std::string_view t) { return FormatArgInput{.isText = true, .number = 0, .text = std::string(t)}; };
    const std::string name = Cp932("アリス");
    struct Case {
        const char* name;
        const char* format;
        std::vector<FormatArgInput> args;
    };
    // The last cases would be undefined behaviour in printf: a text for %d, or fewer arguments
    // than conversions. Here each argument carries its own kind, so they can be tried. The
    // smallest number is written as a subtraction because 2147483648 does not fit a 32-bit int.
    const Case cases[] = {
        {"precision", "%0.3d", {number(7)}},
        {"name-and-value", "%-47s=%0.3d", {text(name), number(-5)}},
        {"list-line", "%3d: %s(%d)", {number(42), text(name), number(2147483647)}},
        {"catalogue-entry", "%4d: %s", {number(150), text(Cp932("ダガー"))}},
        {"effect-entry", "%0.03d %s", {number(-1), text("---")}},
        {"hex-offset", "$%x", {number(0x105648)}},
        {"hex-all-ones", "%-12.10x|", {number(-1)}},
        {"percent", "100%% %d%%", {number(-2147483647 - 1)}},
        {"text-cut", "[%-5.2s|%5s|%.0s]", {text(name), text("ab"), text("gone")}},
        {"zero-precision", "%.0d %.0x", {number(0), number(0)}},
        {"ends-inside", "%-5", {number(1)}},
        {"unknown-conversion", "%q", {number(1)}},
        {"text-for-number", "%d", {text("12")}},
        {"too-few-arguments", "%d %d", {number(1)}},
    };
    for (const Case& c : cases) seeds.push_back({std::string("format-") + c.name, EncodeFormat(c.format, c.args)});
    return seeds;
}

}  // namespace

// Each name needs its branch in SeedsFor, which throws for a name it does not know. The list is
// built on the first call and lives to the program's end, so the reference stays valid.
const std::vector<std::string>& FuzzTargets() {
    static const std::vector<std::string> targets = {
        "save_data", "save_journal", "character_file", "item_table", "cp932", "number_format"};
    return targets;
}

// Builds the seeds anew on each call. An unknown name throws instead of giving an empty list, so a
// misspelt target cannot pass for one without seeds.
std::vector<Seed> SeedsFor(std::string_view target) {
    if (target == "save_data") return SaveDataSeeds();
    if (target == "save_journal") return SaveJournalSeeds();
    if (target == "character_file") return CharacterFileSeeds();
    if (target == "item_table") return ItemTableSeeds();
    if (target == "cp932") return Cp932Seeds();
    if (target == "number_format") return NumberFormatSeeds();
    throw std::invalid_argument("no fuzz target named " + std::string(target));
}

}  // namespace kova::fuzz
