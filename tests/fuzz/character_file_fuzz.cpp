// ReadCharacterFile on a file that is the input: a file of 6464 bytes or more reads as its
// first 6464 bytes with the profile marked read-only, a shorter one changes nothing. The
// record and the profile then read and write back each field without moving a byte.
#include <algorithm>
#include <cstdint>
#include <string>

#include "formats/char_field_table.h"
#include "formats/character_file.h"
#include "fuzz_support.h"
#include "text/cp932.h"

namespace {

using namespace kova;
using namespace kova::fuzz;

template <typename Block>
Block Filled(std::uint8_t byte) {
    Block block;
    block.bytes().fill(byte);
    return block;
}

// Each text of the profile: the counted bytes, and storing what was read reads back the same
// (and moves nothing when the count was within the field).
void CheckCounted(ProfileBlock& profile, std::size_t offset, std::size_t max, std::string (ProfileBlock::*get)() const,
                  void (ProfileBlock::*set)(std::string_view)) {
    const ProfileBlock before = profile;
    const std::string text = (profile.*get)();
    std::size_t count = std::min<std::size_t>(profile.bytes()[offset], max);
    KOVA_FUZZ_CHECK(text.size() == count);
    KOVA_FUZZ_CHECK(
        std::equal(text.begin(), text.end(), profile.bytes().begin() + static_cast<std::ptrdiff_t>(offset + 1),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    (profile.*set)(text);
    KOVA_FUZZ_CHECK((profile.*get)() == text);
    if (before.bytes()[offset] <= max) KOVA_FUZZ_CHECK(profile == before);
    for (std::size_t i = 0; i < ProfileBlock::Size; ++i)
        if (i < offset || i > offset + max) KOVA_FUZZ_CHECK(profile.bytes()[i] == before.bytes()[i]);
}

void CheckProfile(ProfileBlock profile) {
    CheckCounted(profile, ProfileBlock::CharNameOffset, ProfileBlock::CharNameMax, &ProfileBlock::CharName,
                 &ProfileBlock::SetCharName);
    CheckCounted(profile, ProfileBlock::AuthorOffset, ProfileBlock::AuthorMax, &ProfileBlock::Author,
                 &ProfileBlock::SetAuthor);
    CheckCounted(profile, ProfileBlock::CommentOffset, ProfileBlock::CommentMax, &ProfileBlock::Comment,
                 &ProfileBlock::SetComment);
    CheckCounted(profile, ProfileBlock::DateOffset, ProfileBlock::DateMax, &ProfileBlock::Date, &ProfileBlock::SetDate);
    const ProfileBlock before = profile;
    profile.SetReadOnly(false);
    KOVA_FUZZ_CHECK(!profile.ReadOnly());
    KOVA_FUZZ_CHECK(profile.Dope() == before.Dope());
    for (std::size_t i = 2; i < ProfileBlock::Size; ++i) KOVA_FUZZ_CHECK(profile.bytes()[i] == before.bytes()[i]);
}

// Every field of the field table, read and stored back, leaves the record as it was.
void CheckFieldsRoundTrip(const CharRecord& read) {
    CharRecord record = read;
    for (const CharField* field : CharFieldTable()) {
        switch (field->kind) {
            case CharFieldKind::Number:
            case CharFieldKind::ListValue:
            case CharFieldKind::Byte:
                for (int i = 0; i < field->count; ++i) field->SetNumber(record, field->Number(record, i), i);
                break;
            case CharFieldKind::Text: {
                std::string text = field->Text(record);
                KOVA_FUZZ_CHECK(text.size() <= field->size && text.find('\0') == std::string::npos);
                field->SetText(record, text);
                break;
            }
            case CharFieldKind::Item:
                for (int k = 1; k <= CharRecord::HeldCount; ++k) record.SetHeld(k, record.Held(k));
                break;
        }
        KOVA_FUZZ_CHECK(record == read);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = ScratchDir() / "fuzz.chr";
    static const std::filesystem::path copy = ScratchDir() / "copy.chr";
    std::span<const std::uint8_t> file(data, size);
    WriteFile(path, file);

    const CharRecord recordBefore = Filled<CharRecord>(0xEE);
    const ProfileBlock profileBefore = Filled<ProfileBlock>(0xDD);
    CharRecord record = recordBefore;
    ProfileBlock profile = profileBefore;
    FileError error = ReadCharacterFile(path, record, profile);
    if (size < CharacterFileSize) {
        KOVA_FUZZ_CHECK(error == FileError::TooShort);
        KOVA_FUZZ_CHECK(record == recordBefore && profile == profileBefore);
        return 0;
    }
    KOVA_FUZZ_CHECK(error == FileError::None);
    KOVA_FUZZ_CHECK(std::equal(record.bytes().begin(), record.bytes().end(), file.begin()));
    std::span<const std::uint8_t> profileBytes = file.subspan(CharRecord::Size, ProfileBlock::Size);
    KOVA_FUZZ_CHECK(profile.ReadOnly() && profile.bytes()[0] == 1 && profile.bytes()[1] == 0);
    KOVA_FUZZ_CHECK(std::equal(profile.bytes().begin() + 2, profile.bytes().end(), profileBytes.begin() + 2));
    KOVA_FUZZ_CHECK(profile.Dope() == (profileBytes[2] != 0));

    CheckProfile(profile);
    CheckFieldsRoundTrip(record);

    // An export of what was read reads back the same, the read-only mark written as 0.
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
    KOVA_FUZZ_CHECK(WriteCharacterFile(copy, record, profile) == FileError::None);
    std::vector<std::uint8_t> written = ReadFile(copy);
    KOVA_FUZZ_CHECK(written.size() == CharacterFileSize && written[CharRecord::Size] == 0);
    CharRecord again;
    ProfileBlock againProfile;
    KOVA_FUZZ_CHECK(ReadCharacterFile(copy, again, againProfile) == FileError::None);
    KOVA_FUZZ_CHECK(again == record && againProfile == profile);

    // Before an export: the name and the date cut at a whole character, Dope on, ReadOnly off.
    ProfileBlock prepared = profile;
    const std::string date = profile.Comment();
    PrepareProfile(record, date, prepared);
    KOVA_FUZZ_CHECK(prepared.CharName() == Cp932Prefix(record.Name(), ProfileBlock::CharNameMax));
    KOVA_FUZZ_CHECK(prepared.Date() == Cp932Prefix(date, ProfileBlock::DateMax));
    KOVA_FUZZ_CHECK(prepared.Dope() && !prepared.ReadOnly());
    KOVA_FUZZ_CHECK(prepared.Author() == profile.Author() && prepared.Comment() == profile.Comment());
    return 0;
}
