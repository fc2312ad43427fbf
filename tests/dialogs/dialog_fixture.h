// The main window with a character whose held items differ from each other, a stand-in game
// executable built by code, and the user's moves that the item and dump dialogs depend on.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/item_record.h"
#include "pages_fixture.h"
#include "support/fixtures.h"
#include "text/cp932.h"
#include "text/format_text.h"

namespace kova::test {

inline constexpr int kAbilityPage = 0, kFamilyPage = 1, kBelongingsPage = 2, kRelationsPage = 3, kItemsPage = 4;

// Where the stand-in executable holds its table; typed into the offset field.
inline constexpr std::size_t kExeTableAt = 0x400;
inline constexpr const char* kExeTableAtText = "$400";
inline constexpr int kExeRecords = 301;

// The last eight bytes of every held item and of the character: each a different digit case.
inline constexpr std::array<std::uint8_t, 8> kTailBytes = {0x0A, 0xFF, 0x00, 0x7F, 0x80, 0x01, 0xAB, 0xCD};

// Record n of the table: ItemNumber n, named "ダガー" (0) or "品n", varied bytes elsewhere;
// effects on records 3 (12), 8 (5, in its second effect word) and 290 (99, listed only unsealed).
inline ItemRecord TableRecord(int n) {
    ItemRecord item;
    std::vector<std::uint8_t> bytes = PatternBytes(ItemRecord::Size, 5000 + static_cast<std::uint32_t>(n));
    std::copy(bytes.begin(), bytes.end(), item.bytes().begin());
    item.SetItemNumber(n);
    item.SetItemName(Cp932(n == 0 ? std::string("ダガー") : "品" + std::to_string(n)));
    std::array<std::int32_t, 4> effects = {-1, -1, -1, -1};
    if (n == 3) effects = {12, -1, -1, -1};
    if (n == 8) effects = {-1, 5, -1, -1};
    if (n == 290) effects = {99, -1, -1, -1};
    for (int i = 0; i < 4; ++i) item.SetWord(ItemRecord::EffectWords[i], effects[static_cast<std::size_t>(i)]);
    return item;
}

inline std::vector<std::uint8_t> TableExe() {
    std::vector<std::uint8_t> file = PatternBytes(kExeTableAt + ItemRecord::Size * kExeRecords + 100, 55);
    for (int n = 0; n < kExeRecords; ++n) {
        ItemRecord item = TableRecord(n);
        std::copy(
            item.bytes().begin(), item.bytes().end(),
            file.begin() + static_cast<std::ptrdiff_t>(kExeTableAt + ItemRecord::Size * static_cast<std::size_t>(n)));
    }
    return file;
}

// Held item k: number 100 + k, named "道具k", weight 3k, type 40 / 1, battle effect 5, no
// dungeon effect, the tail
// bytes last. Held 1 (attack 10, defence 0) is the weapon.
inline ItemRecord HeldItem(int k) {
    ItemRecord item =
        CountingItem(100 + k, k == 1 ? 10 : k, k == 1 ? 0 : k, {0, 0, 0, 0}, static_cast<std::uint32_t>(40 + k));
    item.SetItemName(Cp932("道具" + std::to_string(k)));
    item.SetWord(10, 3 * k);
    item.SetWord(12, 40);
    item.SetWord(13, 1);
    item.SetWord(44, 5);
    item.SetWord(45, -1);
    std::copy(kTailBytes.begin(), kTailBytes.end(), item.bytes().end() - 8);
    return item;
}

// Slot 0 "アリス" holding items 1 to 4, the weapon being 1. Its attack word is stale (99 where a
// recomputation gives 15), so that a recomputation shows on the page.
inline CharRecord Holder() {
    CharRecord r = PlainRecord(0, Cp932("アリス"));
    for (int k = 1; k <= 4; ++k) r.SetHeld(k, HeldItem(k));
    char_field::Equip.SetNumber(r, 0, 0);
    char_field::Attack.SetNumber(r, 99);
    std::copy(kTailBytes.begin(), kTailBytes.end(), r.bytes().end() - 8);
    return r;
}
inline constexpr std::int32_t kHolderAttack = 15;  // 5 + the weapon's 10

// The same bytes; else the first offsets that differ.
template <std::size_t N>
::testing::AssertionResult SameBytes(const std::array<std::uint8_t, N>& actual,
                                     const std::array<std::uint8_t, N>& expected) {
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    int shown = 0;
    for (std::size_t i = 0; i < N && shown < 8; ++i)
        if (actual[i] != expected[i]) {
            if (shown++ == 0) result = ::testing::AssertionFailure() << "differ at";
            result << " " << i << " (" << int{actual[i]} << ", not " << int{expected[i]} << ")";
        }
    return result;
}

class DialogTest : public PagesTest {
protected:
    void SetUp() override {
        StartWith(SaveOf({Holder(), PlainRecord(3, Cp932("ボブ"))}));
        ASSERT_TRUE(Loaded(0));
        original = state.Session.Record();
    }

    void ShowPage(int page) { Find<ui::TabNotebook>("TabNote").userSelectPage(page); }
    // Clicks held item k's line (k from 1).
    void SelectHeld(int k) { Find<ui::ListBox>("LBHold").userSelect(k - 1); }
    void SelectTableRecord(int n) {
        ASSERT_EQ(Find<ui::ListBox>("LBItemList").Entry(n), FormatText("%4d: %s", {n, TableRecord(n).ItemName()}));
        Find<ui::ListBox>("LBItemList").userSelect(n);
    }
    // Types the table offset and chooses the executable with "LDE.EXE 指定".
    void ListExe() {
        exe = WriteFile("lde.exe", TableExe());
        Find<ui::Edit>("EAddr").userFocus();
        Find<ui::Edit>("EAddr").userType(kExeTableAtText);
        desktop.ChooseFile(exe);
        Find<ui::Button>("BBItemFile").userClick();
        std::vector<ui::Question> asked = Asked();
        ASSERT_EQ(asked.size(), 1u);
        ASSERT_EQ(asked[0].kind, ui::Question::Kind::OpenDialog);
        ASSERT_GT(Find<ui::ListBox>("LBItemList").Count(), 0);
    }
    // Opens the seal, agreeing to its question.
    void Unseal() {
        desktop.AnswerMessage(ui::MessageButton::OK);
        Find<ui::SpeedButton>("SBSeal").userClick();
        ASSERT_EQ(Asked().size(), 1u);
        ASSERT_FALSE(state.Catalogue.Sealed());
    }
    void Reseal() {
        Find<ui::SpeedButton>("SBSeal").userClick();
        ASSERT_TRUE(state.Catalogue.Sealed());
    }

    CharRecord original;
    std::filesystem::path exe;
};

}  // namespace kova::test
