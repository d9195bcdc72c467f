/*
 * Keeps a fixed table that pairs mapper numbers with descriptive text, and finds a number's row by
 * a linear search. Callers get an index into the table, not a pointer to the row.
 */
#include "image/mappers.h"

#include <iterator>

namespace cartola {

// The numbers have gaps, so an index is not a mapper number: mapper 15 is at index 13. New rows
// must keep the ascending order.
const KnownMapper KnownMappers[] = {
    {0, "No mapper [All 32kB ROM + 8kB VROM games]"},
    {1, "Nintendo MMC1 [Megaman2, Bomberman2, etc]"},
    {2, "Simple ROM switch [Castlevania, LifeForce, FFE ROMs]"},
    {3, "Simple VROM switch [QBert, PipeDream, Cybernoid]"},
    {4, "Nintendo MMC3 [SilverSurfer, SuperContra, Immortal]"},
    {5, "Nintendo MMC5 [Castlevania3]"},
    {6, "FFE F4xxx [F4xxx games off FFE CDROM]"},
    {7, "32kB ROM switch [WizardsAndWarriors, Solstice, etc]"},
    {8, "FFE F3xxx [F3xxx games off FFE CDROM]"},
    {9, "Nintendo MMC2 [Punchout]"},
    {10, "Nintendo MMC4 [Punchout2]"},
    {11, "ColorDreams chip [CrystalMines, TaginDragon, etc]"},
    {12, "FFE F6xxx [F6xxx games off FFE CDROM]"},
    {15, "100-in-1 switch [100-in-1 cartridge]"},
    {16, "Bandai chip [Japanese DragonBallZ series, etc]"},
    {17, "FFE F8xxx [F8xxx games off FFE CDROM]"},
    {18, "Jaleco SS8806 chip [Japanese Baseball3, etc]"},
    {19, "Namcot 106 chip [Japanese GhostHouse2, Baseball90]"},
    {20, "Nintendo DiskSystem [Reserved]"},
    {21, "Konami VRC4 [Japanese WaiWaiWorld2, etc]"},
    {22, "Konami VRC2a [Japanese TwinBee3]"},
    {23, "Konami VRC2b [Japanese WaiWaiWorld, MoonWindLegend]"},
    {24, "Konami VRC6"},
    {32, "Irem G-101 chip [Japanese ImageFight, etc]"},
    {33, "Taito TC0190/TC0350 [Japanese PowerBlazer]"},
    {34, "32kB ROM switch [ImpossibleMission2 and DeadlyTowers]"},
};

// Counted here because the header declares the array without a bound, so std::size cannot work
// elsewhere.
const int KnownMapperCount = static_cast<int>(std::size(KnownMappers));

int KnownMapperIndex(uint16_t mapper) {
  for (int i = 0; i < KnownMapperCount; ++i)
    if (KnownMappers[i].Number == mapper) return i;
  // Compared at 16 bits, so mapper 258 ends here instead of matching 2.
  return -1;
}

}  // namespace cartola
