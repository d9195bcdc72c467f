// What the database tools share: the database loaded once, an image checked
// against it, and a header written in place into the file that was checked.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/database_header.h"
#include "image/image_info.h"
#include "image/nes_database.h"
#include "image/rom_checksums.h"
#include "tools/hex_text.h"

namespace cartola {

enum CheckStatus { StatusMatch, StatusDiffers, StatusUnknown, StatusNoData };

struct ImageCheck {
  RomSums Whole;
  const DatabaseEntry* Entry = nullptr;
  std::vector<FieldDifference> Differences;
  CheckStatus Status = StatusUnknown;
};

// The database from where it is looked for, parsed whole; an error box (exit
// 1) when it is missing, unreadable or malformed.
void LoadDatabaseOrStop(Database& database);

// Checks the loaded image `info` against the database: its ROM data read
// once (kept in `kept` when given). False when the ROM cannot be read.
bool CheckAgainstDatabase(const ImageInfo& info, const Database& database, ImageCheck& check,
                          std::vector<uint8_t>* kept = nullptr);

// A walk over many images reads a ROM of up to this many bytes whole, on the
// hashing pool; a larger one in parts, as by CheckAgainstDatabase.
constexpr int64_t WholeReadLimit = 1 << 20;

// The status, entry and differences from the whole ROM's sums in `check`.
void ClassifyCheck(const ImageInfo& info, const Database& database, ImageCheck& check);

// A repair is offered for iNES images only.
bool CanRepair(const ImageInfo& info, const ImageCheck& check);

// "match", "differs", "unknown" or "no data".
const char* StatusWord(CheckStatus status);
// "Mapper 2->4" pairs, separated by ", ".
std::string DifferencesText(const std::vector<FieldDifference>& differences);

// Writes `header` over bytes 0-15 of `name`, which must still be the file
// `seen` describes (device, inode, size, time of change). "" when written,
// else why not; the file is then as it was.
std::string WriteHeaderInPlace(const std::string& name, const FileStatus& seen, const std::array<uint8_t, 16>& header);

}  // namespace cartola
