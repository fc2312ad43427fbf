// A character field's element by the name set takes and diff and table print: "Gold",
// "Fame[3]", "Ability[2][1]"; one reading of such a name for every command that takes one.
#pragma once

#include <string>
#include <string_view>

namespace kova {
struct CharField;
}

namespace kova::cli {

struct FieldElement {
    const CharField* field;
    int index;  // of the element in the field, column by column for the grid; 0 for a single field
};

// Throws CallError "COMMAND: ..." naming what is wrong. The held items are no such element:
// they are refused with "the held items in 'Held' are " + `heldItems`.
FieldElement ParseFieldElement(std::string_view command, const std::string& designator, std::string_view heldItems);

// The name ParseFieldElement reads back to the same element.
std::string FieldElementName(const CharField& field, int index);

}  // namespace kova::cli
