/*
 * Computes SHA-1 digests, for one message fed in pieces or for several messages side by side. The
 * block function is chosen once from what the processor offers, and the streaming and lane code
 * both go through that choice, so software and hardware share the same buffering and padding.
 * Sha1Update gathers bytes into 64-byte blocks and Sha1Finish pads the last of them. The lane
 * functions queue messages, advance them by equal numbers of blocks, and hand each tail to the
 * streaming code to finish.
 */
#include "image/sha1.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define CARTOLA_SHA1_HARDWARE 1
#endif

namespace cartola {

namespace {

uint32_t RotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

// The portable compression of one block. Words are assembled from bytes by shifts, so the result
// does not depend on the host's byte order, and the block needs no alignment.
void Compress(uint32_t state[5], const uint8_t block[64]) {
  uint32_t w[80];
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 | uint32_t{block[4 * i + 2]} << 8 |
           block[4 * i + 3];
  for (int i = 16; i < 80; ++i) w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

void CompressBlocks(uint32_t state[5], const uint8_t* blocks, size_t count) {
  for (size_t i = 0; i < count; ++i) Compress(state, blocks + 64 * i);
}

#ifdef CARTOLA_SHA1_HARDWARE

// The x86 SHA extensions: four rounds an instruction. The message schedule
// comes four words at a time, W[i] from W[i-4] to W[i-1], made as the rounds
// go in a ring of four; the fifth word of the state rides in the top lane of
// the E vector.
template <int Function>
__attribute__((target("sha,sse4.1"))) inline void FourRounds(__m128i& abcd, __m128i& previous, __m128i e) {
  // The state before these rounds is kept because the next group's E is the A of four rounds
  // earlier, rotated by 30.
  previous = abcd;
  abcd = _mm_sha1rnds4_epu32(abcd, e, Function);
}

// Rounds 4i to 4i+3: W[i] made in the ring, where W[i-4] was.
template <int I>
__attribute__((target("sha,sse4.1"))) inline void Step(__m128i (&w)[4], __m128i& abcd, __m128i& previous) {
  // The first four groups use the block's own words. From then on the oldest ring entry is
  // overwritten: for I = 5, w[1] holds W[1] and becomes W[5], made from W[1], W[2], W[3] and the
  // W[4] now in w[0].
  if (I >= 4)
    w[I & 3] =
        _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(w[I & 3], w[(I + 1) & 3]), w[(I + 2) & 3]), w[(I + 3) & 3]);
  // The round function changes every 20 rounds, which is five groups: I = 4 still gives 0, I = 5
  // gives 1 and I = 19 gives 3.
  FourRounds<I / 5>(abcd, previous, _mm_sha1nexte_epu32(previous, w[I & 3]));
}

// The comma fold runs the groups strictly from left to right, as the ring needs. Indices 0 to 18
// become groups 1 to 19, since the caller does group 0 itself.
template <int... I>
__attribute__((target("sha,sse4.1"))) inline void Steps(__m128i (&w)[4], __m128i& abcd, __m128i& previous,
                                                        std::integer_sequence<int, I...>) {
  (Step<I + 1>(w, abcd, previous), ...);
}

__attribute__((target("sha,sse4.1"))) void CompressBlocksHardware(uint32_t state[5], const uint8_t* blocks,
                                                                  size_t count) {
  // This mask reverses all 16 bytes, which turns big-endian words into native ones and puts the
  // first word in the top lane, where the SHA instructions expect it.
  const __m128i byteOrder = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  // 1Bh reverses the four lanes, so state[0] lands in the top one; the same shuffle undoes it when
  // the state is stored.
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (size_t block = 0; block < count; ++block, blocks += 64) {
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), byteOrder);
    const __m128i savedAbcd = abcd;
    const __m128i savedE = e;
    __m128i previous = abcd;
    // In the first group E is still the plain state word, so it is simply added; sha1nexte would
    // rotate it.
    FourRounds<0>(abcd, previous, _mm_add_epi32(e, w[0]));
    Steps(w, abcd, previous, std::make_integer_sequence<int, 19>{});
    // `previous` holds the state before the last four rounds, so this derives the final E and adds
    // the saved one in one instruction. The other four words are added below.
    e = _mm_sha1nexte_epu32(previous, savedE);
    abcd = _mm_add_epi32(abcd, savedAbcd);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<uint32_t>(_mm_extract_epi32(e, 3));
}

// Up to four messages side by side, the same number of blocks from each:
// one message's rounds wait on each other, several fill the waits.
template <int I, int L>
__attribute__((target("sha,sse4.1"))) inline void StepLanes(__m128i (&w)[L][4], __m128i (&abcd)[L],
                                                            __m128i (&previous)[L]) {
#pragma GCC unroll 4
  for (int l = 0; l < L; ++l) Step<I>(w[l], abcd[l], previous[l]);
}

