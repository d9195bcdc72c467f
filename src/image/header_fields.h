// The one list of header fields: per field its name on the screens and in the
// reports, its member in `cartola i`'s lines, the database's attribute that
// gives it, where the format modules keep its bits (an ImageField, whose
// places each module's FieldPlaces gives), and how its value is read from a
// record and from a database entry. The database comparison, `cartola i`'s
// difference list and the editor's field items all walk this table.
#pragma once

#include <cstdint>
#include <string>

#include "image/database_entry.h"
#include "image/image_formats.h"
#include "image/image_info.h"

namespace cartola {

// The table's rows, in the order the comparison lists its differences.
enum HeaderField : uint8_t {
  HeaderMapper,
  HeaderSubmapper,
  HeaderPrgSize,
  HeaderChrSize,
  HeaderMirroring,
  HeaderBattery,
  HeaderTrainer,
  HeaderPrgRam,
  HeaderPrgNvram,
  HeaderChrRam,
  HeaderChrNvram,
  HeaderTiming,
  HeaderConsoleType,
  HeaderVsHardware,
  HeaderVsPpu,
  HeaderMiscRoms,
  HeaderExpansion,
  HeaderFieldCount,
};

struct HeaderFieldRow {
  HeaderField Field;
  const char* Label;              // "PRG size", as the screens and reports name it
  const char* JsonKey;            // "prg_rom_bytes"
  const char* DatabaseAttribute;  // "prgrom size": the element and attribute of a <game>
  ImageField Place;               // where the modules keep its bits
  // iNES 1.0 can say it (in its classic bytes); the rest only NES 2.0 says.
  bool InesOneStates;
  int64_t (*OfRecord)(const ImageInfo& info);   // as the record's header says it
  int64_t (*OfEntry)(const DatabaseEntry& entry);
};

extern const HeaderFieldRow HeaderFields[HeaderFieldCount];

inline const HeaderFieldRow& HeaderFieldOf(HeaderField field) { return HeaderFields[field]; }

// The name the NES 2.0 definition gives the value, for the fields whose
// values it names (mirroring, console type, timing, VS hardware and PPU,
// expansion device); nullptr for the others.
const char* DefinitionName(HeaderField field, int64_t value);

// The value as a number (sizes in bytes), a name after it where one helps:
// "1 vertical".
std::string HeaderValueText(HeaderField field, int64_t value);

}  // namespace cartola
