// The facts tool's ROM part: the checksums of an image's ROM data and, when
// a NES 2.0 database is there, what it says of them. A build without the
// database tools has no checksums: its lines have none of these members.
#pragma once

#include <memory>
#include <string>

#include "database/nes_database.h"
#include "image/image_info.h"
#include "tools/json_text.h"

namespace cartola {

struct FactsDatabaseLoad;
struct FactsDatabase {
  FactsDatabase();
  ~FactsDatabase();
  bool Loaded = false;
  Database Games;
  std::unique_ptr<FactsDatabaseLoad> Pending;  // loading beside the first images
};

// Starts loading the database where one is looked for, on a thread of its
// own. "" when it loads or there is none to load (no database is no
// error); else why it cannot be used, where that is found at once (named
// by CARTOLA_DATABASE but missing, unreadable).
std::string StartFactsDatabase(FactsDatabase& database);
// True once no load is under way; it does not wait.
bool FactsDatabaseSettled(const FactsDatabase& database);
// Waits for the load; then "" (Loaded and Games hold the outcome), or why
// the database cannot be used (malformed).
std::string SettleFactsDatabase(FactsDatabase& database);

// Puts the CRC32 and SHA-1 of the PRG ROM, the CHR ROM (as the header
// declares them, within the data there is) and the whole ROM into `object`
// (null for a part with no bytes), then the database's status, entry name
// and differing fields. The ROM data is read once. "" when put, else why
// not ("Cannot read file: NAME").
std::string PutRomFacts(const ImageInfo& info, const FactsDatabase& database, JsonObject& object);

// The lines of tool i, in the order of the arguments. Each image's ROM
// candidates and its PRG and CHR are read once and summed on the hashing
// pool while the next files load; a line is written once the lines before
// it are. Only a few lines wait at a time, within a budget of ROM bytes, so
// memory stays flat in the number of files; the lines go out 64 KB at a
// time, and nothing more once a write to standard output has failed.
struct FactsLinesState;
struct FactsLines {
  explicit FactsLines(FactsDatabase& database);
  ~FactsLines();
  FactsLines(const FactsLines&) = delete;
  FactsLines& operator=(const FactsLines&) = delete;
  std::unique_ptr<FactsLinesState> State;
};

// A finished line (may be ""); `error`, where not "", goes to standard
// error just before it.
void AddFactsLine(FactsLines& lines, std::string line, std::string error);

// An image's object but for its ROM facts, which PutRomFacts would add.
// `failure` and `error` stand in for its line should its ROM not be read.
void AddImageFacts(FactsLines& lines, const ImageInfo& info, JsonObject object, std::string failure, std::string error);

// The database once loaded; an error box (exit 1) when it cannot be, once
// the pool has finished the jobs it holds. No line goes out before it.
const FactsDatabase& ReadyFactsDatabase(FactsLines& lines);

// Writes every line still waiting. False when some image's ROM could not
// be read.
bool FinishFactsLines(FactsLines& lines);

// A file of no layout whose whole content the database knows (a headerless
// image): puts the header the entry describes, the whole file's sums and
// the entry into `object`. Whether it is one: a file that cannot be read
// is none.
bool PutHeaderlessFacts(const ImageInfo& info, const FactsDatabase& database, JsonObject& object);

}  // namespace cartola
