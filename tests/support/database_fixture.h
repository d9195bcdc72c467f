// Small NES 2.0 databases in the published format, whose entries describe
// ROM bytes the tests make themselves. Header-only: the suites that use it
// are built only where the database tools are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/rom_checksums.h"
#include "support/test_files.h"

namespace cartola {

// One <game>: its ROM (PRG then CHR) and what it says beside the checksums.
struct GameFixture {
  std::string Name = "Test\\Game (World).nes";
  Bytes Prg = PatternBytes(32768, 0x11);
  Bytes Chr = PatternBytes(8192, 0x22);
  std::string Pcb = "mapper=\"1\" submapper=\"0\" mirroring=\"V\" battery=\"1\"";
  std::string Console = "type=\"0\" region=\"0\"";
  std::string Other = "<prgnvram size=\"8192\"/>";  // more elements, as they stand
  std::string Sha;                                  // "" the ROM's own SHA-1
  Bytes Misc;                                       // miscellaneous ROM behind the CHR ROM
  int MiscNumber = 1;  // <miscrom number>; 0: no <miscrom>, its bytes in <rom> all the same
};

inline Bytes RomOf(const GameFixture& game) {
  Bytes rom = game.Prg;
  rom.insert(rom.end(), game.Chr.begin(), game.Chr.end());
  rom.insert(rom.end(), game.Misc.begin(), game.Misc.end());
  return rom;
}

inline std::string SumsAttributes(const Bytes& bytes, const std::string& sha = "") {
  const RomSums sums = SumsOf(bytes.data(), bytes.size());
  return "size=\"" + std::to_string(bytes.size()) + "\" crc32=\"" + CrcHex(sums.Crc) + "\" sha1=\"" +
         (sha.empty() ? Sha1Hex(sums.Sha) : sha) + "\"";
}

inline std::string GameXml(const GameFixture& game) {
  std::string xml = "  <game>\n    <!-- " + game.Name + " -->\n";
  xml += "    <prgrom " + SumsAttributes(game.Prg) + " sum16=\"0000\"/>\n";
  if (!game.Chr.empty()) xml += "    <chrrom " + SumsAttributes(game.Chr) + " sum16=\"0000\"/>\n";
  if (!game.Misc.empty() && game.MiscNumber > 0)
    xml += "    <miscrom " + SumsAttributes(game.Misc) + " number=\"" + std::to_string(game.MiscNumber) + "\"/>\n";
  xml += "    <rom " + SumsAttributes(RomOf(game), game.Sha) + "/>\n";
  if (!game.Other.empty()) xml += "    " + game.Other + "\n";
  xml += "    <pcb " + game.Pcb + "/>\n";
  xml += "    <console " + game.Console + "/>\n";
  xml += "  </game>\n";
  return xml;
}

inline std::string DatabaseXml(const std::vector<GameFixture>& games) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nes20db date=\"2026-01-01\">\n";
  for (const GameFixture& game : games) xml += GameXml(game);
  return xml + "</nes20db>\n";
}

// An iNES image of the game's ROM under `header`, with a trainer and a title
// block when asked.
inline Bytes ImageOf(const GameFixture& game, const Bytes& header, bool trainer = false, bool title = false) {
  Bytes image = header;
  if (trainer) {
    const Bytes bytes = PatternBytes(512, 0x51);
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  const Bytes rom = RomOf(game);
  image.insert(image.end(), rom.begin(), rom.end());
  if (title) {
    const Bytes block = TitleBlockOf("A title");
    image.insert(image.end(), block.begin(), block.end());
  }
  return image;
}

// The NES 2.0 header that matches the default GameFixture: mapper 1,
// vertical, battery, 2 PRG and 1 CHR pages, 8 KB PRG NVRAM.
inline Bytes MatchingHeader() { return {0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x13, 0x08, 0, 0, 0x70, 0, 0, 0, 0, 0}; }

inline void WriteFileText(const std::string& path, const std::string& text) {
  WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

}  // namespace cartola
