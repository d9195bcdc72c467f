// The database reader: pugixml parses the whole file before any lookup; this
// file alone knows pugixml, and it follows nothing outside the file (no
// document type, no entity but the five predefined and numeric references).
#include "image/nes_database.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <memory>
#include <cstring>

#include "image/file_services.h"

namespace cartola {

namespace {

// The line of a byte offset in the text as it was before parsing (the
// parser changes its text in place); counted only for a refusal.
int LineOf(const std::string& original, ptrdiff_t offset) {
  if (offset < 0) return 1;
  const size_t end = std::min(static_cast<size_t>(offset), original.size());
  return 1 + static_cast<int>(std::count(original.begin(), original.begin() + static_cast<ptrdiff_t>(end), '\n'));
}

// A malformed value: what is wrong and where.
struct Fault {
  std::string What;
  ptrdiff_t Offset = -1;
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

// Hex digit values by character, -1 for any other: a database holds about
// 1.2 million of them.
constexpr std::array<int8_t, 256> HexDigits = [] {
  std::array<int8_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = -1;
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<int8_t>(i);
  for (int i = 0; i < 6; ++i) table['A' + i] = table['a' + i] = static_cast<int8_t>(10 + i);
  return table;
}();

int HexDigit(char ch) { return HexDigits[static_cast<uint8_t>(ch)]; }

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

// The elements of a <game> that the header's fields come from.
enum class Element { Other, Rom, PrgRom, ChrRom, MiscRom, PrgRam, PrgNvram, ChrRam, ChrNvram, Trainer, Pcb, Console, Vs, Expansion };

bool Is(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

// By the first letter, then the name: a database has some 250,000 elements.
Element ElementOf(const char* name) {
  switch (name[0]) {
    case 'r': return Is(name, "rom") ? Element::Rom : Element::Other;
    case 'p':
      return Is(name, "prgrom")     ? Element::PrgRom
             : Is(name, "pcb")      ? Element::Pcb
             : Is(name, "prgram")   ? Element::PrgRam
             : Is(name, "prgnvram") ? Element::PrgNvram
                                    : Element::Other;
    case 'c':
      return Is(name, "chrrom")     ? Element::ChrRom
             : Is(name, "console")  ? Element::Console
             : Is(name, "chrram")   ? Element::ChrRam
             : Is(name, "chrnvram") ? Element::ChrNvram
                                    : Element::Other;
    case 'm': return Is(name, "miscrom") ? Element::MiscRom : Element::Other;
    case 't': return Is(name, "trainer") ? Element::Trainer : Element::Other;
    case 'v': return Is(name, "vs") ? Element::Vs : Element::Other;
    case 'e': return Is(name, "expansion") ? Element::Expansion : Element::Other;
    default: return Element::Other;
  }
}

// Reads the attributes of one <game>, recording the first fault.
class GameReader {
 public:
  GameReader(pugi::xml_node game, DatabaseEntry& entry, Fault& fault) : game_(game), entry_(entry), fault_(fault) {}

  // One pass over the children of <game>: each element read where it stands.
  void Read() {
    bool hasRom = false;
    for (pugi::xml_node child = game_.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_comment) {
        if (entry_.Name.empty()) ReadName(child);
        continue;
      }
      if (child.type() != pugi::node_element) continue;
      switch (ElementOf(child.name())) {
        case Element::Rom:
          hasRom = true;
          ReadRom(child);
          break;
        case Element::PrgRom: Number(child, "size", LargestDatabaseFile, entry_.PrgRomBytes, true); break;
        case Element::ChrRom: Number(child, "size", LargestDatabaseFile, entry_.ChrRomBytes, true); break;
        case Element::MiscRom:
          Number(child, "size", LargestDatabaseFile, entry_.MiscRomBytes, true);
          Small(child, "number", 3, entry_.MiscRoms);
          break;
        case Element::PrgRam: RamSize(child, entry_.PrgRamBytes); break;
        case Element::PrgNvram: RamSize(child, entry_.PrgNvramBytes); break;
        case Element::ChrRam: RamSize(child, entry_.ChrRamBytes); break;
        case Element::ChrNvram: RamSize(child, entry_.ChrNvramBytes); break;
        case Element::Trainer: entry_.Trainer = true; break;
        case Element::Pcb: ReadBoard(child); break;
        case Element::Console:
          Small(child, "type", 15, entry_.ConsoleType);
          Small(child, "region", 3, entry_.Timing);
          break;
        case Element::Vs:
          Small(child, "hardware", 15, entry_.VsHardware);
          Small(child, "ppu", 15, entry_.VsPpu);
          break;
        case Element::Expansion: Small(child, "type", 63, entry_.ExpansionDevice); break;
        case Element::Other: break;
      }
    }
    if (!hasRom) Fail("<game> without <rom>", game_);
    // The mirroring's meaning depends on the mapper, wherever <pcb> stood.
    if (!MirroringBits(entry_.Mapper, mirroring_, entry_.MirroringBits))
      Fail(std::string("mirroring=\"") + mirroring_ + "\" is not known for mapper " + std::to_string(entry_.Mapper),
           board_);
  }

 private:
  void Fail(const std::string& what, pugi::xml_node where) {
    if (fault_.What.empty()) fault_ = {what, where.offset_debug()};
  }

  void ReadName(pugi::xml_node comment) {
    const std::string name = comment.value();
    const size_t first = name.find_first_not_of(" \t\r\n");
    const size_t last = name.find_last_not_of(" \t\r\n");
    entry_.Name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
  }

  // <rom>'s attributes in one pass: size, crc32, sha1.
  void ReadRom(pugi::xml_node rom) {
    bool sized = false;
    bool crc = false;
    for (pugi::xml_attribute attribute = rom.first_attribute(); attribute; attribute = attribute.next_attribute()) {
      const char* name = attribute.name();
      if (Is(name, "size")) {
        sized = true;
        Value(rom, attribute, LargestDatabaseFile, entry_.RomBytes);
      } else if (Is(name, "crc32")) {
        crc = true;
        Crc(rom, attribute.value(), entry_.RomCrc);
      } else if (Is(name, "sha1")) {
        entry_.HasSha = *attribute.value() != '\0';
        if (entry_.HasSha && !ParseHexBytes(attribute.value(), entry_.RomSha.data(), entry_.RomSha.size()))
          Fail("sha1 is not 40 hex digits", rom);
      }
    }
    if (!sized) Fail("<rom> without size", rom);
    if (!crc) Fail("crc32 is not 8 hex digits", rom);
  }

  void Value(pugi::xml_node node, pugi::xml_attribute attribute, int64_t largest, int64_t& value) {
    if (!ParseDecimal(attribute.value(), largest, value))
      Fail(std::string(attribute.name()) + "=\"" + attribute.value() + "\" is not a number from 0 to " +
               std::to_string(largest),
           node);
  }

  // An attribute that may be missing (then 0) unless `required`.
  void Number(pugi::xml_node node, const char* name, int64_t largest, int64_t& value, bool required = false) {
    pugi::xml_attribute attribute = node.attribute(name);
    value = 0;
    if (!attribute) {
      if (required) Fail(std::string("<") + node.name() + "> without " + name, node);
      return;
    }
    Value(node, attribute, largest, value);
  }

  template <typename Field>
  void Small(pugi::xml_node node, const char* name, int largest, Field& value) {
    int64_t read = 0;
    if (node) Number(node, name, largest, read);
    value = static_cast<Field>(read);
  }

  void Crc(pugi::xml_node node, const char* text, uint32_t& crc) {
    uint8_t bytes[4] = {};
    if (!ParseHexBytes(text, bytes, 4)) return Fail("crc32 is not 8 hex digits", node);
    crc = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
  }

  // RAM sizes the header can say: 64 << 15 bytes at most.
  void RamSize(pugi::xml_node node, int32_t& bytes) {
    int64_t read = 0;
    Number(node, "size", int64_t{64} << 15, read, true);
    bytes = static_cast<int32_t>(read);
  }

  // <pcb>'s attributes in one pass: mapper, submapper, mirroring, battery.
  void ReadBoard(pugi::xml_node pcb) {
    for (pugi::xml_attribute attribute = pcb.first_attribute(); attribute; attribute = attribute.next_attribute()) {
      const char* name = attribute.name();
      int64_t value = 0;
      if (Is(name, "mapper")) {
        Value(pcb, attribute, 4095, value);
        entry_.Mapper = static_cast<uint16_t>(value);
      } else if (Is(name, "submapper")) {
        Value(pcb, attribute, 15, value);
        entry_.Submapper = static_cast<uint8_t>(value);
      } else if (Is(name, "battery")) {
        Value(pcb, attribute, 1, value);
        entry_.Battery = value != 0;
      } else if (Is(name, "mirroring")) {
        mirroring_ = attribute.value();  // stays in the document until the entry is read
      }
    }
    board_ = pcb;
  }

  // Byte 6 bits 3 and 0: "H" none, "V" bit 0, "4" bit 3; mappers 30 and 218
  // use both bits for their own kinds of mirroring.
  static bool MirroringBits(uint16_t mapper, const char* text, uint8_t& bits) {
    const std::string code = text;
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
  const char* mirroring_ = "";  // of <pcb>, read once the mapper is known
  pugi::xml_node board_;
};

uint64_t KeyOf(uint32_t crc, int64_t bytes) { return uint64_t{crc} << 32 ^ static_cast<uint64_t>(bytes); }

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

// Parses `size` bytes at `text` in place; false and `fault` on a refusal.
bool ParseInPlace(char* text, size_t size, Database& database, Fault& fault) {
  database = Database{};
  pugi::xml_document document;
  // parse_doctype keeps a document type as a node, so that it is refused;
  // pugixml itself never reads what one names.
  const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_doctype;
  const pugi::xml_parse_result result = document.load_buffer_inplace(text, size, options, pugi::encoding_utf8);
  if (!result) {
    fault = {result.description(), result.offset};
    return false;
  }
  pugi::xml_node root;
  for (pugi::xml_node node : document.children()) {
    if (node.type() == pugi::node_doctype) {
      fault = {"a document type is not allowed", node.offset_debug()};
      return false;
    }
    if (node.type() == pugi::node_element) root = node;
  }
  if (!root || std::strcmp(root.name(), "nes20db") != 0) {
    fault = {"not an NES 2.0 database (no <nes20db>)", root ? root.offset_debug() : 0};
    return false;
  }
  std::vector<pugi::xml_node> games;
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling())
    if (node.type() == pugi::node_element && Is(node.name(), "game")) games.push_back(node);
  database.Entries.reserve(games.size());
  for (pugi::xml_node game : games) {
    database.Entries.emplace_back();
    GameReader(game, database.Entries.back(), fault).Read();
    if (!fault.What.empty()) {
      database = Database{};
      return false;
    }
  }
  IndexEntries(database);
  return true;
}

std::string AtLine(const std::string& original, const Fault& fault) {
  return "line " + std::to_string(LineOf(original, fault.Offset)) + ": " + fault.What;
}

enum class Reading { Done, Unreadable, TooLarge };

// A file's bytes, not set to anything before they are read.
struct FileText {
  std::unique_ptr<char[]> Bytes;
  size_t Size = 0;
};

// The whole file, unless it is larger than any database.
Reading ReadWhole(const std::string& path, FileText& text) {
  ByteFile file;
  OpenFile(file, path);
  if (!IsOpen(file)) {
    TakeFileError();
    return Reading::Unreadable;
  }
  const int64_t size = FileSizeOf(file);
  Reading reading = size <= LargestDatabaseFile ? Reading::Done : Reading::TooLarge;
  if (reading == Reading::Done) {
    text.Size = static_cast<size_t>(size);
    text.Bytes.reset(new char[text.Size + 1]);
    if (size > 0) ReadBytes(file, text.Bytes.get(), static_cast<int32_t>(size));
    if (file.Failed) reading = Reading::Unreadable;
  }
  CloseFile(file);
  TakeFileError();
  return reading;
}

}  // namespace

std::string ParseDatabase(const std::string& text, Database& database) {
  std::vector<char> work(text.begin(), text.end());
  Fault fault;
  if (ParseInPlace(work.data(), work.size(), database, fault)) return "";
  return AtLine(text, fault);
}

std::string LoadDatabase(const std::string& path, Database& database) {
  FileText text;
  const Reading reading = ReadWhole(path, text);
  if (reading == Reading::TooLarge) return "The NES 2.0 database is too large:\r" + path;
  if (reading == Reading::Unreadable) return "Cannot read the NES 2.0 database:\r" + path;
  Fault fault;
  if (ParseInPlace(text.Bytes.get(), text.Size, database, fault)) return "";
  // The lines are counted in the file as it is on disk.
  FileText original;
  ReadWhole(path, original);
  return "The NES 2.0 database is malformed:\r" + path + "\r" +
         AtLine(original.Bytes ? std::string(original.Bytes.get(), original.Size) : "", fault);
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
