/*
 * Builds the characters, items and save images that window tests start from, and drives the form's
 * controls the way a user would. Records begin as seeded pattern bytes and then get known values
 * field by field, so a byte that is moved or lost shows up in a comparison. PlainRecord fills its
 * held places through EmptyPlace, and SaveOf puts finished records into a file image by their own
 * slot number. The PagesTest helpers focus a control, change it and then move the focus away.
 */
#include "pages_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "support/fixtures.h"
#include "text/cp932.h"

namespace kova::test {

// The pattern must come first, because the setters then overwrite only their own fields. The seed
// depends on the slot, 1003 for slot 3, so two plain records also differ in the bytes not set
// here.
CharRecord PlainRecord(int slot, const std::string& name) {
    CharRecord r = PatternRecord(static_cast<std::uint32_t>(1000 + slot));
    r.SetSlotNo(slot);
    char_field::Status.SetNumber(r, 1);
    r.SetName(name);
    char_field::NickName.SetText(r, Cp932("旅人"));
    char_field::Sex.SetNumber(r, 1);
    char_field::Age.SetNumber(r, 20);
    char_field::Life.SetNumber(r, 61);
    char_field::BirthMon.SetNumber(r, 3);
    char_field::BirthDay.SetNumber(r, 14);
    char_field::CosmosAtk.SetNumber(r, 40);
    char_field::CaosAtk.SetNumber(r, 60);
    char_field::GoodAtk.SetNumber(r, 70);
    char_field::EvilAtk.SetNumber(r, 30);
    char_field::Country.SetNumber(r, 1);
    char_field::City.SetNumber(r, 2);
    // No reference to another slot is left from the pattern; a test that needs mates, likes or
    // party bytes sets them afterwards.
    char_field::Mate.SetNumber(r, -1);
    char_field::Father.SetText(r, Cp932("父"));
    char_field::FatherCode.SetNumber(r, 11);
    char_field::Mother.SetText(r, Cp932("母"));
    char_field::MotherCode.SetNumber(r, 12);
    for (int city = 0; city < CharRecord::FameCount; ++city) r.SetFame(city, 3 * city);
    char_field::Gold.SetNumber(r, 100);
    char_field::Mark.SetNumber(r, 5);
    char_field::Symbol.SetNumber(r, 9);
    char_field::Health.SetNumber(r, 30);
    char_field::Magic.SetNumber(r, 8);
    // One value per ability row for column 1, so AbilityRows must not exceed four. Columns 2 to 5
    // encode their position: column 3, row 2 holds 32.
    const std::int32_t values[] = {10, 5, 7, 9};
    for (int row = 1; row <= CharRecord::AbilityRows; ++row) {
        r.SetAbility(1, row, values[row - 1]);
        for (int col = 2; col <= 5; ++col) r.SetAbility(col, row, 10 * col + row);
        r.SetAbility(6, row, 0);
    }
    char_field::Attack.SetNumber(r, kPlainAttack);
    char_field::Deffence.SetNumber(r, kPlainDefence);
    char_field::HealthMax.SetNumber(r, kPlainHealthMax);
    char_field::MagicMax.SetNumber(r, kPlainMagicMax);
    char_field::CosmosDef.SetNumber(r, 1);
    char_field::CaosDef.SetNumber(r, 2);
    char_field::GoodDef.SetNumber(r, 3);
    char_field::EvilDef.SetNumber(r, 4);
    // Held places count from 1, equip places from 0. Slot 3, place 2 gets seed 50, and seeds stay
    // distinct between slots while HeldCount is at most 16.
    for (int k = 1; k <= CharRecord::HeldCount; ++k)
        r.SetHeld(k, EmptyPlace(static_cast<std::uint32_t>(slot * 16 + k)));
    for (int place = 0; place < CharRecord::EquipCount; ++place) char_field::Equip.SetNumber(r, -1, place);
    for (int other = 0; other < SlotCount; ++other) {
        r.SetLike(other, -1);
        r.SetParty(other, CharRecord::PartyNone);
    }
    char_field::Stay.SetNumber(r, 3);
    char_field::Home.SetNumber(r, 4);
    char_field::HomeLevel.SetNumber(r, 1);
    char_field::HomeItemCap.SetNumber(r, 10);
    char_field::HomeCharCap.SetNumber(r, 2);
    return r;
}

// Starts from an empty place and overwrites its number and its six marker words, so EmptyPlace has
// to run first. The modifiers go to words 34 to 37; modifiers[2] lands in word 36.
ItemRecord CountingItem(std::int32_t number, std::int32_t attack, std::int32_t defence,
                        std::array<std::int32_t, 4> modifiers, std::uint32_t seed) {
    ItemRecord item = EmptyPlace(seed);
    item.SetItemNumber(number);
    item.SetItemName(Cp932("剣") + std::to_string(number));
    item.SetWord(22, attack);
    item.SetWord(23, defence);
    for (int i = 0; i < 4; ++i) item.SetWord(34 + i, modifiers[static_cast<std::size_t>(i)]);
    return item;
}

// Only the item number -1 marks the place as empty; the other bytes stay non-trivial on purpose.
// Word 22, for example, holds 1022.
ItemRecord EmptyPlace(std::uint32_t seed) {
    ItemRecord item;
    std::vector<std::uint8_t> bytes = PatternBytes(ItemRecord::Size, 7000 + seed);
    std::copy(bytes.begin(), bytes.end(), item.bytes().begin());
    item.SetItemNumber(-1);
    // Attack, defence and modifiers that would show if an empty place were counted.
    for (int w : {22, 23, 34, 35, 36, 37}) item.SetWord(w, 1000 + w);
    return item;
}

// The record's own slot number picks its place, so a first word that differs from the place must
// be patched in after this call.
std::vector<std::uint8_t> SaveOf(const std::vector<CharRecord>& records) {
    std::vector<std::uint8_t> file = SaveFixture({});
    for (const CharRecord& r : records) PutRecord(file, r.SlotNo(), r);
    return file;
}

// Bypasses the field setters. There is no range check: offset plus the byte count must stay within
// the record.
void PutFieldBytes(CharRecord& record, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), record.bytes().begin() + static_cast<std::ptrdiff_t>(offset));
}

