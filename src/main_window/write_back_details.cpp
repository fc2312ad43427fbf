/*
 * Turns the difference between two character records into the CP932 lines that a question offers
 * as its details. DiffChars supplies the list of changes, and one loop walks it, putting a
 * subject, the old value, an arrow and the new value on a line, or folding several changes into
 * one line for a replaced held item or a counted group. The helpers above the main function only
 * choose words; the names of other slots come through the caller's lookup. Bytes that belong to no
 * shown field end as a single count.
 */
#include "main_window/write_back_details.h"

#include <algorithm>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/char_diff.h"
#include "formats/item_field_table.h"
#include "formats/value_tables.h"
#include "main_window/page_words.h"
#include "text/cp932.h"
#include "text/format_text.h"

namespace kova {
namespace {

// The fallback name goes in byte for byte, without passing through Cp932, so it must be readable
// as CP932 as it stands, as plain ASCII is.
std::string WordsOf(const CharField& field) {
    return field.words.empty() ? std::string(field.name) : Cp932(field.words);
}

// "持ち物 3": the held place of element `index`.
std::string HeldPlaceWords(int index) { return WordsOf(char_field::Held) + " " + FormatText("%d", {index + 1}); }

// Line breaks and other control bytes as escapes, so that a text stays on its line and shows
// what it holds. A double-byte character's second byte is never one of them.
std::string Escaped(const std::string& text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Cp932CharLength(text, at);
        const auto byte = static_cast<unsigned char>(text[at]);
        if (length == 1 && (byte < 0x20 || byte == 0x7F)) {
            switch (byte) {
                case '\r': shown += "\\r"; break;
                case '\n': shown += "\\n"; break;
                case '\t': shown += "\\t"; break;
                // Padded to two digits, so that byte 0x07 reads \x07.
                default: shown += FormatText("\\x%0.2x", {static_cast<std::int32_t>(byte)});
            }
        } else {
            shown.append(text, at, length);
        }
        // Moves on by whole characters, which keeps a second byte from being judged as a character
        // of its own. The loop ends only because the length is at least 1.
        at += length;
    }
    return shown;
}

// The number is there even when the lookup has no name: slot 7 then reads "007" alone.
std::string SlotWords(int slot, const SlotNameOf& nameOf) {
    std::string words = FormatText("%0.3d", {slot});
    if (std::optional<std::string> name = nameOf(slot)) words += " " + *name;
    return words;
}

// What the field is called on its page, with the element it is.
std::string Subject(const CharChange& change, const SlotNameOf& nameOf) {
    const CharField& field = *change.field;
    const std::string words = WordsOf(field);
    // Fields are recognised by address, here and below, so change.field has to point at the
    // char_field object itself; an equal copy would fall through to the plain words.
    if (&field == &char_field::Ability) {
        // The elements run down one column before the next begins. With 12 elements in 2 columns,
        // say, rows is 6 and index 8 is row 2 of column 1, both counted from 0.
        const int rows = field.count / field.columns;
        return Cp932(kAbilityRows[static_cast<std::size_t>(change.index % rows)]) + " " +
               Cp932(kAbilityColumns[static_cast<std::size_t>(change.index / rows)]);
    }
    if (&field == &char_field::Equip) return words + " " + Cp932(kEquipPlaces[static_cast<std::size_t>(change.index)]);
    // For these two fields the element index is itself a slot number, so the subject names the
    // other character.
    if (&field == &char_field::Like || &field == &char_field::Party)
        return words + " " + SlotWords(change.index, nameOf);
    if (&field == &char_field::Fame) return words + " " + CityTable()[static_cast<std::size_t>(change.index)];
    if (&field == &char_field::Held) {
        std::string subject = HeldPlaceWords(change.index);
        // A negative itemRow stands for no row of the item field table, and the place alone is
        // then the subject.
        if (change.itemRow >= 0) subject += " " + ItemFieldLabel(change.itemRow);
        return subject;
    }
    return words;
}

// A value as its page shows it: a list's entry, a slot's name, a number, a text.
std::string ValueWords(const CharChange& change, const FieldValue& value, const CharRecord& record,
                       const SlotNameOf& nameOf) {
    // Texts leave here first, because std::get below throws when the value holds another type than
    // the number.
    if (const auto* text = std::get_if<std::string>(&value)) return Escaped(*text);
    const std::int32_t number = std::get<std::int32_t>(value);
    const CharField& field = *change.field;
    // Decided before field.list and field.hex are looked at, so a value inside a held item is a
    // plain decimal whatever those say.
    if (&field == &char_field::Held && change.itemRow >= 0) return FormatText("%d", {number});
    if (field.list == ValueList::OccupiedSlots) {
        if (number == -1) return Cp932(kNoMate);
        // A slot without a name still shows its number.
        return nameOf(number).value_or(FormatText("%d", {number}));
    }
    if (field.list == ValueList::HeldItems) {
        // The value counts held places from 0 while Held() counts from 1: value 2 names the item
        // of Held(3). A value outside the places, negative or too large, reads as not equipped.
        if (number < 0 || number >= CharRecord::HeldCount) return Cp932(kNotEquipped);
        return ShownItemName(record.Held(number + 1));
    }
    if (const NameTable* entries = FixedEntries(field.list)) {
        // Added in 64 bits, so an extreme value cannot overflow. With a listOffset of 1, value -1
        // picks entry 0; a value that lands outside the table falls through and is shown as a
        // number.
        const std::int64_t entry = static_cast<std::int64_t>(number) + field.listOffset;
        if (entry >= 0 && entry < static_cast<std::int64_t>(entries->size())) return (*entries)[entry];
    }
    return field.hex ? FormatText("$%x", {number}) : FormatText("%d", {number});
}

// The sign is tested first, since a negative row must not reach the table as an index.
bool IsItemNumber(int itemRow) {
    return itemRow >= 0 && ItemFieldTable()[static_cast<std::size_t>(itemRow)].name == "ItemNumber";
}

}  // namespace

