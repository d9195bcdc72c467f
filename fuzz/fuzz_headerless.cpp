// A headerless image: a file of no layout whose whole content may be the ROM
// of an entry of the NES 2.0 database. The input gives the file and the
// facts of an entry; the database made of them holds the file's own sums
// (or, as the input asks, another ROM's of the same size, a wrong SHA-1, a
// second entry of that size). The file is checked as the database tools
// check it: loaded, its candidates summed and looked up, the header a repair
// would write worked out in both forms, the facts i gives of it, and then
// a repair written by the library, or one run of d with the input's keys.
//
// Checks: a headerless check names an entry of the file's size whose sums
// are the file's, over the whole file; an entry that holds the file's sums
// and can be written makes it headerless; a repair's header, put in front
// of the file, declares exactly the file's bytes as its ROM and says the
// entry's mapper; i's facts say headerless exactly then; a repair leaves the
// file as the header followed by its old bytes, a refused one as it was;
// the database and every other file never change, and no hidden file stays.
#include <array>
#include <cstdlib>
#include <cstring>

#include "database/nes_database.h"
#include "database/rom_checksums.h"
#include "fuzz_support.h"
#include "image/image_bytes.h"
#include "image/image_formats.h"
#include "image/image_info.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "platform/stop.h"
#include "shell/startup.h"
#include "tools/database/database_steps.h"
#include "tools/database/rom_facts.h"

using namespace cartola;

