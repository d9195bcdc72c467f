// The information table of one image, written at the cursor.
#pragma once

#include <cstdint>
#include <string>

#include "image/image_formats.h"
#include "image/image_info.h"

namespace cartola {

// The bank-mode text of a mapper number, 56 characters: the number, and its
// name where one is known.
std::string BankModeText(uint16_t mapper);

// The highlight number of a field's row (0 is none): its field's, so that
// the editor's items and the table's rows count alike.
constexpr int HighlightOf(HeaderField field) { return field + 1; }

// `highlight` HighlightOf(field) paints that field's row red (title, program
// size, character size, mirroring, bank mode, battery, trainer, four-screen).
// `previous` non-zero: the table of this same record is on the screen with
// that row highlighted; only the rows whose highlight changes are written
// again, leaving the same screen as a full write.
void ShowImageInfo(const ImageInfo& info, int highlight, int previous = 0);

// Marks the row at the cursor as the chosen one for the plain text of the
// screen: ">" just left of the text window (inside the frame).
void MarkChosenRow();

// The rows an iNES header adds in the view, in the table's colours: for NES
// 2.0 mapper and submapper, RAM, timing, console type when not NES; for iNES
// 1.0 each of its VS and PlayChoice-10 bits, PRG RAM, TV system and byte 10
// that is set; for every generation the bytes a file shorter than its header
// declares lacks. None for other images.
int HeaderDetailRowCount(const ImageInfo& info);
void ShowHeaderDetails(const ImageInfo& info);

}  // namespace cartola
