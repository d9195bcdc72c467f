// The database reader: the whole file is read before any lookup, one element
// of <nes20db> at a time, each parsed by pugixml on its own, so that what is
// held is the entries and one element's text. This file alone knows pugixml;
// it follows nothing outside the file (no document type, no entity but the
// five predefined and numeric references).
#include "database/nes_database.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "database/database_split.h"
#include "image/file_services.h"
#include "image/nes2.h"
#include "image/page_sizes.h"

namespace cartola {

namespace {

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
enum class Element {
  Other,
  Rom,
  PrgRom,
  ChrRom,
  MiscRom,
  PrgRam,
  PrgNvram,
  ChrRam,
  ChrNvram,
  Trainer,
  Pcb,
  Console,
  Vs,
  Expansion
};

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
    if (code.empty() || code == "H")
      bits = 0x00;
    else if (code == "V")
      bits = 0x01;
    else if (mapper == 30 && code == "1")
      bits = 0x08;
    else if (mapper == 30 && code == "4")
      bits = 0x09;
    else if (mapper == 218 && code == "0")
      bits = 0x08;
    else if (mapper == 218 && code == "1")
      bits = 0x09;
    else if (code == "4")
      bits = 0x08;
    else
      return false;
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
  std::vector<int64_t>& sizes = database.RomSizes;
  sizes.clear();
  for (const DatabaseEntry& entry : database.Entries) sizes.push_back(entry.RomBytes);
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
}

// The largest element inside <nes20db>; an entry of the published file is
// under a kilobyte.
constexpr size_t LargestElement = 1024 * 1024;
constexpr size_t ReadChunk = 256 * 1024;

// Reads the database piece by piece: the text of the element being read
// and what follows it are all it holds, besides the entries.
class DatabaseReader {
 public:
  using Source = std::function<size_t(char* buffer, size_t count)>;  // 0 at the end

  // `bytes`: the text's size, where known, to make room for its entries at once.
  DatabaseReader(Source source, Database& database, int64_t bytes)
      : source_(std::move(source)), database_(database), bytes_(bytes) {}

  // "" when the whole text is a database, else "line N: why".
  std::string Read() {
    database_ = Database{};
    // An entry of the published file takes about 600 bytes.
    database_.Entries.reserve(static_cast<size_t>(std::min<int64_t>(bytes_, LargestDatabaseFile) / 500 + 16));
    if (!ReadProlog() || !ReadBody() || !ReadEpilog()) {
      database_ = Database{};
      return "line " + std::to_string(faultLine_) + ": " + fault_;
    }
    IndexEntries(database_);
    return "";
  }

 private:
  // --- The text held ---------------------------------------------------------

  // More text behind what is held, what was read before dropped (its lines
  // counted). False at the end of the text.
  bool Fill() {
    if (ended_) return false;
    LineAt(at_);
    markAt_ -= at_;
    text_.erase(0, at_);
    at_ = 0;
    const size_t held = text_.size();
    const size_t chunk = ChunkToRead();
    text_.resize(held + chunk);
    const size_t got = source_(&text_[held], chunk);
    text_.resize(held + got);
    read_ += static_cast<int64_t>(got);
    if (got == 0) ended_ = true;
    return got != 0;
  }

  // Room for the rest of a text of known size, and a little more to meet
  // its end, rather than a whole chunk: the room is zero-filled as it is
  // made, which for a small database cost more than reading it.
  size_t ChunkToRead() const {
    constexpr int64_t Least = 4096;
    if (bytes_ <= 0) return ReadChunk;
    return static_cast<size_t>(std::clamp<int64_t>(bytes_ - read_ + 1, Least, ReadChunk));
  }

  // The line of the held text's `offset`, counted on from the last line
  // asked for, so that each newline is counted once.
  int64_t LineAt(size_t offset) {
    const auto text = text_.begin();
    const size_t at = std::min(offset, text_.size());
    if (at >= markAt_)
      markLine_ += std::count(text + static_cast<ptrdiff_t>(markAt_), text + static_cast<ptrdiff_t>(at), '\n');
    else
      markLine_ -= std::count(text + static_cast<ptrdiff_t>(at), text + static_cast<ptrdiff_t>(markAt_), '\n');
    markAt_ = at;
    return markLine_;
  }

  bool Fail(const std::string& why, size_t offset) {
    fault_ = why;
    faultLine_ = LineAt(offset);
    return false;
  }

  static bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

  // Skips white space; false at the end of the text.
  bool SkipSpace() {
    for (;;) {
      while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
      if (at_ < text_.size()) return true;
      if (!Fill()) return false;
    }
  }

