// SHA-1 (FIPS 180-4), fed in pieces: the digest the NES 2.0 database gives
// for each ROM.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cartola {

using Sha1Digest = std::array<uint8_t, 20>;

struct Sha1 {
  uint32_t State[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  uint8_t Block[64] = {};
  size_t Filled = 0;    // bytes waiting in Block
  uint64_t Length = 0;  // bytes fed so far
};

void Sha1Update(Sha1& sha, const uint8_t* bytes, size_t count);
Sha1Digest Sha1Finish(Sha1 sha);  // the digest of what was fed; `sha` is a copy

// The compression of whole 64-byte blocks, with the processor's SHA
// instructions where it has them (`hardware`), else portable code; the
// test runs both.
bool Sha1HasHardware();
void Sha1Blocks(uint32_t state[5], const uint8_t* blocks, size_t count, bool hardware);

// SHA-1 of several whole messages held in memory at once: with the SHA
// instructions up to Sha1LaneCount of them go through the rounds side by
// side (one alone waits on each round's result), else one after another.
// A message is added with a tag of the caller's and its bytes stay in place
// until it is handed out done.
constexpr size_t Sha1LaneCount = 4;
struct Sha1Message {
  const uint8_t* Bytes = nullptr;
  size_t Count = 0;
  size_t Tag = 0;
  size_t Blocks = 0;  // whole blocks hashed so far
  uint32_t State[5] = {};
  size_t PrefixBlocks = 0;  // where not 0, the digest of that many first blocks too
  size_t PrefixTag = 0;
};
struct Sha1Lanes {
  std::vector<Sha1Message> Messages;  // under way, in the order added
};
void Sha1LanesAdd(Sha1Lanes& lanes, const uint8_t* bytes, size_t count, size_t tag);
// The same, handing out on the way the digest of its first `prefixBytes`
// (a whole number of blocks, fewer than `count`) under `prefixTag`: one pass
// gives a ROM's digest and its PRG's.
void Sha1LanesAddWithPrefix(Sha1Lanes& lanes, const uint8_t* bytes, size_t count, size_t tag, size_t prefixBytes,
                            size_t prefixTag);
// Hashes while Sha1LaneCount messages are under way (with `all`, until none
// is) and appends each message done to `done`: its tag and digest. With
// `mostBlocks`, it returns after that many rounds of blocks at most.
void Sha1LanesRun(Sha1Lanes& lanes, bool all, std::vector<std::pair<size_t, Sha1Digest>>& done,
                  size_t mostBlocks = SIZE_MAX);

// 40 upper-case hex digits.
std::string Sha1Hex(const Sha1Digest& digest);

}  // namespace cartola
