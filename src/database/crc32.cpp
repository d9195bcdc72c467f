#include "database/crc32.h"

#include <zlib.h>

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define CARTOLA_CRC32_HARDWARE 1
#endif

namespace cartola {

namespace {

uint32_t Crc32Zlib(uint32_t crc, const uint8_t* bytes, size_t count) {
  // zlib's crc32 takes an unsigned int count: large pieces go in parts.
  for (size_t done = 0; done < count;) {
    const uInt part = static_cast<uInt>(std::min<size_t>(count - done, 1u << 30));
    crc = static_cast<uint32_t>(crc32(crc, bytes + done, part));
    done += part;
  }
  return crc;
}

#ifdef CARTOLA_CRC32_HARDWARE

// Folding with carry-less multiplies over the bit-reflected polynomial: four
// 128-bit lanes folded 64 bytes at a time, folded into one, then reduced to
// 32 bits (Barrett). The constants are x^n mod P(x), bit-reflected.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i lane, __m128i constants, __m128i next) {
  return _mm_xor_si128(
      _mm_xor_si128(_mm_clmulepi64_si128(lane, constants, 0x00), _mm_clmulepi64_si128(lane, constants, 0x11)), next);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Load(const uint8_t* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// The raw (not inverted) CRC of `count` bytes, at least 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldBlocks(uint32_t raw, const uint8_t* bytes, size_t count) {
  const __m128i r2r1 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
  const __m128i r4r3 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
  const __m128i r5 = _mm_set_epi64x(0, 0x163cd6124LL);
  const __m128i poly = _mm_set_epi64x(0x1F7011641LL, 0x1DB710641LL);  // u' high, P' low
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
  __m128i x1 = _mm_xor_si128(Load(bytes), _mm_cvtsi32_si128(static_cast<int>(raw)));
  __m128i x2 = Load(bytes + 16), x3 = Load(bytes + 32), x4 = Load(bytes + 48);
  bytes += 64;
  count -= 64;
  for (; count >= 64; bytes += 64, count -= 64) {
    x1 = Fold(x1, r2r1, Load(bytes));
    x2 = Fold(x2, r2r1, Load(bytes + 16));
    x3 = Fold(x3, r2r1, Load(bytes + 32));
    x4 = Fold(x4, r2r1, Load(bytes + 48));
  }
  x1 = Fold(x1, r4r3, x2);
  x1 = Fold(x1, r4r3, x3);
  x1 = Fold(x1, r4r3, x4);
  for (; count >= 16; bytes += 16, count -= 16) x1 = Fold(x1, r4r3, Load(bytes));
  // 128 bits to 64, then to 32 with 32 zero bits appended.
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(r4r3, x1, 0x01), _mm_srli_si128(x1, 8));
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), r5, 0x00), _mm_srli_si128(x1, 4));
  // Barrett reduction, 64 bits to 32.
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(t, x1), 1));
}

uint32_t Crc32Hardware(uint32_t crc, const uint8_t* bytes, size_t count) {
  if (count < 64) return Crc32Zlib(crc, bytes, count);
  const size_t folded = count & ~size_t{15};
  crc = ~FoldBlocks(~crc, bytes, folded);
  return Crc32Zlib(crc, bytes + folded, count - folded);
}

bool HasCarrylessMultiply() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return ((ecx >> 1) & 1) && ((ecx >> 19) & 1);  // PCLMULQDQ, SSE4.1
}

#endif

using CrcFunction = uint32_t (*)(uint32_t, const uint8_t*, size_t);

CrcFunction ChosenCrc() {
#ifdef CARTOLA_CRC32_HARDWARE
  if (HasCarrylessMultiply()) return Crc32Hardware;
#endif
  return Crc32Zlib;
}

const CrcFunction Chosen = ChosenCrc();

}  // namespace

uint32_t Crc32(uint32_t crc, const uint8_t* bytes, size_t count) { return Chosen(crc, bytes, count); }

bool Crc32HasHardware() { return Chosen != Crc32Zlib; }

uint32_t Crc32With(uint32_t crc, const uint8_t* bytes, size_t count, bool hardware) {
  return (hardware ? Chosen : Crc32Zlib)(crc, bytes, count);
}

}  // namespace cartola
