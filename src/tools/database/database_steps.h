// What the database tools share: the database loaded once, an image checked
// against it, and a header written in place into the file that was checked.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/database_header.h"
#include "database/nes_database.h"
#include "database/rom_checksums.h"
#include "image/image_info.h"
#include "tools/json_text.h"

namespace cartola {

// StatusMatchInesOne: an iNES 1.0 header that says nothing against the entry.
// StatusBadEntry: the image's entry cannot be written as a header
// (EntryFault), so it is neither compared nor repaired.
// StatusHeaderless: a file of no layout whose whole content is an entry's ROM.
enum CheckStatus {
  StatusMatch,
  StatusMatchInesOne,
  StatusDiffers,
  StatusUnknown,
  StatusNoData,
  StatusBadEntry,
  StatusHeaderless,
};

struct ImageCheck {
  RomSums Whole;     // of Rom
  RomCandidate Rom;  // the candidate the database knows, else the one shown
  const DatabaseEntry* Entry = nullptr;
  std::vector<FieldDifference> Differences;
  std::vector<FieldDifference> Nes2Adds;
  CheckStatus Status = StatusUnknown;
  std::string EntryFault;  // of a bad entry
};

// The database from where it is looked for, parsed whole; an error box (exit
// 1) when it is missing, unreadable or malformed.
void LoadDatabaseOrStop(Database& database);

// Checks the loaded image `info` against the database: each of its ROM
// candidates read in turn until the database knows one (the bytes of the one
// in `check.Rom` kept in `kept` when given). "" when checked, else why not
// ("Cannot read file: NAME").
std::string CheckAgainstDatabase(const ImageInfo& info, const Database& database, ImageCheck& check,
                                 std::vector<uint8_t>* kept = nullptr);

// The candidate CheckAgainstDatabase settles on, from the sums of every
// candidate (read elsewhere): the first the database knows, else the one
// shown.
size_t ChosenCandidate(const Database& database, const std::vector<RomCandidate>& candidates,
                       const std::vector<RomSums>& sums);

// A walk over many images reads a ROM of up to this many bytes whole, on the
// hashing pool; a larger one in parts, as by CheckAgainstDatabase.
constexpr int64_t WholeReadLimit = 1 << 20;

// The status, entry and differences from the whole ROM's sums in `check`.
void ClassifyCheck(const ImageInfo& info, const Database& database, ImageCheck& check);

// Whether a file of no layout may be a headerless image: some entry's ROM
// has its size (so no other file of a walk is read whole).
bool MayBeHeaderless(const ImageInfo& info, const Database& database);

// A repair is offered for iNES images that differ and for headerless
// images; the NES 2.0 form for an iNES 1.0 header that matches.
bool CanRepair(const ImageInfo& info, const ImageCheck& check);
bool CanWriteNes2Form(const ImageInfo& info, const ImageCheck& check);

// The form a repair writes its header in.
enum class HeaderForm { Nes2, InesOneWhereItFits };

// The header a repair writes into the checked image: the entry's, its
// trainer bit as the file holds one, in `form`. The image as it would read
// under it is checked first: its ROM as that header declares it must be the
// ROM the database knows. "" and `header` (and `inesOne`, whether written in
// iNES 1.0 form) filled, else why not.
extern const char* const HeaderDoesNotFit;  // "the database's header does not fit this file"
std::string RepairHeaderOf(const ImageInfo& info, const ImageCheck& check, HeaderForm form,
                           std::array<uint8_t, 16>& header, bool& inesOne);

// "match", "match-ines1", "differs", "unknown", "no data", "bad entry" or "headerless".
const char* StatusWord(CheckStatus status);
// "Mapper 2->4" pairs, separated by ", ", the definition's names in
// parentheses: "Mirroring 0 (horizontal)->1 (vertical)".
std::string DifferencesText(const std::vector<FieldDifference>& differences);
// "NES 2.0 adds: Submapper 1, PRG NVRAM 8192"; "" when it adds nothing.
std::string Nes2AddsText(const std::vector<FieldDifference>& adds);

// "line N: why" for a bad entry's report line.
std::string BadEntryText(const ImageCheck& check);

// Writes `header` over bytes 0-15 of `name`, which must still be the file
// `seen` describes (device, inode, size, times of change of data and
// status) and still begin with the 16 bytes `old` that the check read.
// "" when written and synced, else why not and what the file holds then.
std::string WriteHeaderInPlace(const std::string& name, const FileStatus& seen, const uint8_t* old,
                               const std::array<uint8_t, 16>& header);

// Makes the headerless image `name` an iNES image: `header` followed by the
// file's data, written as a new file that takes the name once it is
// complete and synced, with the old file's mode and owner (other hard links
// keep the old file). A failed step leaves the old file as it was and no new
// one behind; "" when written, else why not.
std::string WriteHeaderBeforeData(const std::string& name, const FileStatus& seen,
                                  const std::array<uint8_t, 16>& header);

// The write a repair of `check` makes: the header over bytes 0-15, or in
// front of a headerless image's data (`old`: the 16 bytes the check read).
std::string WriteRepair(const ImageCheck& check, const std::string& name, const FileStatus& seen, const uint8_t* old,
                        const std::array<uint8_t, 16>& header);

}  // namespace cartola
