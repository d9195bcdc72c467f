// Fixed bytes and sizes of the three layouts on disk.
#pragma once

#include <cstdint>

namespace cartola {

// iNES composite file: 16-byte header, optional trainer, PRG, CHR, optional title.
constexpr int InesHeaderSize = 16;
constexpr uint8_t InesSignature[4] = {0x4E, 0x45, 0x53, 0x1A};  // "NES" 1Ah

// FFE composite file: 512-byte header with AAh BBh at offsets 8 and 9 and the
// title block in its last 128 bytes.
constexpr int FfeHeaderSize = 512;
constexpr int FfeSignatureOffset = 8;
constexpr uint8_t FfeSignature[2] = {0xAA, 0xBB};
constexpr int FfeTitleOffset = 384;
constexpr uint8_t FfeHeaderStart[2] = {0x80, 0xFF};  // bytes 0 and 1 as written

// Pasofami .prm parameter file, as written: 33 + 2 + 34 + 2 + 1 bytes.
constexpr int PrmFileSize = 72;
constexpr const char* PrmSecondLine = "1234567890123456789012345678901234";
constexpr const char* PrmRevision = "X022A";  // characters 29 to 33 of line 1
constexpr uint8_t PrmEndByte = 0x1A;

// Header file of the header tools: 16 header bytes, optionally the title block.
constexpr int HeaderFileShortSize = 16;
constexpr int HeaderFileLongSize = 144;

}  // namespace cartola
