// The table of image formats: each format's module, and the field places it
// gives, checked against the bytes its header writer writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "image/file_services.h"
#include "image/header_writer.h"
#include "image/image_formats.h"
#include "image/ines_layout.h"
#include "support/test_files.h"

namespace cartola {

namespace {

// A module found under the wrong format fails the Format comparison. FormatNone must give null,
// and a default ImageInfo must be answered with false for its title.
TEST(ImageFormats, EveryImageFormatHasItsModuleAndNoImageHasNone) {
  for (ImageFormat format : {FormatInes, FormatFfe, FormatPasofami}) {
    const ImageFormatModule* module = FormatModuleOf(format);
    // An assert, since the next line reads through the pointer.
    ASSERT_NE(module, nullptr) << int(format);
    EXPECT_EQ(module->Format, format);
  }
  EXPECT_EQ(FormatModuleOf(FormatNone), nullptr);
  ImageInfo none;
  EXPECT_FALSE(HoldsField(none, FieldTitle));
}

// The header `info` writes, as the bytes of a new file.
Bytes WrittenHeader(const ImageInfo& info) {
  TempDir dir;
  ByteFile file;
  CreateFile(file, "header");
  // The result is kept so that the file is put in place before the check. The check is an EXPECT
  // because ASSERT cannot be used in a function that returns a value; after a failed write the
  // bytes are still read and returned.
  const bool written = WriteImageHeaderInto(info, file);
  PutFileInPlace(file);
  EXPECT_TRUE(written);
  TakeFileError();
  return ReadFileBytes("header");
}

// The size matches what the bytes declare, 16 + 2 * 16384 + 8192 = 40976, because a NES 2.0 marker
// counts only when the file holds the declared ROM. With flags7 = 0x08 a smaller size would give
// an iNES 1.0 record instead.
ImageInfo InesRecord(uint8_t flags7) {
  uint8_t header[16] = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x10, flags7};
  ImageInfo info;
  info.Format = FormatInes;
  info.FileSize = 16 + 2 * PrgPageSize + ChrPageSize;
  ReadInesHeader(info, header, info.FileSize);
  return info;
}

ImageInfo RecordOf(ImageFormat format) {
  ImageInfo info;
  info.Format = format;
  info.PrgPages = 2;
  info.ChrPages = format == FormatFfe ? 0 : 1;
  return info;
}

struct FieldChange {
  HeaderField Field;
  std::function<void(ImageInfo&)> Change;
};

// Each change must move its field off the value the records start with, or the test would see no
// altered bit. Mapper 0x2F differs from 1 in both nibbles, so bytes 6 and 7 of an iNES header both
// change.
const std::vector<FieldChange>& FieldChanges() {
  static const std::vector<FieldChange> changes = {
      {FieldTitle,
       [](ImageInfo& i) {
         i.HasTitle = true;
         i.TitleBlock[0] = 'T';
       }},
      {FieldPrgRom, [](ImageInfo& i) { ++i.PrgPages; }},
      {FieldChrRom, [](ImageInfo& i) { ++i.ChrPages; }},
      {FieldMirroring, [](ImageInfo& i) { i.Mirroring = 1; }},
      {FieldMapper, [](ImageInfo& i) { i.Mapper = 0x2F; }},
      {FieldBattery, [](ImageInfo& i) { i.Battery = true; }},
      {FieldTrainer, [](ImageInfo& i) { i.Trainer = true; }},
      {FieldFourScreen, [](ImageInfo& i) { i.FourScreen = true; }},
  };
  return changes;
}

// A field's change alters only the bits of the loaded file its places name;
// a field the header does not hold alters none.
TEST(ImageFormats, AFieldsChangeWritesOnlyTheBitsOfItsPlaces) {
  struct Case {
    const char* Name;
    ImageInfo Record;
  };
  const Case cases[] = {{"iNES 1.0", InesRecord(0x00)},
                        {"NES 2.0", InesRecord(0x08)},
                        {"FFE", RecordOf(FormatFfe)},
                        {"Pasofami", RecordOf(FormatPasofami)}};
  for (const Case& c : cases) {
    const Bytes before = WrittenHeader(c.Record);
    for (const FieldChange& change : FieldChanges()) {
      // A set's .prm says whether a .chr file is there, which no edit changes.
      if (c.Record.Format == FormatPasofami && change.Field == FieldChrRom) continue;
      SCOPED_TRACE(std::string(c.Name) + ", field " + std::to_string(change.Field));
      // A fresh copy for each field, so changes do not add up and `before` stays the right
      // baseline.
      ImageInfo changed = c.Record;
      change.Change(changed);
      const Bytes after = WrittenHeader(changed);
      // The loop below indexes both headers up to before.size().
      ASSERT_EQ(after.size(), before.size());
      // One mask per header byte, zero where no bit may change. Places are ORed in, since a field
      // may have several and they may share a byte.
      std::vector<uint8_t> allowed(before.size(), 0);
      for (const FieldPlace& place : FormatModuleOf(c.Record.Format)->FieldPlaces(c.Record)) {
        if (place.Field != change.Field || place.Part != PartLoaded) continue;
        // A place reaching past the written header is clipped to it; one wholly outside leaves the
        // masks zero, and then no byte may change.
        for (int64_t at = place.Offset; at < place.Offset + place.Length && at < int64_t(allowed.size()); ++at)
          allowed[size_t(at)] |= place.Mask;
      }
      bool anyChange = false;
      for (size_t at = 0; at < before.size(); ++at) {
        // XOR leaves a 1 for each altered bit. Byte 6 going from 0x10 to 0xF0 gives 0xE0, which a
        // mask of 0xF0 covers, so the AND below is zero.
        const uint8_t bits = before[at] ^ after[at];
        anyChange = anyChange || bits != 0;
        EXPECT_EQ(bits & ~allowed[at], 0) << "byte " << at;
      }
      // What the header holds in the written file, the write changes.
      const bool inWrittenHeader = std::any_of(allowed.begin(), allowed.end(), [](uint8_t m) { return m != 0; });
      // This works both ways: a field with a place here must alter something, and one without must
      // alter nothing.
      EXPECT_EQ(anyChange, inWrittenHeader);
    }
  }
}

// HeaderFieldOf indexes the table by field, and `cartola i` takes its
// members from it: a row out of place or a key used twice would mislabel.
TEST(ImageFormats, TheFieldTableHasEachFieldInItsPlaceWithItsOwnMember) {
  std::set<std::string> keys;
  for (int f = 0; f < FieldCount; ++f) {
    const HeaderFieldRow& row = HeaderFields[f];
    EXPECT_EQ(row.Field, f);
    EXPECT_TRUE(keys.insert(row.JsonKey).second) << row.JsonKey;
    EXPECT_EQ(IsCompared(row), row.OfRecord != nullptr && row.OfEntry != nullptr) << row.Label;
  }
}

TEST(ImageFormats, FieldsAreThoseTheFormatsScreensShow) {
  struct Case {
    ImageInfo Record;
    std::vector<HeaderField> Held;
  };
  const std::vector<HeaderField> classic = {FieldTitle,  FieldPrgRom,  FieldChrRom,  FieldMirroring,
                                            FieldMapper, FieldBattery, FieldTrainer, FieldFourScreen};
  std::vector<HeaderField> nes2 = classic;
  nes2.insert(nes2.end(), {FieldSubmapper, FieldPrgRam, FieldPrgNvram, FieldChrRam, FieldChrNvram, FieldTiming,
                           FieldConsoleType, FieldMiscRoms, FieldExpansionDevice});
  // Byte 13 is held by the fields its console type gives it to.
  std::vector<HeaderField> vs = nes2, extended = nes2;
  vs.insert(vs.end(), {FieldVsHardware, FieldVsPpu});
  extended.push_back(FieldExtendedConsole);
  ImageInfo vsRecord = InesRecord(0x08), extendedRecord = InesRecord(0x08);
  vsRecord.Nes2Info.ConsoleType = ConsoleVsSystem;
  extendedRecord.Nes2Info.ConsoleType = ConsoleExtended;
  const Case cases[] = {{InesRecord(0x00), classic},
                        {InesRecord(0x08), nes2},
                        {vsRecord, vs},
                        {extendedRecord, extended},
                        {RecordOf(FormatFfe), {FieldTitle}},
                        {RecordOf(FormatPasofami), {FieldTitle, FieldMirroring, FieldBattery}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Record.Format));
    for (const HeaderFieldRow& row : HeaderFields) {
      const HeaderField field = row.Field;
      const bool held = std::find(c.Held.begin(), c.Held.end(), field) != c.Held.end();
      EXPECT_EQ(HoldsField(c.Record, field), held) << row.Label;
    }
  }
}

}  // namespace

}  // namespace cartola
