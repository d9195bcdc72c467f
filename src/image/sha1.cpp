#include "image/sha1.h"

#include <cstring>

namespace cartola {

namespace {

uint32_t RotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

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

}  // namespace

void Sha1Update(Sha1& sha, const uint8_t* bytes, size_t count) {
  sha.Length += count;
  if (sha.Filled > 0) {
    const size_t take = count < 64 - sha.Filled ? count : 64 - sha.Filled;
    std::memcpy(sha.Block + sha.Filled, bytes, take);
    sha.Filled += take;
    bytes += take;
    count -= take;
    if (sha.Filled < 64) return;
    Compress(sha.State, sha.Block);
    sha.Filled = 0;
  }
  for (; count >= 64; bytes += 64, count -= 64) Compress(sha.State, bytes);
  std::memcpy(sha.Block, bytes, count);
  sha.Filled = count;
}

Sha1Digest Sha1Finish(Sha1 sha) {
  const uint64_t bits = sha.Length * 8;
  uint8_t padding[72] = {0x80};
  const size_t padded = (sha.Filled < 56 ? 56 : 120) - sha.Filled;
  for (int i = 0; i < 8; ++i) padding[padded + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  Sha1Update(sha, padding, padded + 8);
  Sha1Digest digest;
  for (int i = 0; i < 20; ++i) digest[i] = static_cast<uint8_t>(sha.State[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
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