  // The markup at the held '<', reading more as it needs.
  bool NextMarkup(Markup& markup) {
    while (MarkupAt(text_.data(), text_.size(), at_, markup) == Scan::NeedMore) {
      if (text_.size() - at_ > LargestElement) return Fail("markup longer than 1 MB", at_);
      if (!Fill()) return Fail("the file ends inside markup", at_);
    }
    return true;
  }

  // --- Before, inside and after <nes20db> ---------------------------------

  bool ReadProlog() {
    for (;;) {
      if (!SkipSpace()) return Fail("not an NES 2.0 database (no <nes20db>)", at_);
      if (text_[at_] != '<') return Fail("text before <nes20db>", at_);
      Markup markup;
      if (!NextMarkup(markup)) return false;
      if (markup.Kind == MarkupKind::Declaration) return Fail("a document type is not allowed", at_);
      if (markup.Kind == MarkupKind::StartTag || markup.Kind == MarkupKind::EmptyTag) {
        if (!MarkupNamed(text_.data(), markup, "nes20db")) return Fail("not an NES 2.0 database (no <nes20db>)", at_);
        rootEmpty_ = markup.Kind == MarkupKind::EmptyTag;
        at_ = markup.End;
        return true;
      }
      if (markup.Kind != MarkupKind::Comment && markup.Kind != MarkupKind::Instruction)
        return Fail("not an NES 2.0 database (no <nes20db>)", at_);
      at_ = markup.End;
    }
  }

  bool ReadBody() {
    if (rootEmpty_) return true;
    for (;;) {
      if (!SkipSpace()) return Fail("the file ends before </nes20db>", at_);
      if (text_[at_] != '<') return Fail("text between entries", at_);
      Markup markup;
      if (!NextMarkup(markup)) return false;
      switch (markup.Kind) {
        case MarkupKind::Comment:
        case MarkupKind::Instruction: at_ = markup.End; break;
        case MarkupKind::EndTag:
          if (!MarkupNamed(text_.data(), markup, "nes20db")) return Fail("Start-end tags mismatch", at_);
          at_ = markup.End;
          return true;
        case MarkupKind::StartTag:
        case MarkupKind::EmptyTag:
          if (!ReadElement(MarkupNamed(text_.data(), markup, "game"))) return false;
          break;
        default: return Fail("a document type is not allowed", at_);
      }
    }
  }

  bool ReadEpilog() {
    while (SkipSpace()) {
      Markup markup;
      if (text_[at_] != '<') return Fail("text after </nes20db>", at_);
      if (!NextMarkup(markup)) return false;
      if (markup.Kind != MarkupKind::Comment && markup.Kind != MarkupKind::Instruction)
        return Fail("markup after </nes20db>", at_);
      at_ = markup.End;
    }
    return true;
  }

  // --- One element inside <nes20db>, parsed by pugixml on its own ----------

  bool ReadElement(bool game) {
    size_t end = 0;
    while (ElementEnd(text_.data(), text_.size(), at_, end) == Scan::NeedMore) {
      if (text_.size() - at_ > LargestElement) return Fail("an element larger than 1 MB", at_);
      if (!Fill()) return Fail("the file ends before </nes20db>", at_);
    }
    // The parser changes its text: it gets a copy, the lines are counted in
    // the text itself.
    element_.assign(text_, at_, end - at_);
    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_doctype | pugi::parse_fragment;
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(&element_[0], element_.size(), options, pugi::encoding_utf8);
    if (!result) return Fail(result.description(), at_ + static_cast<size_t>(result.offset));
    for (pugi::xml_node node : document.children()) {
      if (node.type() == pugi::node_doctype)
        return Fail("a document type is not allowed", at_ + static_cast<size_t>(node.offset_debug()));
      if (!game || node.type() != pugi::node_element) continue;
      database_.Entries.emplace_back();
      database_.Entries.back().Line = LineAt(at_ + static_cast<size_t>(std::max<ptrdiff_t>(node.offset_debug(), 0)));
      Fault fault;
      GameReader(node, database_.Entries.back(), fault).Read();
      if (!fault.What.empty()) return Fail(fault.What, at_ + static_cast<size_t>(std::max<ptrdiff_t>(fault.Offset, 0)));
    }
    at_ = end;
    return true;
  }

  Source source_;
  Database& database_;
  int64_t bytes_ = 0;
  int64_t read_ = 0;  // of the text so far
  std::string text_;  // held text: from at_ on, not yet read
  size_t at_ = 0;
  size_t markAt_ = 0;     // in text_: the offset whose line was last asked for
  int64_t markLine_ = 1;  // and that line
  bool ended_ = false;
  bool rootEmpty_ = false;
  std::string element_;  // the copy the parser works in
  std::string fault_;
  int64_t faultLine_ = 0;
};

}  // namespace

