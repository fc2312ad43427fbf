// Records built by code for the character pages, and the user's moves on them: typing into a
// field and leaving it, choosing from a list and leaving it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/char_record.h"
#include "formats/item_record.h"
#include "harness.h"

namespace kova::test {

// The abilities of every plain record: value column strength 10, intelligence 5,
// agility 7, charm 9, and the derived words that follow from them with nothing equipped
// (modifiers 0, attack 5, defence 2, maximum health 18, maximum magic 10). So a
// recomputation of a plain record changes nothing unless the edit asks for it.
inline constexpr std::int32_t kPlainAttack = 5, kPlainDefence = 2, kPlainHealthMax = 18, kPlainMagicMax = 10;

// Varied bytes wherever the pages show nothing; a nonzero Status, the name (CP932), every
// shown value inside its list, all held places empty, nothing equipped, no likes, no party.
CharRecord PlainRecord(int slot, const std::string& name);

// A held item that counts: its number, attack, defence and the strength, intelligence,
// agility and charm modifiers; its other words varied.
ItemRecord CountingItem(std::int32_t number, std::int32_t attack, std::int32_t defence,
                        std::array<std::int32_t, 4> modifiers, std::uint32_t seed = 1);
// An empty place (ItemNumber -1) whose other words are not zero.
ItemRecord EmptyPlace(std::uint32_t seed);

// A save-data file of varied bytes with these records in their slots; the other slots free.
std::vector<std::uint8_t> SaveOf(const std::vector<CharRecord>& records);

// The record with one text field's bytes replaced, for fixtures that need exact bytes.
void PutFieldBytes(CharRecord& record, std::size_t offset, const std::vector<std::uint8_t>& bytes);

// A message box with exactly this CP932 text, caption, icon, buttons and default button.
::testing::AssertionResult IsMessageBox(const ui::Question& question, const std::string& text,
                                        const std::string& caption, ui::MessageIcon icon,
                                        const std::vector<ui::MessageButton>& buttons, ui::MessageButton defaultButton);

class PagesTest : public MainWindowTest {
protected:
    // Clicks the slot's entry in the character list.
    void Select(int slot);
    // The focus goes to the held-item list, which has no exit handler of the pages.
    void Leave();
    void TypeAndLeave(ui::Edit& edit, const std::string& cp932);
    void ChooseAndLeave(ui::ComboBox& list, int entry);
    void EditCellAndLeave(int col, int row, const std::string& text);
    // The Edit of the ability or family page with this name.
    ui::Edit& EditNamed(const std::string& name);
};

}  // namespace kova::test
