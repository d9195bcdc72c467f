// The one list of header fields: per field its name in the reports and on
// the screens, its member in `cartola i`'s lines, the database's attribute that
// gives it, and how its value is read from a record and from a database
// entry. The format modules' FieldPlaces say where each field's bits lie, by
// this enumeration. The database comparison, `cartola i`'s members and
// difference list, the editor's items and the information table's rows all
// walk this table or are numbered by it.
#pragma once

#include <cstdint>
#include <string>

#include "image/database_entry.h"
#include "image/image_info.h"

namespace cartola {

// The fields, in the order the comparison lists its differences (the fields
// no database attribute gives lie among them where they belong, skipped).
// Byte 13 of NES 2.0 is three fields, each placed by the console type that
// gives it meaning: a VS System's PPU (low nibble) and hardware (high
// nibble), an extended console's type (low nibble). So each has a label
// and a member of its own, and the VS ones their database attribute.
// HeaderFields is indexed by this enumeration.
enum HeaderField : uint8_t {
  FieldTitle,
  FieldMapper,
  FieldSubmapper,
  FieldPrgRom,
  FieldChrRom,
  FieldMirroring,
  FieldFourScreen,
  FieldBattery,
  FieldTrainer,
  FieldPrgRam,
  FieldPrgNvram,
  FieldChrRam,
  FieldChrNvram,
  FieldTiming,
  FieldConsoleType,
  FieldVsHardware,
  FieldVsPpu,
  FieldExtendedConsole,
  FieldMiscRoms,
  FieldExpansionDevice,
  FieldCount,
};

struct HeaderFieldRow {
  HeaderField Field;
  const char* Label;  // "PRG size", as the database check's reports name it
  // "Program size", as the information table and the editor's form name it;
  // nullptr for the one field no screen shows (the miscellaneous ROMs).
  const char* ScreenLabel;
  const char* JsonKey;  // "prg_rom_bytes", its member in `cartola i`
  // "prgrom size": the element and attribute of a <game> that gives it;
  // nullptr for a field the database is not compared on (the title; the
  // four-screen bit and an extended console's type, which the mirroring and
  // the console type compare with theirs).
  const char* DatabaseAttribute;
  // iNES 1.0 can say it (in its classic bytes); the rest only NES 2.0 says.
  bool InesOneStates;
  // The compared value as the record's header says it and as the entry does
  // (nullptr where no attribute gives the field).
  int64_t (*OfRecord)(const ImageInfo& info);
  int64_t (*OfEntry)(const DatabaseEntry& entry);
};

extern const HeaderFieldRow HeaderFields[FieldCount];

// Whether the database check compares the field.
inline bool IsCompared(const HeaderFieldRow& row) { return row.DatabaseAttribute != nullptr; }

inline const HeaderFieldRow& HeaderFieldOf(HeaderField field) { return HeaderFields[field]; }

// The name the NES 2.0 definition gives the value, for the fields whose
// values it names (mirroring, console type, timing, VS hardware and PPU,
// expansion device); nullptr for the others.
const char* DefinitionName(HeaderField field, int64_t value);

// The value as a number (sizes in bytes), a name after it where one helps:
// "1 vertical".
std::string HeaderValueText(HeaderField field, int64_t value);

}  // namespace cartola
