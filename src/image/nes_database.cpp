// The database reader: pugixml parses the whole file before any lookup; this
// file alone knows pugixml, and it follows nothing outside the file (no
// document type, no entity but the five predefined and numeric references).
#include "image/nes_database.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

#include "image/file_services.h"

namespace cartola {

namespace {

// The line of a byte offset: newlines before it, counted from a table made
// before parsing (the parser changes the text in place).
struct LineTable {
  std::vector<uint32_t> Newlines;
  explicit LineTable(const std::string& text) {
    for (const char* at = text.data(); (at = static_cast<const char*>(
                                              std::memchr(at, '\n', text.data() + text.size() - at)));
         ++at)
      Newlines.push_back(static_cast<uint32_t>(at - text.data()));
  }
  int LineOf(ptrdiff_t offset) const {
    if (offset < 0) return 1;
    return 1 + static_cast<int>(std::lower_bound(Newlines.begin(), Newlines.end(), static_cast<uint32_t>(offset)) -
                                Newlines.begin());
  }
};

// A malformed value: what is wrong and where.
struct Fault {
  std::string What;
  pugi::xml_node Where;
};

bool ParseDecimal(const char* text, int64_t largest, int64_t& value) {
  if (*text == '\0') return false;
  value = 0;
  for (; *text; ++text) {
    if (*text < '0' || *text > '9') return false;
    value = value * 10 + (*text - '0');
    if (value > largest) return false;
  }
  return true;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

bool ParseHexBytes(const char* text, uint8_t* bytes, size_t count) {
  if (std::strlen(text) != count * 2) return false;
  for (size_t i = 0; i < count; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

// Reads the attributes of one <game>, recording the first fault.
class GameReader {
 public:
  GameReader(pugi::xml_node game, DatabaseEntry& entry, Fault& fault) : game_(game), entry_(entry), fault_(fault) {}

  void Read() {
    ReadName();
    pugi::xml_node rom = game_.child("rom");
    if (!rom) return Fail("<game> without <rom>", game_);
    Number(rom, "size", LargestDatabaseFile, entry_.RomBytes, true);
    Crc(rom, entry_.RomCrc);
    const char* sha = rom.attribute("sha1").value();
    entry_.HasSha = *sha != '\0';
    if (entry_.HasSha && !ParseHexBytes(sha, entry_.RomSha.data(), entry_.RomSha.size()))
      Fail("sha1 is not 40 hex digits", rom);
    Size("prgrom", entry_.PrgRomBytes);
    Size("chrrom", entry_.ChrRomBytes);
    Size("miscrom", entry_.MiscRomBytes);
    RamSize("prgram", entry_.PrgRamBytes);
    RamSize("prgnvram", entry_.PrgNvramBytes);
    RamSize("chrram", entry_.ChrRamBytes);
    RamSize("chrnvram", entry_.ChrNvramBytes);
    entry_.Trainer = static_cast<bool>(game_.child("trainer"));
    ReadBoard();
    pugi::xml_node console = game_.child("console");
    Small(console, "type", 15, entry_.ConsoleType);
    Small(console, "region", 3, entry_.Timing);
    pugi::xml_node vs = game_.child("vs");
    Small(vs, "hardware", 15, entry_.VsHardware);
    Small(vs, "ppu", 15, entry_.VsPpu);
    Small(game_.child("miscrom"), "number", 3, entry_.MiscRoms);
    Small(game_.child("expansion"), "type", 63, entry_.ExpansionDevice);
  }

 private:
  void Fail(const std::string& what, pugi::xml_node where) {
    if (fault_.What.empty()) fault_ = {what, where};
  }

  void ReadName() {
    for (pugi::xml_node child : game_.children()) {
      if (child.type() != pugi::node_comment) continue;
      std::string name = child.value();
      const size_t first = name.find_first_not_of(" \t\r\n");
      const size_t last = name.find_last_not_of(" \t\r\n");
      entry_.Name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
      return;
    }
  }

  // An attribute that may be missing (then 0) unless `required`.
  void Number(pugi::xml_node node, const char* name, int64_t largest, int64_t& value, bool required = false) {
    pugi::xml_attribute attribute = node.attribute(name);
    value = 0;
    if (!attribute) {
      if (required) Fail(std::string("<") + node.name() + "> without " + name, node);
      return;
    }
    if (!ParseDecimal(attribute.value(), largest, value))
      Fail(std::string(name) + "=\"" + attribute.value() + "\" is not a number from 0 to " + std::to_string(largest),
           node);
  }

  template <typename Value>
  void Small(pugi::xml_node node, const char* name, int largest, Value& value) {
    int64_t read = 0;
    if (node) Number(node, name, largest, read);
    value = static_cast<Value>(read);
  }

  void Crc(pugi::xml_node node, uint32_t& crc) {
    uint8_t bytes[4] = {};
    if (!ParseHexBytes(node.attribute("crc32").value(), bytes, 4))
      return Fail("crc32 is not 8 hex digits", node);
    crc = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
  }

  void Size(const char* element, int64_t& bytes) {
    pugi::xml_node node = game_.child(element);
    bytes = 0;
    if (node) Number(node, "size", LargestDatabaseFile, bytes, true);
  }

  // RAM sizes the header can say: 64 << 15 bytes at most.
  void RamSize(const char* element, int32_t& bytes) {
    int64_t read = 0;
    pugi::xml_node node = game_.child(element);
    if (node) Number(node, "size", int64_t{64} << 15, read, true);
    bytes = static_cast<int32_t>(read);
  }

  void ReadBoard() {
    pugi::xml_node pcb = game_.child("pcb");
    if (!pcb) return;
    Small(pcb, "mapper", 4095, entry_.Mapper);
    Small(pcb, "submapper", 15, entry_.Submapper);
    uint8_t battery = 0;
    Small(pcb, "battery", 1, battery);
    entry_.Battery = battery != 0;
    const std::string mirroring = pcb.attribute("mirroring").value();
    if (!MirroringBits(entry_.Mapper, mirroring, entry_.MirroringBits))
      Fail("mirroring=\"" + mirroring + "\" is not known for mapper " + std::to_string(entry_.Mapper), pcb);
  }

  // Byte 6 bits 3 and 0: "H" none, "V" bit 0, "4" bit 3; mappers 30 and 218
  // use both bits for their own kinds of mirroring.
  static bool MirroringBits(uint16_t mapper, const std::string& code, uint8_t& bits) {
    if (code.empty() || code == "H") bits = 0x00;
    else if (code == "V") bits = 0x01;
    else if (mapper == 30 && code == "1") bits = 0x08;
    else if (mapper == 30 && code == "4") bits = 0x09;
    else if (mapper == 218 && code == "0") bits = 0x08;
    else if (mapper == 218 && code == "1") bits = 0x09;
    else if (code == "4") bits = 0x08;
    else return false;
    return true;
  }

  pugi::xml_node game_;
  DatabaseEntry& entry_;
  Fault& fault_;
};

uint64_t KeyOf(uint32_t crc, int64_t bytes) { return uint64_t{crc} << 32 ^ static_cast<uint64_t>(bytes); }

std::string AtLine(const LineTable& lines, ptrdiff_t offset, const std::string& what) {
  return "line " + std::to_string(lines.LineOf(offset)) + ": " + what;
}

void IndexEntries(Database& database) {
  database.Index.reserve(database.Entries.size());
  database.Next.assign(database.Entries.size(), NoEntry);
  // Built backwards, so that each key's chain runs in the file's order.
  for (size_t i = database.Entries.size(); i-- > 0;) {
    const DatabaseEntry& entry = database.Entries[i];
    auto [at, added] = database.Index.emplace(KeyOf(entry.RomCrc, entry.RomBytes), static_cast<uint32_t>(i));
    if (!added) {
      database.Next[i] = at->second;
      at->second = static_cast<uint32_t>(i);
    }
  }
}

}  // namespace

std::string ParseDatabase(std::string& text, Database& database) {
  database = Database{};
  const LineTable lines(text);
  pugi::xml_document document;
  // parse_doctype keeps a document type as a node, so that it is refused;
  // pugixml itself never reads what one names.
  const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_doctype;
  const pugi::xml_parse_result result =
      document.load_buffer_inplace(&text[0], text.size(), options, pugi::encoding_utf8);
  if (!result) return AtLine(lines, result.offset, result.description());
  pugi::xml_node root;
  for (pugi::xml_node node : document.children()) {
    if (node.type() == pugi::node_doctype)
      return AtLine(lines, node.offset_debug(), "a document type is not allowed");
    if (node.type() == pugi::node_element) root = node;
  }
  if (!root || std::strcmp(root.name(), "nes20db") != 0)
    return AtLine(lines, root ? root.offset_debug() : 0, "not an NES 2.0 database (no <nes20db>)");
  Fault fault;
  for (pugi::xml_node game = root.child("game"); game; game = game.next_sibling("game")) {
    database.Entries.emplace_back();
    GameReader(game, database.Entries.back(), fault).Read();
    if (!fault.What.empty()) {
      database = Database{};
      return AtLine(lines, fault.Where.offset_debug(), fault.What);
    }
  }
  IndexEntries(database);
  return "";
}

std::string LoadDatabase(const std::string& path, Database& database) {
  ByteFile file;
  OpenFile(file, path);
  if (!IsOpen(file)) {
    TakeFileError();
    return "Cannot read the NES 2.0 database:\r" + path;
  }
  const int64_t size = FileSizeOf(file);
  if (size > LargestDatabaseFile) {
    CloseFile(file);
    TakeFileError();
    return "The NES 2.0 database is too large:\r" + path;
  }
  std::string text(static_cast<size_t>(size), '\0');
  if (size > 0) ReadBytes(file, &text[0], static_cast<int32_t>(size));
  const bool failed = file.Failed;
  CloseFile(file);
  TakeFileError();
  if (failed) return "Cannot read the NES 2.0 database:\r" + path;
  const std::string fault = ParseDatabase(text, database);
  if (!fault.empty()) return "The NES 2.0 database is malformed:\r" + path + "\r" + fault;
  return "";
}

const DatabaseEntry* FindEntry(const Database& database, uint32_t crc, int64_t bytes, const Sha1Digest& sha) {
  auto at = database.Index.find(KeyOf(crc, bytes));
  if (at == database.Index.end()) return nullptr;
  for (uint32_t i = at->second; i != NoEntry; i = database.Next[i]) {
    const DatabaseEntry& entry = database.Entries[i];
    if (entry.RomCrc == crc && entry.RomBytes == bytes && (!entry.HasSha || entry.RomSha == sha)) return &entry;
  }
  return nullptr;
}

}  // namespace cartola
