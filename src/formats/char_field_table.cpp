/*
 * Gives checked access to a record's fields by kind, and answers from one table which field has a
 * name and which bytes belong to fields. A CharField holds no record: its accessors take one and
 * turn an element index into a byte offset. A wrong kind or index throws before the record is
 * touched.
 */
#include "formats/char_field_table.h"

#include <stdexcept>

#include "formats/char_record.h"

namespace kova {

// With offset 100, size 4 and count 3, index 2 gives 108 and index 3 throws. The check comes
// before the cast, which would turn a negative index into a huge offset.
std::size_t CharField::ElementOffset(int index) const {
    if (index < 0 || index >= count) throw std::out_of_range("character field element out of range");
    return offset + size * static_cast<std::size_t>(index);
}

std::int32_t CharField::Number(const CharRecord& record, int index) const {
    std::size_t at = ElementOffset(index);
    switch (kind) {
        case CharFieldKind::Number:
        case CharFieldKind::ListValue: return record.Int32At(at);
        case CharFieldKind::Byte: return record.bytes().at(at);
        // The kinds without a number are named instead of left to a default, so a compiler that
        // checks enum switches can point here when a kind is added.
        case CharFieldKind::Text:
        case CharFieldKind::Item: break;
    }
    throw std::logic_error("not a number field: " + std::string(name));
}

void CharField::SetNumber(CharRecord& record, std::int32_t value, int index) const {
    std::size_t at = ElementOffset(index);
    switch (kind) {
        case CharFieldKind::Number:
        case CharFieldKind::ListValue: record.SetInt32At(at, value); return;
        case CharFieldKind::Byte:
            // Checked before the cast, which would store 256 as 0.
            if (value < 0 || value > 255) throw std::out_of_range("byte field value out of range");
            record.bytes().at(at) = static_cast<std::uint8_t>(value);
            return;
        case CharFieldKind::Text:
        case CharFieldKind::Item: break;
    }
    throw std::logic_error("not a number field: " + std::string(name));
}

// Takes no index: a text field is read as a single element at its offset.
std::string CharField::Text(const CharRecord& record) const {
    if (kind != CharFieldKind::Text) throw std::logic_error("not a text field: " + std::string(name));
    return record.TextAt(offset, size);
}

void CharField::SetText(CharRecord& record, std::string_view text) const {
    if (kind != CharFieldKind::Text) throw std::logic_error("not a text field: " + std::string(name));
    record.SetTextAt(offset, size, text);
}

const std::array<const CharField*, CharFieldCount>& CharFieldTable() {
    using namespace char_field;
    // DiffChars reports its changes in this order. CharFieldCount must match the number of
    // entries: too large a count would leave null pointers at the end, which the loops over the
    // table dereference.
    static const std::array<const CharField*, CharFieldCount> table = {
        &SlotNo,    &Status,     &Name,    &NickName, &Sex,       &Age,       &Life,        &BirthMon,   &BirthDay,
        &CosmosAtk, &CaosAtk,    &GoodAtk, &EvilAtk,  &Country,   &City,      &Mate,        &Father,     &FatherCode,
        &Mother,    &MotherCode, &Fame,    &Gold,     &Mark,      &Symbol,    &Health,      &Magic,      &HealthMax,
        &MagicMax,  &Ability,    &Attack,  &Deffence, &CosmosDef, &CaosDef,   &GoodDef,     &EvilDef,    &Held,
        &Equip,     &Like,       &Party,   &Stay,     &Home,      &HomeLevel, &HomeItemCap, &HomeCharCap};
    return table;
}

// The match is exact, case included; an unknown name gives null.
const CharField* FindCharField(std::string_view name) {
    for (const CharField* field : CharFieldTable())
        if (field->name == name) return field;
    return nullptr;
}

const std::vector<bool>& KnownCharBytes() {
    static const std::vector<bool> known = [] {
        std::vector<bool> bytes(CharRecord::Size, false);
        for (const CharField* field : CharFieldTable())
            for (std::size_t word = field->offset / 4; word * 4 < field->End(); ++word)
                for (std::size_t i = 4 * word; i < 4 * word + 4; ++i) bytes[i] = true;
        return bytes;
    }();
    return known;
}

// Null for None and for the two lists that have no name table here, so callers must test the
// result.
const NameTable* FixedEntries(ValueList list) {
    switch (list) {
        case ValueList::Sex: return &SexTable();
        case ValueList::Country: return &CountryTable();
        case ValueList::City: return &CityTable();
        case ValueList::Home: return &HomeTable();
        case ValueList::HomeGrade: return &HomeGradeTable();
        case ValueList::Feature: return &FeatureTable();
        case ValueList::Symbol: return &SymbolTable();
        case ValueList::None:
        case ValueList::HeldItems:
        case ValueList::OccupiedSlots: break;
    }
    return nullptr;
}

}  // namespace kova
