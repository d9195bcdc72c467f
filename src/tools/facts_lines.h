// The lines of tool i, in the order of its arguments. Each image's ROM is
// read once and summed on the hashing pool (the PRG, the CHR and the whole
// ROM from that one read, their SHA-1s side by side) while the next files
// load; its line is written once the lines before it are. Only a few lines
// wait at a time, within a budget of ROM bytes, and the written lines go
// out 64 KB at a time, so memory stays flat in the number of files.
#pragma once

#include <memory>
#include <string>

#include "image/image_info.h"
#include "tools/json_text.h"
#include "tools/rom_facts.h"

namespace cartola {

struct FactsLinesState;
struct FactsLines {
  FactsLines();
  ~FactsLines();
  FactsLines(const FactsLines&) = delete;
  FactsLines& operator=(const FactsLines&) = delete;
  std::unique_ptr<FactsLinesState> State;
};

// A finished line; `error`, where not empty, goes to standard error just
// before it.
void AddFactsLine(FactsLines& lines, std::string line, std::string error);

// An image's object but for its ROM facts. `failure` and `error` stand in
// for its line should its ROM not be read.
void AddImageFacts(FactsLines& lines, const ImageInfo& info, const FactsDatabase& database, JsonObject object,
                   std::string failure, std::string error);

// Writes every line still waiting. False when some image's ROM could not be
// read.
bool FinishFactsLines(FactsLines& lines);

}  // namespace cartola
