// The editor driven by an arbitrary key script over an arbitrary image: an
// iNES or FFE file, or a Pasofami set. It must always end; without Enter or
// Space it cannot save, so then no file may change; a file beside the image
// never changes; the ROM data is never touched (an iNES image keeps all its
// data whatever its new header describes, an FFE image everything behind its
// header, a set its .prg and .chr files); and in every file the edit wrote,
// every bit outside the places of the fields that changed is as loaded.
#include <algorithm>
#include <map>

#include "fuzz_support.h"
#include "image/image_formats.h"
#include "image/image_info.h"
#include "image/ines_layout.h"
#include "image/layouts.h"
#include "platform/stop.h"
#include "tools/tools.h"

using namespace cartola;

namespace {

// What the record says of a field, as text: two records differ in the field
// exactly when these differ.
std::string FieldValue(const ImageInfo& info, HeaderField field) {
  const Nes2Fields& n = info.Nes2Info;
  auto number = [](int64_t a, int64_t b = 0) { return std::to_string(a) + "/" + std::to_string(b); };
  switch (field) {
    case FieldTitle:
      return info.HasTitle ? std::string(reinterpret_cast<const char*>(info.TitleBlock), TitleBlockSize) : "-";
    case FieldPrgRom: return number(info.PrgPages, n.PrgRomBytes);
    case FieldChrRom: return number(info.ChrPages, n.ChrRomBytes);
    case FieldMirroring: return number(info.Mirroring);
    case FieldMapper: return number(info.Mapper);
    case FieldBattery: return number(info.Battery);
    case FieldTrainer: return number(info.Trainer);
    case FieldFourScreen: return number(info.FourScreen);
    case FieldSubmapper: return number(n.Submapper);
    case FieldPrgRam: return number(n.PrgRamBytes);
    case FieldPrgNvram: return number(n.PrgNvramBytes);
    case FieldChrRam: return number(n.ChrRamBytes);
    case FieldChrNvram: return number(n.ChrNvramBytes);
    case FieldTiming: return number(n.Timing);
    case FieldConsoleType: return number(n.ConsoleType);
    case FieldVsHardware: return number(n.ConsoleDetail >> 4);
    case FieldVsPpu:
    case FieldExtendedConsole: return number(n.ConsoleDetail & 0x0F);
    case FieldMiscRoms: return number(n.MiscRoms);
    case FieldExpansionDevice: return number(n.ExpansionDevice);
    case FieldCount: break;
  }
  return "";
}

std::vector<FieldPlace> PlacesOf(const ImageInfo& info) {
  const ImageFormatModule* module = FormatModuleOf(info.Format);
  return module ? module->FieldPlaces(info) : std::vector<FieldPlace>();
}

// The places of `field` among `a` and among `b` are the same, in order.
bool SamePlaces(const std::vector<FieldPlace>& a, const std::vector<FieldPlace>& b, HeaderField field) {
  auto x = a.begin(), y = b.begin();
  for (;; ++x, ++y) {
    while (x != a.end() && x->Field != field) ++x;
    while (y != b.end() && y->Field != field) ++y;
    if (x == a.end() || y == b.end()) return x == a.end() && y == b.end();
    if (x->Part != y->Part || x->Offset != y->Offset || x->Length != y->Length || x->Mask != y->Mask) return false;
  }
}

// The bits an edit may change in each part: those of the places (as loaded
// and as saved) of every field whose value or place changed. A field that
// moved (an iNES title block behind a new ROM end) counts as changed.
struct ChangedBits {
  std::map<int64_t, uint8_t> Bits[2];  // by ImagePart, then offset
  bool TouchesPart[2] = {};
};

ChangedBits ChangedFieldBits(const ImageInfo& loaded, const ImageInfo& saved) {
  const std::vector<FieldPlace> before = PlacesOf(loaded), after = PlacesOf(saved);
  ChangedBits changed;
  for (const HeaderFieldRow& row : HeaderFields) {
    const HeaderField field = row.Field;
    if (FieldValue(loaded, field) == FieldValue(saved, field) && SamePlaces(before, after, field)) continue;
    for (const auto* places : {&before, &after}) {
      for (const FieldPlace& place : *places) {
        if (place.Field != field) continue;
        changed.TouchesPart[place.Part] = true;
        for (int32_t i = 0; i < place.Length; ++i) changed.Bits[place.Part][place.Offset + i] |= place.Mask;
      }
    }
  }
  return changed;
}

// Every byte of `before` is in `after` at its offset, its bits outside
// `bits` unchanged; a byte whose every bit may change may also be cut off.
// The stretches between changed bytes are compared whole (images are large).
bool KeepsUnchangedBits(const FuzzBytes& before, const FuzzBytes& after, const std::map<int64_t, uint8_t>& bits,
                        size_t from = 0) {
  auto sameStretch = [&](size_t start, size_t end) {
    return start >= end || (after.size() >= end && after.compare(start, end - start, before, start, end - start) == 0);
  };
  size_t next = from;
  for (const auto& [offset, free] : bits) {
    const size_t at = static_cast<size_t>(offset);
    if (at < next) continue;
    if (at >= before.size()) break;
    if (!sameStretch(next, at)) return false;
    if (at >= after.size() ? free != 0xFF
                           : ((static_cast<uint8_t>(after[at]) ^ static_cast<uint8_t>(before[at])) & ~free) != 0)
      return false;
    next = at + 1;
  }
  return sameStretch(next, before.size());
}

// The parameter file's first line up to its end (CR or LF, as the loader
// reads it).
size_t FirstLineEnd(const FuzzBytes& text) { return std::min(text.find_first_of("\r\n"), text.size()); }

// A .prm keeps every character but those of the changed fields; a field past
// the end of a short first line may lengthen that line, and then the rest of
// the file follows the longer line unchanged.
// A field switched and switched back between two saves is written back in
// its own form ("H" for horizontal, a space for no battery): that character
// stands for the value the loader read, so it counts as unchanged.
// The .prm's fields: column, the character that sets the field, the one the
// writer puts for it unset.
struct PrmField {
  size_t Column;
  char On;
  char Off;
};
constexpr PrmField PrmFields[] = {{0, 'V', 'H'}, {14, 'E', ' '}};

FuzzBytes WithFieldsAsLoaded(const FuzzBytes& before, FuzzBytes after) {
  const size_t lineEnd = FirstLineEnd(before);
  for (const PrmField& field : PrmFields) {
    if (field.Column >= lineEnd || field.Column >= after.size()) continue;
    if (before[field.Column] != field.On && after[field.Column] == field.Off)
      after[field.Column] = before[field.Column];
  }
  return after;
}

// A character the first line grew by: a space, a changed field, or a field
// in its writer's unset form, which is what the loader reads where the line
// ended before it (a field switched on and off again across two saves).
bool GrownCharacterKeepsText(const FuzzBytes& after, size_t at, const std::map<int64_t, uint8_t>& bits) {
  if (after[at] == ' ' || bits.count(static_cast<int64_t>(at)) != 0) return true;
  for (const PrmField& field : PrmFields)
    if (field.Column == at && after[at] == field.Off) return true;
  return false;
}

// A longer file: the old first line keeps its bits outside the changed
// fields, the characters it grew by keep its text (GrownCharacterKeepsText),
// and the rest of the file follows unchanged.
bool PrmKeepsUnchangedText(const FuzzBytes& before, const FuzzBytes& edited, const ChangedBits& changed) {
  const FuzzBytes after = WithFieldsAsLoaded(before, edited);
  const std::map<int64_t, uint8_t>& bits = changed.Bits[PartLoaded];
  if (after.size() == before.size()) return KeepsUnchangedBits(before, after, bits);
  if (after.size() < before.size()) return false;
  const size_t lineEnd = FirstLineEnd(before);
  const size_t grownEnd = after.size() - (before.size() - lineEnd);
  if (after.compare(grownEnd, std::string::npos, before, lineEnd, std::string::npos) != 0) return false;
  for (size_t at = lineEnd; at < grownEnd; ++at)
    if (!GrownCharacterKeepsText(after, at, bits)) return false;
  const std::map<int64_t, uint8_t> lineBits(bits.begin(), bits.lower_bound(static_cast<int64_t>(lineEnd)));
  return KeepsUnchangedBits(before.substr(0, lineEnd), after.substr(0, lineEnd), lineBits);
}

void CheckUnchangedBits(const ImageInfo& loaded, const FuzzBytes& image, const FuzzBytes& after,
                        const ScratchFiles& filesBefore, const std::string& name) {
  if (loaded.Format == FormatNone) {
    FuzzCheck(after == image, "the editor changed a file that is no image");
    return;
  }
  ImageInfo saved;
  saved.FileName = name;
  if (LoadImageFile(saved) != FileOk) saved.Format = FormatNone;
  FuzzCheck(saved.Format == loaded.Format, "an edit made the image another format");
  const ChangedBits changed = ChangedFieldBits(loaded, saved);
  if (loaded.Format == FormatInes) {
    // An archaic header's bytes 7 to 15 are no fields: a header write clears them.
    std::map<int64_t, uint8_t> bits = changed.Bits[PartLoaded];
    if (loaded.Generation == InesArchaic && after != image) {
      for (int64_t i = 7; i < InesHeaderSize; ++i) bits[i] = 0xFF;
    }
    // Byte 7's bits 2 and 3 tell the header's generation, which the header
    // format row changes.
    if (saved.Generation != loaded.Generation) bits[7] |= 0x0C;
    FuzzCheck(KeepsUnchangedBits(image, after, bits), "an edit changed iNES bits outside the changed fields");
  } else if (loaded.Format == FormatFfe) {
    FuzzCheck(KeepsUnchangedBits(image, after, changed.Bits[PartLoaded], 0),
              "an edit changed FFE bytes outside the changed fields");
  } else if (loaded.Format == FormatPasofami) {
    FuzzCheck(PrmKeepsUnchangedText(image, after, changed),
              "an edit changed .prm characters outside the changed fields");
    if (!changed.TouchesPart[PartTitleFile]) {
      FuzzCheck(ScratchFileAsIn(filesBefore, "game.nam"), "an edit changed the .nam but not the title");
    }
  }
}

// An iNES image keeps every byte of its data (all but a title block it ends
// in), whatever the header now declares; only the title block and what lies
// behind the old end may change. A file shorter than its header declares is
// never grown. An iNES 1.0 header keeps bytes 8 to 15 and byte 7's low
// nibble; an archaic one loses bytes 8 to 15; either may become an NES 2.0
// header, whose fields those bytes then hold.
void CheckRomData(const ImageInfo& loaded, const FuzzBytes& before, const FuzzBytes& after) {
  if (loaded.Format == FormatFfe && before.size() >= 512) {
    FuzzCheck(after.size() == before.size() && after.compare(512, std::string::npos, before, 512) == 0,
              "the editor changed the data behind an FFE header");
  } else if (loaded.Format == FormatInes && before.size() >= 16) {
    // A title block of a file under 144 bytes overlaps the header: then no
    // data byte lies outside it.
    const size_t end = std::max<size_t>(16, before.size() - (loaded.HasTitle ? TitleBlockSize : 0));
    FuzzCheck(after.size() >= end && after.compare(16, end - 16, before, 16, end - 16) == 0,
              "the editor changed data of an iNES image");
    if (InesMissingBytes(loaded) > 0) FuzzCheck(after.size() == before.size(), "the editor grew a short file");
    if (after == before || (after[7] & 0x0C) == 0x08) return;
    if (loaded.Generation == InesOne) {
      FuzzCheck(after.compare(8, 8, before, 8, 8) == 0 && ((after[7] ^ before[7]) & 0x0F) == 0,
                "the editor changed bytes 7 to 15 of an iNES 1.0 header");
    } else if (loaded.Generation == InesArchaic) {
      FuzzCheck(after.compare(8, 8, std::string(8, '\0')) == 0, "the editor kept an archaic header's bytes 8 to 15");
    }
  }
}

// An edit changes only the characters of the fields: every byte behind the
// first line stays, and on the first line only columns 0 (mirroring) and 14
// (battery) change, a line too short for them padded with spaces.
void CheckParameterFile(const FuzzBytes& before, const FuzzBytes& after) {
  const size_t was = FirstLineEnd(before);
  const size_t is = FirstLineEnd(after);
  FuzzCheck(is >= was && after.compare(is, std::string::npos, before, was, std::string::npos) == 0,
            "the editor changed the .prm behind its first line");
  for (size_t column = 0; column < is; ++column) {
    if (column == 0 || column == 14) continue;
    const char expected = column < was ? before[column] : ' ';
    FuzzCheck(after[column] == expected, "the editor changed a character of the .prm that is no field");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::vector<FuzzBytes> parts = SplitParts(data + 1, size - 1, 5);
  const std::string keys = parts.back();
  parts.pop_back();
  parts.resize(4);
  EmptyScratchDisk();

  // The files as written: the disk is compared with them after the edit.
  ScratchFiles before;
  std::string name = "game.nes";
  if (mode & 1) {
    name = "game.prm";
    before.emplace_back("game.prm", parts[0]);
    before.emplace_back("game.prg", PaddedPart(parts[1]));
    if (mode & 2) before.emplace_back("game.chr", PaddedPart(parts[2]));
    if (mode & 4) before.emplace_back("game.nam", parts[3]);
  } else {
    before.emplace_back("game.nes", CompositeImage(parts));
  }
  before.emplace_back("beside.nes", "NES\x1a\x01\x00\x00\x00 untouched");
  std::sort(before.begin(), before.end());
  for (const auto& [file, bytes] : before) WriteScratchFile(file, bytes);

  StartFuzzRun({"e", name}, keys);
  ImageInfo info;
  info.FileName = name;
  if (LoadImageInfo(info, DefaultImageExtension) != FileOk) info.Format = FormatNone;
  StartFuzzRun({"e", name}, keys);
  FuzzCheck(RunToStop([&] { RunEdit(name); }), "the editor did not stop");
  if (ScratchDiskHolds(before)) {  // no file changed: every check below holds
    EndFuzzRun();
    return 0;
  }
  const FuzzBytes& image = FileBytes(before, name);
  const FuzzBytes edited = ReadScratchFile(name);
  CheckRomData(info, image, edited);
  CheckUnchangedBits(info, image, edited, before, name);
  if (info.Format == FormatPasofami) CheckParameterFile(image, edited);
  FuzzCheck(ScratchFileAsIn(before, "game.prg") && ScratchFileAsIn(before, "game.chr"),
            "the editor changed a .prg or .chr file");
  FuzzCheck(ScratchFileAsIn(before, "beside.nes"), "a file beside the image changed");
  FuzzCheck(keys.find_first_of("\r ") != std::string::npos, "a file changed without a save");
  EndFuzzRun();
  return 0;
}
