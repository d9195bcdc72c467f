// The NES 2.0 XML Database (nes20db.xml): one entry per dumped cartridge,
// read whole, indexed by its whole ROM's CRC32 and size.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "image/database_entry.h"
#include "image/file_services.h"
#include "image/sha1.h"

namespace cartola {

// Why an entry cannot be written as a header, "" when it can: its <rom> size
// is not PRG + CHR + miscellaneous ROM, a RAM or NVRAM size is not 0 or
// 64 << n, or a value lies outside what an NES 2.0 header can hold.
std::string EntryFault(const DatabaseEntry& entry);

struct Database {
  std::vector<DatabaseEntry> Entries;
  // Whole-ROM CRC32 and size to the first entry of that key; entries of one
  // key follow each other through Next.
  std::unordered_map<uint64_t, uint32_t> Index;
  std::vector<uint32_t> Next;  // per entry: the next of its key, or NoEntry
  std::vector<int64_t> RomSizes;  // every entry's whole-ROM size, each once, in order
};

// Some entry's whole ROM is `bytes` long.
bool HasRomSize(const Database& database, int64_t bytes);

constexpr uint32_t NoEntry = 0xFFFFFFFF;

// The largest database file read: the published one is about 13 MB.
constexpr int64_t LargestDatabaseFile = 256 * 1024 * 1024;

// Parses a whole database held in `text`. "" and `database` filled, or the
// reason it is malformed, naming the line ("line 12: ...").
std::string ParseDatabase(const std::string& text, Database& database);

// Reads and parses the file `path`. "" on success; else the message of the
// error box: unreadable, too large, or malformed (with the line).
std::string LoadDatabase(const std::string& path, Database& database);

// LoadDatabase in two steps: the file opened and its size checked, then
// read, parsed and closed; "" or the same messages. The second step may run
// on a thread of its own (its reads keep no state beside the file's and the
// thread's own pending error) while the caller goes on.
std::string OpenDatabase(const std::string& path, ByteFile& file);
std::string ReadOpenDatabase(ByteFile& file, const std::string& path, Database& database);

// The entry of a whole ROM: same CRC32 and size, and same SHA-1 where the
// entry has one. nullptr when none.
const DatabaseEntry* FindEntry(const Database& database, uint32_t crc, int64_t bytes, const Sha1Digest& sha);

// True when an entry of that whole-ROM CRC32 and size has a SHA-1, so that
// FindEntry's answer depends on the ROM's SHA-1.
bool ShaDecides(const Database& database, uint32_t crc, int64_t bytes);

// Where the database is looked for, in order: $CARTOLA_DATABASE alone when
// set; else $XDG_DATA_HOME/cartola/nes20db.xml (default ~/.local/share/...)
// and ../share/cartola/nes20db.xml from the program (Windows: in cartola
// under %APPDATA%, and beside the program).
std::vector<std::string> DatabasePlaces(const std::string& programDir);

// Whether there is a database to load: one named by CARTOLA_DATABASE (there
// or not), or a file at one of the places.
bool DatabaseToLoad(const std::string& programDir);

// Finds and loads the database. "" on success, else the error box's message,
// which names every place looked at.
std::string FindAndLoadDatabase(const std::string& programDir, Database& database);
// Finds it alone: its place in `path` and "", else that message.
std::string FindDatabase(const std::string& programDir, std::string& path);

}  // namespace cartola