std::string ParseDatabase(const std::string& text, Database& database) {
  size_t given = 0;
  DatabaseReader reader(
      [&](char* buffer, size_t count) {
        const size_t part = std::min(count, text.size() - given);
        std::memcpy(buffer, text.data() + given, part);
        given += part;
        return part;
      },
      database, static_cast<int64_t>(text.size()));
  return reader.Read();
}

std::string OpenDatabase(const std::string& path, ByteFile& file) {
  OpenFile(file, path);
  if (!IsOpen(file)) {
    TakeFileError();
    return "Cannot read the NES 2.0 database:\r" + path;
  }
  if (FileSizeOf(file) > LargestDatabaseFile) {
    CloseFile(file);
    TakeFileError();
    return "The NES 2.0 database is too large:\r" + path;
  }
  return "";
}

std::string ReadOpenDatabase(ByteFile& file, const std::string& path, Database& database) {
  int64_t total = 0;
  DatabaseReader reader(
      [&](char* buffer, size_t count) -> size_t {
        int32_t moved = 0;
        if (total > LargestDatabaseFile) return 0;  // grown since it was opened: read no further
        ReadBytes(file, buffer, static_cast<int32_t>(count), &moved);
        total += moved;
        return moved > 0 ? static_cast<size_t>(moved) : 0;
      },
      database, FileSizeOf(file));
  const std::string fault = reader.Read();
  const bool failed = file.Failed;
  CloseFile(file);
  TakeFileError();
  if (failed) {
    database = Database{};
    return "Cannot read the NES 2.0 database:\r" + path;
  }
  if (!fault.empty()) return "The NES 2.0 database is malformed:\r" + path + "\r" + fault;
  return "";
}

namespace {

// 0, or 64 << n bytes for n from 1 to 15 (the header's shift 0 is none).
bool RamSizeFits(int32_t bytes) {
  if (bytes == 0) return true;
  for (int shift = 1; shift <= 15; ++shift)
    if (bytes == int64_t{64} << shift) return true;
  return false;
}

bool RomSizeFits(int64_t bytes, int32_t pageSize) {
  uint8_t sizeByte = 0;
  uint8_t nibble = 0;
  return EncodeNes2RomBytes(bytes, pageSize, sizeByte, nibble);
}

}  // namespace

std::string EntryFault(const DatabaseEntry& entry) {
  const int64_t parts = entry.PrgRomBytes + entry.ChrRomBytes + entry.MiscRomBytes;
  if (entry.RomBytes != parts)
    return "its ROM size (" + std::to_string(entry.RomBytes) + ") is not PRG + CHR + miscellaneous ROM (" +
           std::to_string(parts) + ")";
  const std::pair<const char*, int32_t> rams[] = {{"PRG RAM", entry.PrgRamBytes},
                                                  {"PRG NVRAM", entry.PrgNvramBytes},
                                                  {"CHR RAM", entry.ChrRamBytes},
                                                  {"CHR NVRAM", entry.ChrNvramBytes}};
  for (const auto& [name, bytes] : rams)
    if (!RamSizeFits(bytes))
      return std::string(name) + " size " + std::to_string(bytes) + " is not 0 or 64 << n (n from 1 to 15)";
  if (!RomSizeFits(entry.PrgRomBytes, PrgPageSize))
    return "no header can state PRG ROM size " + std::to_string(entry.PrgRomBytes);
  if (!RomSizeFits(entry.ChrRomBytes, ChrPageSize))
    return "no header can state CHR ROM size " + std::to_string(entry.ChrRomBytes);
  if ((entry.MiscRomBytes != 0) != (entry.MiscRoms != 0))
    return "miscellaneous ROM size " + std::to_string(entry.MiscRomBytes) + " with number " +
           std::to_string(entry.MiscRoms);
  return "";
}

std::string LoadDatabase(const std::string& path, Database& database) {
  ByteFile file;
  const std::string problem = OpenDatabase(path, file);
  return problem.empty() ? ReadOpenDatabase(file, path, database) : problem;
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

bool ShaDecides(const Database& database, uint32_t crc, int64_t bytes) {
  auto at = database.Index.find(KeyOf(crc, bytes));
  if (at == database.Index.end()) return false;
  for (uint32_t i = at->second; i != NoEntry; i = database.Next[i]) {
    const DatabaseEntry& entry = database.Entries[i];
    if (entry.RomCrc == crc && entry.RomBytes == bytes && entry.HasSha) return true;
  }
  return false;
}

bool HasRomSize(const Database& database, int64_t bytes) {
  return std::binary_search(database.RomSizes.begin(), database.RomSizes.end(), bytes);
}

}  // namespace cartola
