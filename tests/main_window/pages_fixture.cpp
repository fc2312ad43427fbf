#include "pages_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "text/cp932.h"
#include "support/fixtures.h"

namespace kova::test {

CharRecord PlainRecord(int slot, const std::string& name) {
    CharRecord r = PatternRecord(static_cast<std::uint32_t>(1000 + slot));
    r.SetSlotNo(slot);
    r.SetStatus(1);
    r.SetName(name);
    r.SetNickName(Cp932("旅人"));
    r.SetSex(1);
    r.SetAge(20);
    r.SetLife(61);
    r.SetBirthMon(3);
    r.SetBirthDay(14);
    r.SetCosmosAtk(40);
    r.SetCaosAtk(60);
    r.SetGoodAtk(70);
    r.SetEvilAtk(30);
    r.SetCountry(1);
    r.SetCity(2);
    r.SetMate(-1);
    r.SetFather(Cp932("父"));
    r.SetFatherCode(11);
    r.SetMother(Cp932("母"));
    r.SetMotherCode(12);
    for (int city = 0; city < CharRecord::FameCount; ++city) r.SetFame(city, 3 * city);
    r.SetGold(100);
    r.SetMark(5);
    r.SetSymbol(9);
    r.SetHealth(30);
    r.SetMagic(8);
    const std::int32_t values[] = {10, 5, 7, 9};
    for (int row = 1; row <= CharRecord::AbilityRows; ++row) {
        r.SetAbility(1, row, values[row - 1]);
        for (int col = 2; col <= 5; ++col) r.SetAbility(col, row, 10 * col + row);
        r.SetAbility(6, row, 0);
    }
    r.SetAttack(kPlainAttack);
    r.SetDeffence(kPlainDefence);
    r.SetHealthMax(kPlainHealthMax);
    r.SetMagicMax(kPlainMagicMax);
    r.SetCosmosDef(1);
    r.SetCaosDef(2);
    r.SetGoodDef(3);
    r.SetEvilDef(4);
    for (int k = 1; k <= CharRecord::HeldCount; ++k) r.SetHeld(k, EmptyPlace(static_cast<std::uint32_t>(slot * 16 + k)));
    for (int place = 0; place < CharRecord::EquipCount; ++place) r.SetEquip(place, -1);
    for (int other = 0; other < SlotCount; ++other) {
        r.SetLike(other, -1);
        r.SetParty(other, CharRecord::PartyNone);
    }
    r.SetStay(3);
    r.SetHome(4);
    r.SetHomeLevel(1);
    r.SetHomeItemCap(10);
    r.SetHomeCharCap(2);
    return r;
}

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

ItemRecord EmptyPlace(std::uint32_t seed) {
    ItemRecord item;
    std::vector<std::uint8_t> bytes = PatternBytes(ItemRecord::Size, 7000 + seed);
    std::copy(bytes.begin(), bytes.end(), item.bytes().begin());
    item.SetItemNumber(-1);
    // Attack, defence and modifiers that would show if an empty place were counted.
    for (int w : {22, 23, 34, 35, 36, 37}) item.SetWord(w, 1000 + w);
    return item;
}

std::vector<std::uint8_t> SaveOf(const std::vector<CharRecord>& records) {
    std::vector<std::uint8_t> file = SaveFixture({});
    for (const CharRecord& r : records) PutRecord(file, r.SlotNo(), r);
    return file;
}

void PutFieldBytes(CharRecord& record, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), record.bytes().begin() + static_cast<std::ptrdiff_t>(offset));
}

::testing::AssertionResult IsMessageBox(const ui::Question& q, const std::string& text, const std::string& caption,
                                        ui::MessageIcon icon, const std::vector<ui::MessageButton>& buttons,
                                        ui::MessageButton defaultButton) {
    if (q.kind != ui::Question::Kind::Message) return ::testing::AssertionFailure() << "not a message box";
    const ui::MessageRequest& m = q.message;
    if (m.text != text) return ::testing::AssertionFailure() << "text is \"" << Cp932ToUtf8(m.text) << "\"";
    if (m.caption != caption) return ::testing::AssertionFailure() << "caption is \"" << Cp932ToUtf8(m.caption) << "\"";
    if (m.icon != icon) return ::testing::AssertionFailure() << "another icon";
    if (m.buttons != buttons) return ::testing::AssertionFailure() << "other buttons";
    if (m.defaultButton != defaultButton) return ::testing::AssertionFailure() << "another default button";
    return ::testing::AssertionSuccess();
}

void PagesTest::Select(int slot) {
    int entry = EntryIndexOf(slot);
    ASSERT_GE(entry, 0) << "slot " << slot << " is not listed";
    form().LBCharList->userSelect(entry);
    ASSERT_EQ(state.CurrentSlot, slot);
}

void PagesTest::Leave() { form().LBHold->userFocus(); }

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
    form().SGProp->userFocus();
    form().SGProp->userEditCell(col, row, text);
    Leave();
}

ui::Edit& PagesTest::EditNamed(const std::string& name) {
    auto* edit = dynamic_cast<ui::Edit*>(form().Find(name));
    if (!edit) throw std::invalid_argument("no edit field " + name);
    return *edit;
}

}  // namespace kova::test
