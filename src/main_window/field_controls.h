// A page control bound to the record field it shows, and the one way such a control is
// filled from a record and gathered back into one, or gives the value it holds. The character pages and the equipment
// lists of the held items both bind their controls so.
#pragma once

#include <vector>

#include "editing/edit_session.h"
#include "formats/char_field_table.h"
#include "formats/char_record.h"
#include "ui/controls.h"

namespace kova {

struct FieldControl {
    ui::Control* control;
    const CharField* field;
    int index = 0;  // the element of an array field
};

// A text field takes no more bytes than its field holds; a list of fixed names shows them.
void PrepareFieldControl(const FieldControl& bound);
// `mateSlots`: the slot behind each entry of a list of occupied slots after its first,
// "[配偶者なし]"; other lists ignore it.
void FillField(const FieldControl& bound, const CharRecord& record, const std::vector<int>& mateSlots = {});
void GatherField(const FieldControl& bound, CharRecord& record, const std::vector<int>& mateSlots = {});
// What the control holds as it would go into `record`: the bytes of its field (of its element,
// or of the whole field for a grid), gathered over `record`.
FieldBytes ValueOf(const FieldControl& bound, const CharRecord& record, const std::vector<int>& mateSlots = {});

}  // namespace kova
