// The table of image formats: one module per layout on disk (iNES with its
// header generations, FFE, Pasofami), each of which tells its files apart
// from others, reads the record from them, writes the header back, says
// which fields it holds and where their bits are, which fields of the header
// field table (header_fields.h) it states, where its ROM data lies, and its
// word in `cartola i`. The loader, the header writer, the checksums, the
// database comparison and the tools walk this table.
//
// A new format (UNIF, say) is one module and one row. It touches:
//   src/image/unif_format.cpp    new: the module (detection, reading, header
//                                writing, field places, fields stated, ROM
//                                pieces, format row text and word)
//   src/image/image_formats.cpp  its row in FormatTable (where the order
//                                says which format claims a file first)
//   src/image/image_info.h       its ImageFormat value, before FormatNone
//   tests/unif_format_test.cpp   new: its loader and writer cases
// Sources are found by CMake's glob; the tools take the fields a format holds
// from its places (the table's rows, the list's columns, the editor's items)
// and need no change.
//
// Outside the modules a test of the format is left only where a tool or a
// piece of output is about one layout by its nature:
//   tools/convert.cpp      the direction: iNES to FFE or FFE to iNES
//   tools/split.cpp        its sources are the composite layouts; it writes a set
//   tools/join.cpp         its source is a set; it writes iNES
//   tools/header_files.cpp header files hold iNES headers
//   tools/database/database_repair.cpp  a repair writes an iNES header, and
//                          reads the image as it would be under it
//   database/database_header.cpp  an iNES header's generation says what it
//                          can state against an entry
//   tools/steps/info_table.cpp  the rows an iNES header's generation adds
//   tools/image_facts.cpp  the iNES header's bytes, generations and missing
//                          bytes; a set has no header bytes of its own
//   tools/edit/edit_save.cpp  a set's companion files, checked before a save
// (FormatNone, "no image", is tested wherever an image is needed.)
//
// What the modules are for next:
// - A header write starts from the bytes as loaded and changes only the bits
//   of the fields the user changed: the FFE and Pasofami modules lay the
//   record over the file's own bytes, the iNES module over its LoadedHeader.
// - A dump of every field walks FieldPlaces and reads each from the record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/file_services.h"
#include "image/header_fields.h"
#include "image/image_bytes.h"
#include "image/image_info.h"

namespace cartola {

// The file of an image that holds a field: the one loaded (a composite file,
// or a set's .prm) or a set's title file.
enum ImagePart : uint8_t {
  PartLoaded,
  PartTitleFile,
};

// Where (some of) a field's bits are: the `Mask` bits of each of `Length`
// bytes from `Offset` of `Part` (a .prm's bytes are its characters). A field
// may have several places (the iNES mapper's nibbles); a fact the loader
// takes from file sizes (FFE's PRG ROM, a set's ROM and trainer) has none,
// since no header says it and no header write can change it.
struct FieldPlace {
  HeaderField Field;
  ImagePart Part;
  int64_t Offset;
  int32_t Length;
  uint8_t Mask;
};

// Where a layout keeps the title block, for the editor's save.
enum TitleKeeping : uint8_t {
  TitleInHeader,     // inside the header the writer writes
  TitleBehindData,   // the file's last 128 bytes, behind the ROM data
  TitleInTitleFile,  // a companion file of its own
};

// What detection sees of a file: its name as stored, its size, and its first
// bytes (InesHeaderSize of them; fewer mean no format claims it).
struct FileStart {
  const std::string& Name;
  int64_t Size;
  const uint8_t* Bytes;
  int32_t Read;
};

// A stretch of ROM bytes in one file.
struct RomPiece {
  std::string FileName;
  int64_t Offset = 0;
  int64_t Length = 0;
};

// The ways an image's ROM data is looked for, in the order they are tried
// against the database.
enum RomKind : uint8_t {
  RomDeclared,    // as the header declares it, where the file holds that
  RomBySize,      // as the file's size shows it
  RomWholeData,   // everything behind the header
  RomHeaderless,  // the whole file of no layout
};

// One place an image's ROM may lie: its pieces in order, and whether a
// trainer lies in front of them in the file.
struct RomCandidate {
  RomKind Kind = RomBySize;
  std::vector<RomPiece> Pieces;
  bool Trainer = false;
};

struct ImageFormatModule {
  ImageFormat Format;
  // True when the file is of this layout. The table is asked in its order;
  // the first module that claims the file reads it.
  bool (*Claims)(const FileStart& start);
  // Fills the record of the image it claimed from its bytes; Format, name
  // and status are set already. A set's module reads its companions besides.
  // A module may yet find the file no image (FormatNone then). False when a
  // read of `bytes` failed.
  bool (*Read)(ImageInfo& info, ImageBytes& bytes);
  // Writes the header the record describes through `file`, open: the whole
  // header into a new file (CreateFile); into an existing one over its start, the
  // FFE and Pasofami modules writing only the bytes of the fields that
  // differ from what the file holds (every other byte kept as loaded).
  // False when anything failed or the record cannot be said in the header.
  bool (*WriteHeader)(const ImageInfo& info, ByteFile& file);
  // The extension of the file WriteImageHeader makes anew beside the image
  // for the header; nullptr when the header goes over the image's start.
  const char* NewHeaderFile;
  TitleKeeping Title;
  // The text of the information table's format row.
  std::string (*FormatText)(const ImageInfo& info);
  // Every field the record's header holds, and where its bits are.
  std::vector<FieldPlace> (*FieldPlaces)(const ImageInfo& info);
  // Whether the layout states a field of the table, from its header or from
  // its file sizes: the database comparison compares only those.
  bool (*States)(const ImageInfo& info, HeaderField field);
  // Where the image's ROM data (PRG, CHR and miscellaneous ROM, without
  // header, trainer or title) may lie, in RomKind's order, each kind the
  // layout has at most once (FileName as the loader left it).
  std::vector<RomCandidate> (*RomCandidates)(const ImageInfo& info);
  // The image's word in `cartola i`'s "format" member.
  const char* (*Word)(const ImageInfo& info);
};

// The module of a format; nullptr for FormatNone.
const ImageFormatModule* FormatModuleOf(ImageFormat format);

// The first module that claims the file; nullptr when none does.
const ImageFormatModule* ModuleClaiming(const FileStart& start);

// Whether the record's header holds `field` (it has a place).
bool HoldsField(const ImageInfo& info, HeaderField field);

// Every field the record's header holds, one bit (1 << field) each: for the
// callers that ask about many fields at once.
uint32_t FieldsHeld(const ImageInfo& info);

}  // namespace cartola
