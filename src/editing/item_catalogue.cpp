/*
 * Lists and reads item records at the set offset of the chosen executable; the seal's length
 * bounds only the listing.
 */
#include "editing/item_catalogue.h"

namespace kova {

FileError ItemCatalogue::List(ItemTableListing& listing) const {
    return ListItemTable(executable_, offset_, TableLength(), listing);
}

bool ItemCatalogue::ReadItem(int number, ItemRecord& buffer) const {
    return ReadTableItem(executable_, offset_, number, buffer) == FileError::None;
}

}  // namespace kova
