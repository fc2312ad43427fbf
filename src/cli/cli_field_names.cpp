/*
 * Translates between a field element's written name and its place in the character field table.
 * Reading splits the name at its brackets, looks up the field, and checks the number of indices
 * and then their ranges; writing does the reverse. A grid is stored column by column, and both
 * directions must use the same row count or names would no longer read back to their element.
 */
#include "cli/cli_field_names.h"

#include <optional>
#include <vector>

#include "cli/cli_common.h"
#include "formats/char_field_table.h"
#include "text/format_text.h"

namespace kova::cli {

FieldElement ParseFieldElement(std::string_view command, const std::string& designator, std::string_view heldItems) {
    const std::string prefix = std::string(command) + ": ";
    std::size_t bracket = designator.find('[');
    // Without a bracket the position is npos, and substr then takes the whole text as the name.
    const std::string name = designator.substr(0, bracket);
    const CharField* field = FindCharField(name);
    if (!field) throw CallError{prefix + "no field '" + name + "' (kova-cli show prints the names)"};
    if (field->kind == CharFieldKind::Item)
        throw CallError{prefix + "the held items in '" + name + "' are " + std::string(heldItems)};
    std::vector<int> indices;
    while (bracket != std::string::npos) {
        std::size_t close = designator.find(']', bracket);
        // A missing ']' becomes empty digits, which ShortDecimal refuses, so close is a real
        // position in the lines after that check.
        std::string digits = close == std::string::npos ? "" : designator.substr(bracket + 1, close - bracket - 1);
        std::optional<int> index = ShortDecimal(digits);
        if (!index) throw CallError{prefix + "'" + designator + "' is not a field name with [index]"};
        indices.push_back(*index);
        // Another index must follow directly: "Ability[2][1]" goes round twice, while "Like[7]x"
        // is refused.
        bracket = close + 1 == designator.size() ? std::string::npos : close + 1;
        if (bracket != std::string::npos && designator[bracket] != '[')
            throw CallError{prefix + "'" + designator + "' is not a field name with [index]"};
    }
    const int rows = field->count / field->columns;
    const std::size_t wanted = !field->IsArray() ? 0 : field->columns > 1 ? 2 : 1;
    if (indices.size() != wanted) {
        std::string form = wanted == 0 ? name : wanted == 1 ? name + "[i]" : name + "[column][row]";
        throw CallError{prefix + "'" + designator + "' must be written " + form};
    }
    if (wanted == 0) return {field, 0};
    if (wanted == 1) {
        // The upper bound is enough, because ShortDecimal accepts no minus sign.
        if (indices[0] >= field->count)
            throw CallError{prefix + FormatText("'%s': %s has elements 0 to %d", {designator, name, field->count - 1})};
        return {field, indices[0]};
    }
    if (indices[0] >= field->columns || indices[1] >= rows)
        throw CallError{prefix + FormatText("'%s': %s has columns 0 to %d and rows 0 to %d",
                                            {designator, name, field->columns - 1, rows - 1})};
    // With 10 rows, [2][1] is element 2 * 10 + 1 = 21.
    return {field, indices[0] * rows + indices[1]};
}

std::string FieldElementName(const CharField& field, int index) {
    const std::string name(field.name);
    if (!field.IsArray()) return name;
    if (field.columns == 1) return FormatText("%s[%d]", {name, index});
    const int rows = field.count / field.columns;
    // Undoes that sum: with 10 rows, 21 / 10 gives column 2 and 21 % 10 gives row 1.
    return FormatText("%s[%d][%d]", {name, index / rows, index % rows});
}

}  // namespace kova::cli
