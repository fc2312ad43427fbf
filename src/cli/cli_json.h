// The JSON form of a character and of an item, and the commands that print a save's
// characters: list, show and show --all.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "formats/char_record.h"
#include "formats/item_record.h"

namespace kova::cli {

Json ItemJson(const ItemRecord& item);
// Every field in record order; an array as a list, a grid as a list of its columns.
Json CharJson(const CharRecord& r);

int RunList(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunShow(SaveRun& run, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kova::cli