std::string WriteBackDetails(const CharRecord& before, const CharRecord& after, const SlotNameOf& nameOf,
                             DetailsForm form) {
    // Held places empty on both sides are compared as equal; their differing bytes are counted.
    CharRecord compared = after;
    int emptyPlaceBytes = 0;
    for (int k = 1; k <= CharRecord::HeldCount; ++k) {
        const ItemRecord was = before.Held(k), is = after.Held(k);
        if (!was.IsEmpty() || !is.IsEmpty()) continue;
        for (std::size_t at = 0; at < ItemRecord::Size; ++at) emptyPlaceBytes += was.bytes()[at] != is.bytes()[at];
        // Taking over the old bytes hides the place from DiffChars, so they are not counted a
        // second time there. The caller's record stays as it is.
        compared.SetHeld(k, was);
    }
    const CharDiff diff = DiffChars(before, compared);
    const std::string arrow = Cp932(" → ");
    // A held place whose item number changed holds another item: one line with both names.
    std::vector<int> anotherItem;
    // Gathered before any line is made, so that the other changes of such a place can be dropped
    // wherever they stand relative to its item number.
    for (const CharChange& change : diff.changes)
        if (change.field == &char_field::Held && IsItemNumber(change.itemRow)) anotherItem.push_back(change.index);
    auto isAnotherItem = [&](int index) {
        return std::find(anotherItem.begin(), anotherItem.end(), index) != anotherItem.end();
    };
    // The changes of one field, or of one held place, lie next to each other in record order.
    auto sameGroup = [](const CharChange& a, const CharChange& b) {
        return a.field == b.field && (a.field != &char_field::Held || a.index == b.index);
    };

    std::vector<std::string> lines;
    for (auto it = diff.changes.begin(); it != diff.changes.end(); ++it) {
        const CharChange& change = *it;
        if (change.field == &char_field::Held && isAnotherItem(change.index)) {
            // The item number's change alone makes the line; comparing the other fields of two
            // different items would tell the user nothing useful.
            if (!IsItemNumber(change.itemRow)) continue;
            std::string was = ShownItemName(before.Held(change.index + 1)),
                        is = ShownItemName(after.Held(change.index + 1));
            if (was == is) {
                // Two items of one name: told apart by their numbers, as the held list shows them.
                was += FormatText("(%d)", {std::get<std::int32_t>(change.a)});
                is += FormatText("(%d)", {std::get<std::int32_t>(change.b)});
            }
            lines.push_back(HeldPlaceWords(change.index) + ": " + was + arrow + is);
            continue;
        }
        if (form == DetailsForm::Summary) {
            auto end =
                std::find_if_not(it, diff.changes.end(), [&](const CharChange& c) { return sameGroup(change, c); });
            const auto count = static_cast<int>(end - it);
            // A lone change is not counted but goes on to the full line below, with both of its
            // values.
            if (count > 1) {
                std::string subject =
                    change.field == &char_field::Held
                        ? HeldPlaceWords(change.index) + " " + ShownItemName(after.Held(change.index + 1))
                        : WordsOf(*change.field);
                lines.push_back(subject + ": " + FormatText("%d", {count}) + Cp932(" 項目"));
                // Stops on the group's last change because the loop's own ++it follows: for a
                // group at positions 4 to 6, end is 7, it becomes 6 and the next round starts at
                // 7.
                it = end - 1;
                continue;
            }
        }
        // Each value is worded against its own record, as the same held place may contain one item
        // before and another after.
        lines.push_back(Subject(change, nameOf) + ": " + ValueWords(change, change.a, before, nameOf) + arrow +
                        ValueWords(change, change.b, after, nameOf));
    }
    // Three differing bytes outside the fields and two in empty places give one line that counts
    // 5.
    if (const int other = diff.otherBytes + emptyPlaceBytes; other > 0)
        lines.push_back(Cp932("その他 ") + FormatText("%d", {other}) + Cp932(" バイト"));
    std::string details;
    // The separator goes in front of each line but the first, so the text has no CR LF at its end.
    for (const std::string& line : lines) details += (details.empty() ? "" : "\r\n") + line;
    return details;
}

}  // namespace kova
