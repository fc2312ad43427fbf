// A stand-in game executable built by code: varied bytes with an item table of 301 records
// at a chosen offset and, further on, a second table start for the scan; and the main
// window's moves on the item table page and the item pop-up menu.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/item_record.h"
#include "pages_fixture.h"

namespace kova::test {

// Where the fixture's tables begin; "$1388" and "$1246A" as the offset field shows them.
inline constexpr std::size_t kTableAt = 0x1388;
inline constexpr std::size_t kSecondTableAt = 0x1246A;
inline constexpr int kTableRecords = 301;

// Record n of the fixture's table as the file holds it: ItemNumber n (except the records
// left out below), a name (0 "ダガー", 1 "アックス", 2 "ロングソード", 3 "Axe", 4 "Axe+1",
// the others "品n"), some effect words, varied bytes elsewhere.
ItemRecord TableItem(int n);
// Records whose ItemNumber is not their position: 5 carries 6, 150 carries -1.
inline constexpr int kRenumbered = 5, kEmptied = 150;

struct TableExeOptions {
    std::size_t tableAt = kTableAt;
    bool gaps = true;  // records 5 and 150 left out; without, every record carries its number
};

// The whole file; nothing in it but the two table starts looks like one.
std::vector<std::uint8_t> TableExe(const TableExeOptions& options = {});

// The entry the item table page shows for record n, in CP932.
std::string TableEntry(int n);

// The main window with the item table page and the item pop-up menu at hand.
class ItemsTest : public PagesTest {
protected:
    std::filesystem::path WriteExe(const TableExeOptions& options = {}) {
        return WriteFile("lde.exe", TableExe(options));
    }
    // Types the table offset (decimal) into EAddr and chooses the file with "LDE.EXE 指定".
    void ChooseExe(const std::filesystem::path& exe, std::size_t at = kTableAt);
    void ShowPage(int index) { Find<ui::TabNotebook>("TabNote").userSelectPage(index); }
    // Right-clicks the list and chooses this entry of PMItem.
    void Command(ui::ListBox& list, const std::string& item);
    // The seal's question belongs to the page's own tests; elsewhere it is only open.
    void Unseal() { SetSealOpen(true); }
    // The index of the catalogue entry of record n, or -1.
    int TableIndexOf(int n) { return Find<ui::ListBox>("LBItemList").IndexOf(TableEntry(n)); }
};

}  // namespace kova::test