template <int L, int... I>
__attribute__((target("sha,sse4.1"))) inline void StepsLanes(__m128i (&w)[L][4], __m128i (&abcd)[L],
                                                             __m128i (&previous)[L], std::integer_sequence<int, I...>) {
  (StepLanes<I + 1, L>(w, abcd, previous), ...);
}

// The same steps as CompressBlocksHardware, with each lane keeping its own state, schedule and
// saved values. Every lane must have `count` whole blocks to read.
template <int L>
__attribute__((target("sha,sse4.1"))) void CompressLanesHardware(uint32_t* const* states, const uint8_t* const* blocks,
                                                                 size_t count) {
  const __m128i byteOrder = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  __m128i abcd[L], e[L];
#pragma GCC unroll 4
  for (int l = 0; l < L; ++l) {
    abcd[l] = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(states[l])), 0x1B);
    e[l] = _mm_set_epi32(static_cast<int>(states[l][4]), 0, 0, 0);
  }
  for (size_t block = 0; block < count; ++block) {
    __m128i w[L][4], savedAbcd[L], savedE[L], previous[L];
#pragma GCC unroll 4
    for (int l = 0; l < L; ++l) {
#pragma GCC unroll 4
      for (int i = 0; i < 4; ++i)
        w[l][i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks[l] + 64 * block + 16 * i)),
                                   byteOrder);
      savedAbcd[l] = abcd[l];
      savedE[l] = e[l];
      previous[l] = abcd[l];
      FourRounds<0>(abcd[l], previous[l], _mm_add_epi32(e[l], w[l][0]));
    }
    StepsLanes<L>(w, abcd, previous, std::make_integer_sequence<int, 19>{});
#pragma GCC unroll 4
    for (int l = 0; l < L; ++l) {
      e[l] = _mm_sha1nexte_epu32(previous[l], savedE[l]);
      abcd[l] = _mm_add_epi32(abcd[l], savedAbcd[l]);
    }
  }
#pragma GCC unroll 4
  for (int l = 0; l < L; ++l) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(states[l]), _mm_shuffle_epi32(abcd[l], 0x1B));
    states[l][4] = static_cast<uint32_t>(_mm_extract_epi32(e[l], 3));
  }
}

// Leaf 7 reports the SHA extensions and leaf 1 reports SSE4.1. Both are required, because the
// hardware functions are compiled for the two together.
bool HasShaInstructions() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  const bool sha = (ebx >> 29) & 1;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool sse41 = (ecx >> 19) & 1;
  return sha && sse41;
}

#endif

using BlockFunction = void (*)(uint32_t*, const uint8_t*, size_t);

BlockFunction ChosenBlocks() {
#ifdef CARTOLA_SHA1_HARDWARE
  if (HasShaInstructions()) return CompressBlocksHardware;
#endif
  return CompressBlocks;
}

// Set during static initialisation, so no hash may run from another file's initialiser before it.
const BlockFunction Blocks = ChosenBlocks();

// `lanes` messages, `count` blocks of each.
void CompressLanes(uint32_t* const* states, const uint8_t* const* blocks, size_t lanes, size_t count) {
#ifdef CARTOLA_SHA1_HARDWARE
  if (Blocks == CompressBlocksHardware) {
    switch (lanes) {
      case 4: return CompressLanesHardware<4>(states, blocks, count);
      case 3: return CompressLanesHardware<3>(states, blocks, count);
      case 2: return CompressLanesHardware<2>(states, blocks, count);
      default: break;
    }
  }
#endif
  // Reached for a single lane or without the hardware: the messages are then done one after
  // another, with the same results.
  for (size_t l = 0; l < lanes; ++l) Blocks(states[l], blocks[l], count);
}

}  // namespace

bool Sha1HasHardware() { return Blocks != CompressBlocks; }

// `hardware` asks for the chosen function, which is still the software one where the processor
// lacks the instructions.
void Sha1Blocks(uint32_t state[5], const uint8_t* blocks, size_t count, bool hardware) {
  (hardware ? Blocks : CompressBlocks)(state, blocks, count);
}

// Between calls Filled stays below 64. With 60 bytes held and 100 more coming, 4 complete the held
// block, one whole block is hashed straight from the input, and the last 32 are kept.
void Sha1Update(Sha1& sha, const uint8_t* bytes, size_t count) {
  sha.Length += count;
  if (sha.Filled > 0) {
    const size_t take = count < 64 - sha.Filled ? count : 64 - sha.Filled;
    std::memcpy(sha.Block + sha.Filled, bytes, take);
    sha.Filled += take;
    bytes += take;
    count -= take;
    if (sha.Filled < 64) return;
    Blocks(sha.State, sha.Block, 1);
    sha.Filled = 0;
  }
  const size_t whole = count / 64;
  if (whole > 0) Blocks(sha.State, bytes, whole);
  bytes += whole * 64;
  count -= whole * 64;
  std::memcpy(sha.Block, bytes, count);
  sha.Filled = count;
}

