// What PutRomFacts and the facts lines share: the PRG and CHR parts of a
// checked ROM, and the members made of the sums and the check.
#pragma once

#include <cstdint>

#include "database/rom_checksums.h"
#include "image/image_info.h"
#include "tools/database/database_steps.h"
#include "tools/database/rom_facts.h"
#include "tools/json_text.h"

namespace cartola {

// The lengths of the PRG and CHR parts at the start of a ROM of `romBytes`:
// as the header declares them, within the data there is.
struct PartLengths {
  int64_t Prg = 0, Chr = 0;
};
PartLengths PartLengthsOf(const ImageInfo& info, int64_t romBytes);

struct PartSums {
  RomSums Prg, Chr;
};

// Puts the sums of the PRG, the CHR and the checked ROM into `object` (null
// for a part with no bytes), then the database's status, entry name and
// differing fields.
void PutCheckedRomFacts(const FactsDatabase& database, const ImageCheck& check, const PartSums& parts,
                        JsonObject& object);

}  // namespace cartola