namespace {

constexpr const char* DatabaseFile = "nes20db.xml";
constexpr const char* Folder = "roms";
constexpr const char* ImageFile = "roms/game.bin";

// The input's facts of the entry, a byte each (0 past the end).
struct EntryFacts {
  FuzzBytes Bytes;
  uint8_t operator[](size_t i) const { return i < Bytes.size() ? static_cast<uint8_t>(Bytes[i]) : 0; }
};

// What the input asks of the database besides the entry's own facts.
struct DatabaseShape {
  bool OtherRom = false;     // the entry holds another ROM's CRC32, of the file's size
  bool WrongSha = false;     // the file's CRC32 and size, another SHA-1
  bool SecondEntry = false;  // one more entry of the file's size, of another ROM
};

std::string Attribute(const char* name, int64_t value) {
  return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

const char* MirroringCode(uint8_t choice) {
  static const char* const codes[] = {"H", "V", "4", "1"};
  return codes[choice & 3];
}

// The entry's ROM split as the facts say: PRG, CHR and miscellaneous ROM
// sizes taken from the file's size (where a header may fit), or any sizes.
struct EntrySizes {
  int64_t Prg = 0;
  int64_t Chr = 0;
  int64_t Misc = 0;
};

EntrySizes SizesOf(const EntryFacts& facts, int64_t fileSize) {
  EntrySizes sizes;
  if (facts[0] & 0x08) {
    sizes.Prg = facts[4] * int64_t{4096} + facts[5];
    sizes.Chr = facts[6] * int64_t{1024};
    sizes.Misc = facts[9] * int64_t{256};
    return sizes;
  }
  sizes.Prg = facts[4] == 0 ? fileSize : std::min<int64_t>(fileSize, facts[4] * int64_t{16384});
  sizes.Chr = std::min<int64_t>(fileSize - sizes.Prg, facts[5] * int64_t{8192});
  sizes.Misc = fileSize - sizes.Prg - sizes.Chr;
  return sizes;
}

std::string GameXml(const EntryFacts& facts, const RomSums& rom, const DatabaseShape& shape, int number) {
  const EntrySizes sizes = SizesOf(facts, rom.Bytes);
  const int miscNumber = (facts[0] >> 4) & 3;
  std::string xml = "<game>\n<!-- Fuzz\\Game " + std::to_string(number) + ".nes -->\n";
  xml += "<prgrom" + Attribute("size", sizes.Prg) + "/>\n";
  if (sizes.Chr > 0) xml += "<chrrom" + Attribute("size", sizes.Chr) + "/>\n";
  if (sizes.Misc > 0 && miscNumber > 0)
    xml += "<miscrom" + Attribute("size", sizes.Misc) + Attribute("number", miscNumber) + "/>\n";
  const uint32_t crc = shape.OtherRom || number > 1 ? rom.Crc ^ static_cast<uint32_t>(number) : rom.Crc;
  Sha1Digest sha = rom.Sha;
  if (shape.WrongSha) sha[0] ^= 1;
  xml += "<rom" + Attribute("size", rom.Bytes) + " crc32=\"" + CrcHex(crc) + "\"";
  if ((facts[0] & 0x04) == 0) xml += " sha1=\"" + Sha1Hex(sha) + "\"";
  xml += "/>\n";
  if (facts[0] & 0x40) xml += "<prgram" + Attribute("size", int64_t{64} << (facts[8] & 0x0F)) + "/>\n";
  if (facts[0] & 0x80) xml += "<chrram" + Attribute("size", int64_t{64} << (facts[8] >> 4)) + "/>\n";
  if (facts[0] & 0x01) xml += "<trainer size=\"512\"/>\n";
  const int mapper = facts[1] | (facts[2] & 0x0F) << 8;
  xml += "<pcb" + Attribute("mapper", mapper) + Attribute("submapper", facts[2] >> 4) + " mirroring=\"" +
         MirroringCode(facts[3]) + "\"" + Attribute("battery", (facts[0] >> 1) & 1) + "/>\n";
  xml += "<console" + Attribute("type", (facts[3] >> 2) & 0x0F) + Attribute("region", facts[3] >> 6) + "/>\n";
  if (facts[7] & 0x80) xml += "<vs" + Attribute("hardware", facts[7] & 0x0F) + Attribute("ppu", facts[7] >> 4) + "/>\n";
  if (facts[10] != 0) xml += "<expansion" + Attribute("type", facts[10] & 0x3F) + "/>\n";
  return xml + "</game>\n";
}

std::string DatabaseXml(const EntryFacts& facts, const RomSums& rom, const DatabaseShape& shape) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nes20db date=\"2026-01-01\">\n";
  xml += GameXml(facts, rom, shape, 1);
  if (shape.SecondEntry) xml += GameXml(facts, rom, shape, 2);
  return xml + "</nes20db>\n";
}

// The file's whole content as a headerless check must find it.
void CheckFoundWhole(const ImageCheck& check, const FuzzBytes& file, const RomSums& sums) {
  FuzzCheck(check.Entry && check.Entry->RomBytes == static_cast<int64_t>(file.size()),
            "headerless without an entry of the file's size");
  FuzzCheck(check.Entry->RomCrc == sums.Crc && (!check.Entry->HasSha || check.Entry->RomSha == sums.Sha),
            "headerless under an entry of other sums");
  FuzzCheck(check.Rom.Kind == RomHeaderless && check.Rom.Pieces.size() == 1 && check.Rom.Pieces[0].Offset == 0 &&
                check.Rom.Pieces[0].Length == static_cast<int64_t>(file.size()) && !check.Rom.Trainer,
            "a headerless ROM that is not the whole file");
  FuzzCheck(check.Whole.Crc == sums.Crc && check.Whole.Sha == sums.Sha && check.Whole.Bytes == sums.Bytes,
            "headerless sums that are not the file's");
}

// The header in front of the file: an iNES image whose declared ROM is
// exactly the file's bytes (a miscellaneous ROM takes what follows the CHR
// ROM), of the entry's mapper, in the form asked.
void CheckRepairHeader(const std::array<uint8_t, 16>& header, bool inesOne, const DatabaseEntry& entry,
                       const FuzzBytes& file) {
  std::vector<uint8_t> image(header.begin(), header.end());
  image.insert(image.end(), file.begin(), file.end());
  const std::unique_ptr<ImageBytes> bytes = BytesInMemory("repaired.nes", std::move(image));
  ImageInfo repaired;
  FuzzCheck(LoadImageFrom(repaired, *bytes) == FileOk && repaired.Format == FormatInes,
            "a repair's header does not load as iNES");
  FuzzCheck((repaired.Generation == InesNes2) == !inesOne, "a repair's header in the other form");
  FuzzCheck(!repaired.Trainer && InesMissingBytes(repaired) == 0, "a repair's header declares more than the file");
  const RomSizes rom = RomSizesOf(repaired);
  const int64_t size = static_cast<int64_t>(file.size());
  const bool misc = repaired.Generation == InesNes2 && repaired.Nes2Info.MiscRoms != 0;
  FuzzCheck(misc ? rom.Prg + rom.Chr <= size : rom.Prg + rom.Chr == size,
            "a repair's header does not describe the file's size");
  FuzzCheck(repaired.Mapper == entry.Mapper, "a repair's header lost the entry's mapper");
}

// The headers a repair may write (each form's, where it fits).
struct RepairHeaders {
  std::vector<std::array<uint8_t, 16>> Headers;
};

RepairHeaders CheckRepairs(const ImageInfo& info, const ImageCheck& check, const FuzzBytes& file) {
  RepairHeaders repairs;
  if (!CanRepair(info, check)) return repairs;
  for (HeaderForm form : {HeaderForm::Nes2, HeaderForm::InesOneWhereItFits}) {
    std::array<uint8_t, 16> header{};
    bool inesOne = false;
    if (!RepairHeaderOf(info, check, form, header, inesOne).empty()) continue;
    FuzzCheck(form == HeaderForm::InesOneWhereItFits || !inesOne, "an NES 2.0 repair written as iNES 1.0");
    CheckRepairHeader(header, inesOne, *check.Entry, file);
    repairs.Headers.push_back(header);
  }
  return repairs;
}

// The image file after a run: as it was, or a repair's header followed by
// its old bytes.
void CheckImageAfter(const FuzzBytes& file, const RepairHeaders& repairs) {
  bool exists = false;
  const FuzzBytes now = ReadScratchFile(ImageFile, &exists);
  FuzzCheck(exists, "the image is gone");
  if (now == file) return;
  FuzzCheck(now.size() == file.size() + InesHeaderSize && now.compare(InesHeaderSize, FuzzBytes::npos, file) == 0,
            "the image is neither as it was nor its data behind a header");
  bool known = false;
  for (const auto& header : repairs.Headers)
    known = known || std::memcmp(now.data(), header.data(), InesHeaderSize) == 0;
  FuzzCheck(known, "a header written that no repair gives");
}

// Only the image may change; no hidden file stays.
void CheckOtherFiles(const FuzzBytes& database) {
  FuzzCheck(ReadScratchFile(DatabaseFile) == database, "the database changed");
  int inFolder = 0;
  ListScratchFolder(Folder, [&](const std::string&) { ++inFolder; });
  FuzzCheck(inFolder == 1, "a file beside the image was made or taken");
  ListScratchFolder("", [&](const std::string& name) {
    FuzzCheck(name == DatabaseFile || name == Folder, "a file was left beside the database");
  });
}

// d over the image. (The walks d:l and d:f take the same steps for a
// headerless image, but start a pool of threads, one for each core, every
// run: more than all the rest of an input costs.)
void RunCheckTool(const std::string& keys) {
  const std::vector<std::string> arguments = {"d", ImageFile};
  StartFuzzRun(arguments, keys);
  FuzzCheck(RunToStop([&] { RunCommandLine(arguments); }), "the tool did not stop");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The database tools look for the database there (on the scratch disk).
  setenv("CARTOLA_DATABASE", DatabaseFile, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::vector<FuzzBytes> parts = SplitParts(data + 1, size - 1, 3);
  parts.resize(3);
  const EntryFacts facts{parts[0]};
  // Units of 16 bytes: up to 64 KB, four PRG pages; every tool hashes the
  // whole file, and larger ones say nothing new of the headerless path.
  const FuzzBytes file = PaddedPart(parts[1], 16);
  const DatabaseShape shape{(facts[11] & 1) != 0, (facts[11] & 2) != 0, (facts[11] & 4) != 0};
  const RomSums sums = SumsOf(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  const FuzzBytes databaseText = DatabaseXml(facts, sums, shape);

  EmptyScratchDisk();
  WriteScratchFile(DatabaseFile, databaseText);
  MakeScratchFolder(Folder);
  WriteScratchFile(ImageFile, file);
  StartFuzzRun({"d", ImageFile});

  Database database;
  ImageInfo info;
  info.FileName = ImageFile;
  FuzzCheck(LoadImageInfo(info, DefaultImageExtension) == FileOk, "the file does not load");
  if (!ParseDatabase(databaseText, database).empty() || info.Format != FormatNone) {
    EndFuzzRun();  // a refused entry, or a file of a layout: no headerless image
    return 0;
  }
  ImageCheck check;
  FuzzCheck(CheckAgainstDatabase(info, database, check).empty(), "the file cannot be checked");
  const DatabaseEntry& entry = database.Entries.front();
  // The entry knows the file when it holds its CRC32 and, where it has one, its SHA-1.
  const bool known = !file.empty() && !shape.OtherRom && (!shape.WrongSha || !entry.HasSha);
  if (known && EntryFault(entry).empty()) FuzzCheck(check.Status == StatusHeaderless, "a known file is not headerless");
  if (!known) FuzzCheck(check.Status != StatusHeaderless, "an unknown file checked as headerless");
  if (check.Status == StatusHeaderless) CheckFoundWhole(check, file, sums);
  FuzzCheck(MayBeHeaderless(info, database) == !file.empty(), "the file's size entry not seen");
  const RepairHeaders repairs = CheckRepairs(info, check, file);

  FactsDatabase forFacts;
  forFacts.Loaded = true;
  forFacts.Games = database;
  JsonObject object;
  FuzzCheck(PutHeaderlessFacts(info, forFacts, object) == (check.Status == StatusHeaderless),
            "i's facts and the check disagree on a headerless image");

  if ((mode & 3) == 0 && !repairs.Headers.empty()) {
    const std::string failure = WriteRepair(check, ImageFile, info.Loaded, nullptr, repairs.Headers.front());
    FuzzCheck(failure.empty(), "a repair on the memory disk failed");
    const FuzzBytes now = ReadScratchFile(ImageFile);
    FuzzCheck(now.compare(0, InesHeaderSize, reinterpret_cast<const char*>(repairs.Headers.front().data()),
                          InesHeaderSize) == 0,
              "a repair wrote another header");
  } else if ((mode & 3) >= 2) {
    RunCheckTool(parts[2]);
  }
  CheckImageAfter(file, repairs);
  CheckOtherFiles(databaseText);
  EndFuzzRun();
  return 0;
}
