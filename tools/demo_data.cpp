#include "demo_data.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "formats/character_file.h"
#include "formats/item_record.h"
#include "formats/save_data_file.h"
#include "text/cp932.h"
#include "text/path_text.h"

namespace kova::demo {
namespace {

// A small fixed-seed generator, so every run writes the same bytes.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    // Advances the state modulo 2^32 and drops its lowest eight bits, because the low bits of such
    // a generator repeat after very few steps. The result has 24 bits.
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Gives 0 to n - 1; n must be positive, since 0 would divide by zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    void Fill(std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(Next());
    }

private:
    std::uint32_t state_;
};

// Overwrites bytes in place and never grows the vector: the file must already reach offset plus
// the block's size.
template <typename Block>
void CopyInto(std::vector<std::uint8_t>& file, std::uint64_t offset, const Block& block) {
    std::copy(block.bytes().begin(), block.bytes().end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

constexpr std::string_view kItemBases[] = {
    "ショートソード",
    "ロングソード",
    "バスタードソード",
    "レイピア",
    "シミター",
    "ハンドアクス",
    "バトルアクス",
    "メイス",
    "モーニングスター",
    "スピア",
    "ハルバード",
    "ショートボウ",
    "ロングボウ",
    "クロスボウ",
    "バックラー",
    "ラウンドシールド",
    "タワーシールド",
    "レザーキャップ",
    "アイアンヘルム",
    "クロースアーマー",
    "レザーアーマー",
    "チェインメイル",
    "プレートメイル",
    "銀の指輪",
    "守りの護符",
    "革の靴",
    "真珠の首飾り",
    "鉄の篭手",
    "絹の衣",
    "力のベルト",
    "魔術師の杖",
    "聖なる書",
    "薬草",
    "傷薬",
    "魔力の水",
    "万能薬",
    "復活の薬",
    "遠見の水晶",
    "罠外しの道具",
    "宝の地図",
    "古びた鍵",
    "ランタン",
};
// Runs parallel to kItemBases, one entry per base name, and is read with the same index. A name
// added there needs its entry here at the same position.
constexpr int kType1[] = {0,  0,  1,  0,  0,  0,  1,  0,  0,  2,  2,  3,  3,  3,   10,  10,  10,  20,  20,  30,  30,
                          30, 30, 40, 41, 42, 43, 44, 45, 46, 50, 50, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170};

// Makes the item for place n of the catalogue. From 1 on, the base names repeat every 42 numbers
// with a rising grade: 1 is the plain first name, 43 is the same name with "+1", and 300 is the
// sixth name with "+7". Place 0 stands outside this cycle and has a name of its own.
ItemRecord CatalogueItem(int n, Noise& noise) {
    ItemRecord item;
    noise.Fill(item.bytes().data(), ItemRecord::Size);  // the words nobody names vary
    item.SetItemNumber(n);
    constexpr int bases = static_cast<int>(std::size(kItemBases));
    // For n = 0 this gives -1, which the branch below replaces before base is used as an index.
    int base = (n - 1) % bases;
    if (n == 0) {
        item.SetItemName(Cp932("ダガー"));
        base = 0;
    } else {
        std::string name = std::string(kItemBases[base]);
        if (int grade = (n - 1) / bases; grade > 0) name += "+" + std::to_string(grade);
        item.SetItemName(Cp932(name));
    }
    int type1 = n == 0 ? 0 : kType1[base];
    item.SetWord(10, 1 + noise.Below(40));  // weight
    item.SetWord(12, type1);
    // Types 0 and 3 give 1, types 1 and 2 give 2, types above 3 up to 30 give the type itself, and
    // higher ones give -1. So 2 becomes 2, 20 stays 20 and 40 becomes -1.
    item.SetWord(13, type1 <= 3 ? 1 + (type1 == 1 || type1 == 2) : type1 <= 30 ? type1 : -1);
    item.SetWord(15, 10 * (1 + noise.Below(500)));  // price
    for (int w = 18; w <= 37; ++w) item.SetWord(w, noise.Below(30) - 5);
    item.SetWord(40, noise.Below(20));
    for (int w : ItemRecord::EffectWords) item.SetWord(w, -1);
    // Must follow the loop that sets the effect words to -1. Item 10 qualifies, as 10 % 7 is 3,
    // and gets the value 10 in word 46.
    if (n % 7 == 3) item.SetWord(44 + (n % 4), n % 60);  // some carry an effect
    item.SetWord(48, noise.Below(100));
    item.SetWord(53, n % 11 == 0 ? 1 : 0);
    return item;
}

// The number -1 is what marks the place as empty; the other bytes stay noise, so they must not be
// taken for an item's values.
ItemRecord EmptyItem(Noise& noise) {
    ItemRecord item;
    noise.Fill(item.bytes().data(), ItemRecord::Size);
    item.SetItemNumber(-1);
    return item;
}

// The texts are views of string literals and are converted to CP932 when DemoRecord stores them.
// An empty father or mother also makes the matching code -1.
struct DemoCharacter {
    std::string_view name, nickName, father, mother;
    int sex, age, country, city, symbol, mark;
};

// Twelve characters for the twelve occupied slots; one name fills its 17 bytes.
constexpr DemoCharacter kCharacters[] = {
    {"レオン", "剣聖", "ガイウス", "マリア", 0, 24, 0, 0, 0, 1},
    {"ミレーユ", "癒し手", "アルベルト", "セシル", 1, 19, 0, 2, 7, 22},
    {"カイ", "盗賊王", "", "ナナ", 0, 31, 1, 6, 9, 33},
    {"ソフィア", "", "ロラン", "エレナ", 1, 22, 1, 7, 14, 11},
    {"ガルド", "鉄壁", "ボルグ", "ヘルガ", 0, 45, 2, 12, 16, 6},
    {"アリス", "見習い", "トマス", "アンナ", 1, 16, 3, 9, 30, 35},
    {"アリサ", "魔導師", "ハンス", "クララ", 1, 27, 3, 10, 30, 34},
    {"ユキ", "雪の精", "タケル", "サクラ", 1, 18, 2, 13, 22, 7},
    {"ハヤテ", "疾風", "ゲン", "ミツ", 0, 29, 2, 14, 17, 44},
    {"アレクサンドリアX", "旅の詩人", "アレクセイ・ロマノフ", "エカテリーナ", 1, 35, 0, 16, 6, 23},
    {"ジン", "", "", "", 0, 52, 3, 15, 24, 47},
    {"ローザ", "薔薇姫", "ルドルフ", "イザベラ", 1, 21, 0, 1, 5, 46},
};

// Builds a full record from row `index` of kCharacters, while `slot` just becomes its number. Most
// numbers are formulas of index, so that characters differ yet stay in plausible ranges; index
// must be a valid row. Relations to other slots are left at "none" for the caller to fill in.
CharRecord DemoRecord(int index, int slot, const std::vector<ItemRecord>& catalogue, Noise& noise) {
    const DemoCharacter& c = kCharacters[index];
    CharRecord r;
    noise.Fill(r.bytes().data(), CharRecord::Size);  // the ranges the editor leaves alone vary
    r.SetSlotNo(slot);
    // Bit 0 is set for each character, which keeps the status apart from the zero of a free slot.
    // Index 4 gives 0x01 | 0x10 | 0x100 = 0x111.
    char_field::Status.SetNumber(r, 0x01 | (index % 3) << 4 | (index == 4 ? 0x100 : 0));
    r.SetName(Cp932(c.name));
    char_field::NickName.SetText(r, Cp932(c.nickName));
    char_field::Sex.SetNumber(r, c.sex);
    char_field::Age.SetNumber(r, c.age);
    char_field::Life.SetNumber(r, c.age + 40 + index);
    char_field::BirthMon.SetNumber(r, 1 + index % 12);
    char_field::BirthDay.SetNumber(r, 1 + (index * 7) % 28);
    // The two opposed pairs each add up to 100: index 2 gives 30 and 70, then 76 and 24.
    int cosmos = 20 + 5 * index;
    int good = 90 - 7 * index;
    char_field::CosmosAtk.SetNumber(r, cosmos);
    char_field::CaosAtk.SetNumber(r, 100 - cosmos);
    char_field::GoodAtk.SetNumber(r, good);
    char_field::EvilAtk.SetNumber(r, 100 - good);
    char_field::Country.SetNumber(r, c.country);
    char_field::City.SetNumber(r, c.city);
    char_field::Mate.SetNumber(r, -1);
    char_field::Father.SetText(r, Cp932(c.father));
    char_field::FatherCode.SetNumber(r, c.father.empty() ? -1 : 1000 + index);
    char_field::Mother.SetText(r, Cp932(c.mother));
    char_field::MotherCode.SetNumber(r, c.mother.empty() ? -1 : 2000 + index);
    // The remainder keeps fame between -3 and 36, so negative values occur too.
    for (int city = 0; city < CharRecord::FameCount; ++city) r.SetFame(city, (index * 13 + city * 7) % 40 - 3);
    // Index 2 is in debt on purpose of variety; the others rise from 300 at index 0 to 16800 at
    // index 11.
    char_field::Gold.SetNumber(r, index == 2 ? -50 : 100 * (index + 1) * (index + 3));
    char_field::Mark.SetNumber(r, c.mark);
    char_field::Symbol.SetNumber(r, c.symbol);
    // Column 6 stays 0 and the others lie between 5 and 24: index 1, column 2, row 3 gives 5 + 19
    // = 24.
    for (int column = 1; column <= CharRecord::AbilityColumns; ++column)
        for (int row = 1; row <= CharRecord::AbilityRows; ++row)
            r.SetAbility(column, row, column == 6 ? 0 : 5 + (index * 3 + column * 5 + row * 2) % 20);
    char_field::Health.SetNumber(r, 40 + index * 5);
    char_field::Magic.SetNumber(r, 10 + index * 3);
    char_field::HealthMax.SetNumber(r, 40 + index * 5);
    char_field::MagicMax.SetNumber(r, 10 + index * 3);
    char_field::Attack.SetNumber(r, 10 + index);
    char_field::Deffence.SetNumber(r, 8 + index);
    char_field::CosmosDef.SetNumber(r, index);
    char_field::CaosDef.SetNumber(r, -index);
    char_field::GoodDef.SetNumber(r, 2 * index);
    char_field::EvilDef.SetNumber(r, 3);
    // Between 2 and 8 items are held. The step of 23 shares no factor with the 301 records, so one
    // character does not hold the same item twice.
    int heldCount = 2 + index % 7;
    for (int k = 1; k <= CharRecord::HeldCount; ++k) {
        if (k <= heldCount)
            r.SetHeld(k, catalogue[static_cast<std::size_t>((index * 17 + k * 23) % ItemTableRecords)]);
        else
            r.SetHeld(k, EmptyItem(noise));
    }
    // A place gets its own number while it is below heldCount, except place 3, which stays at -1
    // as a gap. Index 2 holds four items and so gets 0, 1, 2 and then -1.
    for (int place = 0; place < CharRecord::EquipCount; ++place)
        char_field::Equip.SetNumber(r, place < heldCount && place != 3 ? place : -1, place);
    // Clears the noise from the relations to each slot, including the character's own; without
    // this, random likes and parties would remain.
    for (int other = 0; other < SlotCount; ++other) {
        r.SetLike(other, -1);
        r.SetParty(other, CharRecord::PartyNone);
    }
    char_field::Stay.SetNumber(r, c.city);
    // Each fourth index has no home: home and level are -1 and both capacities 0. Index 5 has its
    // city as home, level 2 and capacities 30 and 3.
    char_field::Home.SetNumber(r, index % 4 == 0 ? -1 : c.city);
    char_field::HomeLevel.SetNumber(r, index % 4 == 0 ? -1 : index % 3);
    char_field::HomeItemCap.SetNumber(r, index % 4 == 0 ? 0 : 10 * (index % 3 + 1));
    char_field::HomeCharCap.SetNumber(r, index % 4 == 0 ? 0 : 1 + index % 3);
    return r;
}

std::vector<ItemRecord> Catalogue() {
    Noise noise(301);
    std::vector<ItemRecord> items;
    for (int n = 0; n < ItemTableRecords; ++n) items.push_back(CatalogueItem(n, noise));
    return items;
}

// Returns the records in the order of OccupiedSlots, so position 5 is slot 7. Relations are added
// once the records exist, because they change both sides. OccupiedSlots may not outgrow
// kCharacters, as its positions index that table.
std::vector<CharRecord> DemoCharacters() {
    std::vector<ItemRecord> catalogue = Catalogue();
    Noise noise(6104);
    std::vector<CharRecord> records;
    for (std::size_t i = 0; i < OccupiedSlots.size(); ++i)
        records.push_back(DemoRecord(static_cast<int>(i), OccupiedSlots[i], catalogue, noise));
    // An unknown slot yields the size of the list, which records.at then turns into an exception.
    auto slotIndex = [](int slot) {
        return static_cast<std::size_t>(
            std::find(OccupiedSlots.begin(), OccupiedSlots.end(), slot) - OccupiedSlots.begin());
    };
    // Two married couples, one with a mate who is not in the file.
    auto marry = [&](int a, int b) {
        char_field::Mate.SetNumber(records.at(slotIndex(a)), b);
        char_field::Mate.SetNumber(records.at(slotIndex(b)), a);
    };
    marry(0, 1);
    marry(5, 42);
    char_field::Mate.SetNumber(records.at(slotIndex(100)), 77);
    // Two parties: a party byte is the party's number, the same in every member's record.
    const std::vector<std::vector<int>> parties = {{0, 1, 2, 3}, {100, 128, 200}};
    // Party numbers start at 0, so 0 is a real party. The inner loop also reaches the member
    // itself, whose own entry gets the number too.
    for (std::size_t p = 0; p < parties.size(); ++p)
        for (int member : parties[p])
            for (int other : parties[p]) records.at(slotIndex(member)).SetParty(other, static_cast<std::uint8_t>(p));
    // Likes between some of them.
    for (std::size_t i = 0; i < records.size(); ++i)
        for (std::size_t j = 0; j < records.size(); ++j)
            if (i != j && (i + 2 * j) % 5 == 0)
                records[i].SetLike(OccupiedSlots[j], static_cast<std::int32_t>((i * 31 + j * 17) % 100));
    return records;
}

// Names for the generated characters: a stem and an ending per slot, so no two are alike and
// none is a demo character's (those have no kanji).
constexpr std::string_view kStems[] = {"アキ", "イサ", "ウタ", "エマ", "オト", "カナ", "キリ", "クロ",
                                       "ケン", "コウ", "サエ", "シノ", "スズ", "セナ", "ソラ", "タキ"};
constexpr std::string_view kEndings[] = {
    "丸", "助", "郎", "子", "美", "姫", "介", "蔵", "乃", "代", "江", "衛", "吉", "平", "音", "香"};

// Valid for slots 0 to 255, the 16 by 16 combinations. Slot 77 takes stem 13 and ending 4, giving
// "セナ美".
std::string GeneratedName(int slot) { return std::string(kStems[slot % 16]) + std::string(kEndings[slot / 16]); }

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps Windows from expanding 0A bytes to 0D 0A, and truncation drops the rest of
    // a longer old file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + PathToUtf8(path));
}

}  // namespace

std::vector<std::uint8_t> BuildSave() {
    std::vector<std::uint8_t> file(SaveDataMinSize + 4096);
    Noise noise(1993);
    noise.Fill(file.data(), file.size());
    // Free slots keep their number and varied contents, with a zero status.
    for (int slot = 0; slot < SlotCount; ++slot) {
        // Occupied slots get a free record as well, overwritten below. The noise drawn therefore
        // does not depend on which slots are listed as occupied.
        CharRecord empty;
        noise.Fill(empty.bytes().data(), CharRecord::Size);
        empty.SetSlotNo(slot);
        char_field::Status.SetNumber(empty, 0);
        CopyInto(file, SlotOffset(slot), empty);
    }
    // The record's own number picks its place in the file, so DemoRecord must have set it.
    for (const CharRecord& record : DemoCharacters()) CopyInto(file, SlotOffset(record.SlotNo()), record);
    const std::int32_t formation[FormationCount] = {0, 1, -1, 2, -1, 3, -1, -1, -1, -1, 0};
    for (int i = 0; i < FormationCount; ++i)
        StoreLE32(file.data() + FormationOffset + 4 * static_cast<std::size_t>(i),
                  static_cast<std::uint32_t>(formation[i]));
    return file;
}

std::vector<std::uint8_t> BuildFullSave() {
    std::vector<std::uint8_t> file = BuildSave();
    std::vector<ItemRecord> catalogue = Catalogue();
    // A separate generator leaves the bytes that came from BuildSave as they are.
    Noise noise(256);
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (std::find(OccupiedSlots.begin(), OccupiedSlots.end(), slot) != OccupiedSlots.end()) continue;
        // Values within the demo's ranges: those of a demo character, under a new name.
        CharRecord record = DemoRecord(slot % static_cast<int>(std::size(kCharacters)), slot, catalogue, noise);
        record.SetName(Cp932(GeneratedName(slot)));
        CopyInto(file, SlotOffset(slot), record);
    }
    return file;
}

