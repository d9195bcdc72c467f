// SHA-1 (FIPS 180-4), fed in pieces: the digest the NES 2.0 database gives
// for each ROM.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace cartola {

using Sha1Digest = std::array<uint8_t, 20>;

struct Sha1 {
  uint32_t State[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  uint8_t Block[64] = {};
  size_t Filled = 0;     // bytes waiting in Block
  uint64_t Length = 0;   // bytes fed so far
};

void Sha1Update(Sha1& sha, const uint8_t* bytes, size_t count);
Sha1Digest Sha1Finish(Sha1 sha);  // the digest of what was fed; `sha` is a copy

// The compression of whole 64-byte blocks, with the processor's SHA
// instructions where it has them (`hardware`), else portable code; the
// test runs both.
bool Sha1HasHardware();
void Sha1Blocks(uint32_t state[5], const uint8_t* blocks, size_t count, bool hardware);

// 40 upper-case hex digits.
std::string Sha1Hex(const Sha1Digest& digest);

}  // namespace cartola