::testing::AssertionResult IsMessageBox(const ui::Question& q, const std::string& text, const std::string& caption,
                                        ui::MessageIcon icon, const std::vector<ui::MessageButton>& buttons,
                                        ui::MessageButton defaultButton) {
    // The kind is checked before the message is looked at, and the first mismatch is the one
    // reported. Text and caption are converted to UTF-8 to be readable in the test output.
    if (q.kind != ui::Question::Kind::Message) return ::testing::AssertionFailure() << "not a message box";
    const ui::MessageRequest& m = q.message;
    if (m.text != text) return ::testing::AssertionFailure() << "text is \"" << Cp932ToUtf8(m.text) << "\"";
    if (m.caption != caption) return ::testing::AssertionFailure() << "caption is \"" << Cp932ToUtf8(m.caption) << "\"";
    if (m.icon != icon) return ::testing::AssertionFailure() << "another icon";
    if (m.buttons != buttons) return ::testing::AssertionFailure() << "other buttons";
    if (m.defaultButton != defaultButton) return ::testing::AssertionFailure() << "another default button";
    return ::testing::AssertionSuccess();
}

// A failed ASSERT leaves only this helper, and the calling test runs on. The second one catches a
// selection that did not load the slot into the session.
void PagesTest::Select(int slot) {
    int entry = EntryIndexOf(slot);
    ASSERT_GE(entry, 0) << "slot " << slot << " is not listed";
    Find<ui::ListBox>("LBCharList").userSelect(entry);
    ASSERT_EQ(state.Session.Slot(), slot);
}

// Takes the focus from the control just edited, so that its leave handling runs.
void PagesTest::Leave() { Find<ui::ListBox>("LBHold").userFocus(); }

void PagesTest::TypeAndLeave(ui::Edit& edit, const std::string& cp932) {
    edit.userFocus();
    edit.userType(cp932);
    Leave();
}

void PagesTest::ChooseAndLeave(ui::ComboBox& list, int entry) {
    list.userFocus();
    list.userChoose(entry);
    Leave();
}

void PagesTest::EditCellAndLeave(int col, int row, const std::string& text) {
    Find<ui::StringGrid>("SGProp").userFocus();
    Find<ui::StringGrid>("SGProp").userEditCell(col, row, text);
    Leave();
}

// A null result from Find and a control of another class both end in the exception, not in a null
// dereference.
ui::Edit& PagesTest::EditNamed(const std::string& name) {
    auto* edit = dynamic_cast<ui::Edit*>(form().Find(name));
    if (!edit) throw std::invalid_argument("no edit field " + name);
    return *edit;
}

}  // namespace kova::test
