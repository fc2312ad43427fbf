// A file the editor makes whole from bytes it holds (the table's CSV): written beside the file
// itself as "<file>.kova-write.tmp", flushed, then renamed over it, so the file is the old one
// or the new one and never a part.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "storage/fault_plan.h"
#include "storage/file_access.h"

namespace kova {

// "<file>.kova-write.tmp"
std::filesystem::path TemporaryWholeFilePath(const std::filesystem::path& file);

// Replaces (or makes) `path` with `bytes`. A file there that another program holds is left
// alone (InUse); a link is followed, and the file it names is replaced.
FileError WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         FaultPlan* faults = nullptr);

}  // namespace kova
