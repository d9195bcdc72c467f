// The facts tool's ROM part: the checksums of an image's ROM data and, when
// a NES 2.0 database is there, what it says of them. A build without the
// database tools has no checksums: its lines have none of these members.
#pragma once

#include <string>

#include "database/nes_database.h"
#include "image/image_info.h"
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

// Puts the CRC32 and SHA-1 of the PRG ROM, the CHR ROM (as the header
// declares them, within the data there is) and the whole ROM into `object`
// (null for a part with no bytes), then the database's status, entry name
// and differing fields. The ROM data is read once. False when it cannot be
// read.
bool PutRomFacts(const ImageInfo& info, const FactsDatabase& database, JsonObject& object);

// A file of no layout whose whole content the database knows (a headerless
// image): puts the header the entry describes, the whole file's sums and
// the entry into `object`. False when it is no headerless image.
bool PutHeaderlessFacts(const ImageInfo& info, const FactsDatabase& database, JsonObject& object);

}  // namespace cartola
