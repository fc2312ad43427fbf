#include "cli/cli.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <ostream>

#include "formats/cp932.h"
#include "formats/format_text.h"
#include "formats/item_field_table.h"
#include "formats/number_text.h"
#include "formats/save_data_file.h"

namespace kova {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kUsage =
    "usage: kova-cli list SAVE\n"
    "       kova-cli show SAVE SLOT\n"
    "       kova-cli swap SAVE SLOT_A SLOT_B\n"
    "       kova-cli formation SAVE [V0 ... V10]\n"
    "SLOT is 0 to 255. Formation values are read like typed numbers (12, -3, $1F).\n";

struct UsageError {
    std::string message;
};

int Usage(std::ostream& err, const std::string& message) {
    if (!message.empty()) err << "kova-cli: " << message << "\n";
    err << kUsage;
    return 2;
}

int Failure(std::ostream& err, const std::string& command, const std::filesystem::path& path,
            FileError error, const std::string& detail = {}) {
    err << "kova-cli: " << command << ": " << path.string() << detail << ": " << FileErrorText(error);
    if (error == FileError::TooShort)
        err << " (a save-data file holds at least " << SaveDataMinSize << " bytes)";
    err << "\n";
    return 1;
}

int ParseSlot(const std::string& text) {
    std::optional<std::int32_t> slot = StrictTextToInt(text);
    if (!slot || !IsSlotNumber(*slot)) throw UsageError{"not a slot number (0 to 255): '" + text + "'"};
    return *slot;
}

Json ItemJson(const ItemRecord& item) {
    Json object = Json::object();
    for (const ItemField& field : ItemFieldTable()) {
        if (field.kind == ItemFieldKind::Text)
            object[std::string(field.name)] = Cp932ToUtf8(item.ItemName());
        else
            object[std::string(field.name)] = item.Word(field.word);
    }
    return object;
}

Json CharJson(const CharRecord& r) {
    Json j = Json::object();
    j["SlotNo"] = r.SlotNo();
    j["Status"] = r.Status();
    j["Name"] = Cp932ToUtf8(r.Name());
    j["NickName"] = Cp932ToUtf8(r.NickName());
    j["Sex"] = r.Sex();
    j["Age"] = r.Age();
    j["Life"] = r.Life();
    j["BirthMon"] = r.BirthMon();
    j["BirthDay"] = r.BirthDay();
    j["CosmosAtk"] = r.CosmosAtk();
    j["CaosAtk"] = r.CaosAtk();
    j["GoodAtk"] = r.GoodAtk();
    j["EvilAtk"] = r.EvilAtk();
    j["Country"] = r.Country();
    j["City"] = r.City();
    j["Mate"] = r.Mate();
    j["Father"] = Cp932ToUtf8(r.Father());
    j["FatherCode"] = r.FatherCode();
    j["Mother"] = Cp932ToUtf8(r.Mother());
    j["MotherCode"] = r.MotherCode();
    Json fame = Json::array();
    for (int city = 0; city < CharRecord::FameCount; ++city) fame.push_back(r.Fame(city));
    j["Fame"] = fame;
    j["Gold"] = r.Gold();
    j["Mark"] = r.Mark();
    j["Symbol"] = r.Symbol();
    j["Health"] = r.Health();
    j["Magic"] = r.Magic();
    j["HealthMax"] = r.HealthMax();
    j["MagicMax"] = r.MagicMax();
    Json ability = Json::array();
    for (int column = 1; column <= CharRecord::AbilityColumns; ++column) {
        Json rows = Json::array();
        for (int row = 1; row <= CharRecord::AbilityRows; ++row) rows.push_back(r.Ability(column, row));
        ability.push_back(rows);
    }
    j["Ability"] = ability;
    j["Attack"] = r.Attack();
    j["Deffence"] = r.Deffence();
    j["CosmosDef"] = r.CosmosDef();
    j["CaosDef"] = r.CaosDef();
    j["GoodDef"] = r.GoodDef();
    j["EvilDef"] = r.EvilDef();
    Json held = Json::array();
    for (int k = 1; k <= CharRecord::HeldCount; ++k) held.push_back(ItemJson(r.Held(k)));
    j["Held"] = held;
    Json equip = Json::array();
    for (int place = 0; place < CharRecord::EquipCount; ++place) equip.push_back(r.Equip(place));
    j["Equip"] = equip;
    Json like = Json::array(), party = Json::array();
    for (int slot = 0; slot < CharRecord::SlotCount; ++slot) {
        like.push_back(r.Like(slot));
        party.push_back(r.Party(slot));
    }
    j["Like"] = like;
    j["Party"] = party;
    j["Stay"] = r.Stay();
    j["Home"] = r.Home();
    j["HomeLevel"] = r.HomeLevel();
    j["HomeItemCap"] = r.HomeItemCap();
    j["HomeCharCap"] = r.HomeCharCap();
    return j;
}

int List(const std::filesystem::path& save, std::ostream& out, std::ostream& err) {
    CharRecord buffer;
    std::vector<SlotName> occupied;
    if (FileError e = ScanSlots(save, buffer, occupied); e != FileError::None) return Failure(err, "list", save, e);
    for (const SlotName& entry : occupied)
        out << FormatText("%0.3d ", {entry.slot}) << Cp932ToUtf8(entry.name) << '\n';
    return 0;
}

int Show(const std::filesystem::path& save, int slot, std::ostream& out, std::ostream& err) {
    CharRecord record;
    if (FileError e = ReadSlot(save, slot, record); e != FileError::None)
        return Failure(err, "show", save, e, FormatText(", slot %d", {slot}));
    out << CharJson(record).dump(2) << '\n';
    return 0;
}

int Swap(const std::filesystem::path& save, int a, int b, std::ostream& err) {
    CharRecord scratch, swap;
    if (FileError e = SwapSlots(save, a, b, scratch, swap); e != FileError::None)
        return Failure(err, "swap", save, e, FormatText(", slots %d and %d", {a, b}));
    return 0;
}

int Formation(const std::filesystem::path& save, const std::vector<std::string>& values, std::ostream& out,
              std::ostream& err) {
    FormationTable table{};
    if (values.empty()) {
        if (FileError e = ReadFormation(save, table); e != FileError::None)
            return Failure(err, "formation", save, e);
        for (std::int32_t value : table) out << value << '\n';
        return 0;
    }
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = TextToInt(values[i]);
    if (FileError e = WriteFormation(save, table); e != FileError::None) return Failure(err, "formation", save, e);
    return 0;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        if (args.empty()) return Usage(err, "");
        const std::string& command = args[0];
        auto expect = [&](std::size_t count) {
            if (args.size() != count) throw UsageError{"wrong number of arguments for '" + command + "'"};
        };
        if (command == "list") {
            expect(2);
            return List(args[1], out, err);
        }
        if (command == "show") {
            expect(3);
            return Show(args[1], ParseSlot(args[2]), out, err);
        }
        if (command == "swap") {
            expect(4);
            return Swap(args[1], ParseSlot(args[2]), ParseSlot(args[3]), err);
        }
        if (command == "formation") {
            if (args.size() != 2 && args.size() != 2 + FormationCount)
                throw UsageError{"formation takes the file alone, or the file and 11 values"};
            return Formation(args[1], std::vector<std::string>(args.begin() + 2, args.end()), out, err);
        }
        if (command == "--help" || command == "-h" || command == "help") {
            out << kUsage;
            return 0;
        }
        throw UsageError{"unknown command '" + command + "'"};
    } catch (const UsageError& e) {
        return Usage(err, e.message);
    }
}

}  // namespace kova
