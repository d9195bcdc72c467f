// The facts tool's ROM part: the checksums of an image's ROM data and, when
// a NES 2.0 database is there, what it says of them. A build without the
// database tools has no checksums: its lines have none of these members.
#pragma once

#include <string>

#include "image/image_info.h"
#include "image/nes_database.h"
#include "image/rom_checksums.h"
#include "tools/json_text.h"

namespace cartola {

struct FactsDatabase {
  bool Loaded = false;
  Database Games;
};

// Loads the database where one is looked for. "" when it is loaded or when
// there is none to load (no database is no error); else why it cannot be
// used (named by CARTOLA_DATABASE but missing, unreadable, malformed).
std::string LoadFactsDatabase(FactsDatabase& database);

// The CRC32 and SHA-1 of the PRG ROM, the CHR ROM and the whole ROM, as
// tool i reads them (facts_lines.h).
struct PartSums {
  RomSums Prg, Chr, Whole;
};

// Puts the sums into `object` (null for a part with no bytes), then the
// database's status, entry name and differing fields.
void PutRomFactsFrom(const ImageInfo& info, const FactsDatabase& database, const PartSums& sums, JsonObject& object);

// The lengths of the PRG and CHR parts at the start of a ROM of `romBytes`:
// as the header declares them, within the data there is.
struct PartLengths {
  int64_t Prg = 0, Chr = 0;
};
PartLengths PartLengthsOf(const ImageInfo& info, int64_t romBytes);

}  // namespace cartola