std::vector<std::uint8_t> BuildGameExe() {
    std::vector<std::uint8_t> file(SecondTableOffset + 64 * ItemRecord::Size);
    Noise noise(3);
    noise.Fill(file.data(), file.size());
    file[0] = 'M';
    file[1] = 'Z';
    std::vector<ItemRecord> catalogue = Catalogue();
    // One place carries a number that is not its own, so the listing leaves it out.
    catalogue[MissingItemNumber].SetItemNumber(9999);
    // The table must end before SecondTableOffset, 84408 bytes further on. With 301 records that
    // allows at most 280 bytes each; beyond that the second table would overwrite the first one's
    // tail.
    for (int n = 0; n < ItemTableRecords; ++n)
        CopyInto(file, ItemTableOffset + static_cast<std::uint64_t>(n) * ItemRecord::Size,
                 catalogue[static_cast<std::size_t>(n)]);
    ItemRecord second = catalogue[0];
    // Catalogue weights run from 1 to 40, so 99 shows which of the two tables a reader has found.
    second.SetWord(10, 99);
    CopyInto(file, SecondTableOffset, second);
    return file;
}

std::vector<std::uint8_t> BuildCharacterFile() {
    CharRecord record = DemoCharacters()[5];
    ProfileBlock profile;
    profile.SetAuthor(Cp932("KOVA デモ"));
    profile.SetComment(Cp932("デモ用のキャラクタです。\r\n自由に読み込んでください。"));
    // The time is a fixed text, not the clock, so that repeated runs give equal files.
    PrepareProfile(record, Cp932("2026/12/16 12:00:00"), profile);
    profile.SetReadOnly(false);
    std::vector<std::uint8_t> file(CharacterFileSize);
    CopyInto(file, 0, record);
    CopyInto(file, CharRecord::Size, profile);
    return file;
}

// Existing files of these names are replaced. They are written one after another, so a failure
// leaves the earlier ones in the folder.
Files WriteFiles(const std::filesystem::path& dir, Occupancy occupancy) {
    std::filesystem::create_directories(dir);
    Files files{dir / "demo.lde", dir / "lde.exe", dir / "demo.chr"};
    WriteBytes(files.save, occupancy == Occupancy::EverySlot ? BuildFullSave() : BuildSave());
    WriteBytes(files.gameExe, BuildGameExe());
    WriteBytes(files.character, BuildCharacterFile());
    return files;
}

}  // namespace kova::demo