Sha1Digest Sha1Finish(Sha1 sha) {
  // Taken before the padding goes through Sha1Update, which adds to Length.
  const uint64_t bits = sha.Length * 8;
  uint8_t padding[72] = {0x80};
  // The 80h byte and zeros must leave 8 bytes for the length at a block's end. With 55 bytes held,
  // 1 + 8 fill the block; with 56 the padding runs into another block, 64 + 8 = 72, the most the
  // array must hold.
  const size_t padded = (sha.Filled < 56 ? 56 : 120) - sha.Filled;
  for (int i = 0; i < 8; ++i) padding[padded + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  Sha1Update(sha, padding, padded + 8);
  Sha1Digest digest;
  for (int i = 0; i < 20; ++i) digest[i] = static_cast<uint8_t>(sha.State[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

// Only the pointer is queued, so the bytes must stay in place until the message's digest is out.
void Sha1LanesAdd(Sha1Lanes& lanes, const uint8_t* bytes, size_t count, size_t tag) {
  lanes.Messages.push_back({bytes, count, tag, 0, {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0}});
}

void Sha1LanesAddWithPrefix(Sha1Lanes& lanes, const uint8_t* bytes, size_t count, size_t tag, size_t prefixBytes,
                            size_t prefixTag) {
  Sha1LanesAdd(lanes, bytes, count, tag);
  // Counted in whole blocks: 8192 bytes make 128. Zero means that no prefix digest is wanted.
  lanes.Messages.back().PrefixBlocks = prefixBytes / 64;
  lanes.Messages.back().PrefixTag = prefixTag;
}

namespace {

// The digest of a message's bytes so far and of `tail` more.
Sha1Digest FinishMessage(const Sha1Message& message, size_t tail) {
  // Working on a copy lets a message go on after its prefix digest has been taken.
  Sha1 sha;
  std::memcpy(sha.State, message.State, sizeof sha.State);
  sha.Length = 64 * message.Blocks;
  if (tail > 0) Sha1Update(sha, message.Bytes + 64 * message.Blocks, tail);
  return Sha1Finish(sha);
}

}  // namespace

// Without `all`, work stops once too few messages are left to fill the lanes. `mostBlocks` limits
// the blocks per lane, not their sum; unfinished messages keep their state for the next call.
void Sha1LanesRun(Sha1Lanes& lanes, bool all, std::vector<std::pair<size_t, Sha1Digest>>& done, size_t mostBlocks) {
  std::vector<Sha1Message>& messages = lanes.Messages;
  while (!messages.empty() && (all || messages.size() >= Sha1LaneCount) && mostBlocks > 0) {
    const size_t under = std::min(messages.size(), Sha1LaneCount);
    uint32_t* states[Sha1LaneCount];
    const uint8_t* blocks[Sha1LaneCount];
    size_t step = SIZE_MAX;
    for (size_t l = 0; l < under; ++l) {
      Sha1Message& message = messages[l];
      states[l] = message.State;
      blocks[l] = message.Bytes + 64 * message.Blocks;
      // The step ends at the nearest message end or prefix end. Lanes with 10 and 7 blocks left,
      // the first with a prefix of 4, advance by 4 and then by 3. A message under 64 bytes makes
      // the step 0 and is finished below without any compression.
      step = std::min(step, message.Count / 64 - message.Blocks);
      if (message.PrefixBlocks > message.Blocks) step = std::min(step, message.PrefixBlocks - message.Blocks);
    }
    step = std::min(step, mostBlocks);
    CompressLanes(states, blocks, under, step);
    mostBlocks -= step;
    // Going backwards, an erase moves only lanes already handled. The pointers gathered above are
    // stale after it and are gathered anew in the next pass.
    for (size_t l = under; l-- > 0;) {
      Sha1Message& message = messages[l];
      message.Blocks += step;
      if (message.PrefixBlocks > 0 && message.Blocks == message.PrefixBlocks) {
        done.emplace_back(message.PrefixTag, FinishMessage(message, 0));
        message.PrefixBlocks = 0;
      }
      if (message.Blocks < message.Count / 64) continue;
      done.emplace_back(message.Tag, FinishMessage(message, message.Count % 64));
      messages.erase(messages.begin() + static_cast<std::ptrdiff_t>(l));
    }
  }
}

std::string Sha1Hex(const Sha1Digest& digest) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t byte : digest) {
    text += Digits[byte >> 4];
    text += Digits[byte & 0x0F];
  }
  return text;
}

}  // namespace cartola
