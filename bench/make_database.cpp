// Makes the database benchmark's data: a database in the published NES 2.0
// XML format and a directory of images it describes. Nothing copyrighted:
// every ROM is a few pseudo-random bytes and zeros.
//
//   make_database DIR ENTRIES IMAGES
//
// DIR/nes20db.xml holds ENTRIES <game> entries, about 620 bytes each as the
// published file has them; IMAGES of them describe DIR/images/NNNNN.nes, iNES
// images of 24 KB to 512 KB of ROM (left sparse: 64 bytes of data, then
// zeros), most with the right header, some with a wrong one, one in ten
// not in the database. DIR/one.nes is a small image that matches.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/sha1.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t RandomState = 4242;
uint32_t NextRandom() {
  RandomState = RandomState * 1103515245u + 12345u;
  return RandomState >> 8;
}

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

std::string Hex(const uint8_t* bytes, size_t count) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += Digits[bytes[i] >> 4];
    text += Digits[bytes[i] & 15];
  }
  return text;
}

struct Rom {
  long Prg = 0;
  long Chr = 0;
  std::string Crc, Sha;
};

// The checksums of a ROM that is `head` followed by zeros up to `size`.
void Checksum(const Bytes& head, long size, Rom& rom) {
  static const Bytes zeros(65536, 0);
  uLong crc = crc32(0, head.data(), static_cast<uInt>(head.size()));
  cartola::Sha1 sha;
  cartola::Sha1Update(sha, head.data(), head.size());
  for (long left = size - static_cast<long>(head.size()); left > 0; left -= 65536) {
    const size_t part = left < 65536 ? static_cast<size_t>(left) : 65536;
    crc = crc32(crc, zeros.data(), static_cast<uInt>(part));
    cartola::Sha1Update(sha, zeros.data(), part);
  }
  const uint8_t crcBytes[4] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                               static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
  rom.Crc = Hex(crcBytes, 4);
  const cartola::Sha1Digest digest = cartola::Sha1Finish(sha);
  rom.Sha = Hex(digest.data(), digest.size());
}

std::string RandomHex(size_t bytes) {
  Bytes random(bytes);
  for (uint8_t& byte : random) byte = static_cast<uint8_t>(NextRandom());
  return Hex(random.data(), random.size());
}

std::string Entry(int index, const Rom& rom, int mapper, bool vertical) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "\t<game>\n"
                "\t\t<!-- Licensed\\Benchmark Game %05d (World) (Rev %d).nes -->\n"
                "\t\t<prgrom size=\"%ld\" crc32=\"%s\" sha1=\"%s\" sum16=\"%04X\"/>\n"
                "\t\t<chrrom size=\"%ld\" crc32=\"%s\" sha1=\"%s\" sum16=\"%04X\"/>\n"
                "\t\t<rom size=\"%ld\" crc32=\"%s\" sha1=\"%s\"/>\n"
                "\t\t<prgnvram size=\"8192\"/>\n"
                "\t\t<pcb mapper=\"%d\" submapper=\"0\" mirroring=\"%s\" battery=\"1\"/>\n"
                "\t\t<console type=\"0\" region=\"0\"/>\n"
                "\t\t<expansion type=\"1\"/>\n"
                "\t</game>\n",
                index, index % 3, rom.Prg, RandomHex(4).c_str(), RandomHex(20).c_str(), NextRandom() & 0xFFFF, rom.Chr,
                RandomHex(4).c_str(), RandomHex(20).c_str(), NextRandom() & 0xFFFF, rom.Prg + rom.Chr, rom.Crc.c_str(),
                rom.Sha.c_str(), mapper, vertical ? "V" : "H");
  return text;
}

void WriteImage(const std::string& path, const Bytes& header, const Bytes& head, long romSize) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Fail(path);
  Bytes start = header;
  start.insert(start.end(), head.begin(), head.end());
  if (pwrite(fd, start.data(), start.size(), 0) != static_cast<ssize_t>(start.size())) Fail(path);
  if (ftruncate(fd, 16 + romSize) != 0) Fail(path);
  close(fd);
}

// 24 KB to 512 KB of ROM: PRG 16 to 256 KB, CHR 8 to 256 KB.
Rom PickSizes() {
  static const long Prg[] = {16, 32, 64, 128, 256};
  static const long Chr[] = {8, 8, 16, 32, 64, 128, 256};
  Rom rom;
  rom.Prg = Prg[NextRandom() % 5] * 1024;
  rom.Chr = Chr[NextRandom() % 7] * 1024;
  return rom;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_database DIR ENTRIES IMAGES\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int entries = std::atoi(argv[2]);
  const int images = std::atoi(argv[3]);
  mkdir(dir.c_str(), 0755);
  mkdir((dir + "/images").c_str(), 0755);
  FILE* database = std::fopen((dir + "/nes20db.xml").c_str(), "w");
  if (!database) Fail(dir + "/nes20db.xml");
  std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nes20db date=\"2026-12-25\">\n", database);
  for (int i = 0; i < entries; ++i) {
    Rom rom = PickSizes();
    const int mapper = static_cast<int>(NextRandom() % 256);
    const bool vertical = NextRandom() % 2;
    const bool imaged = i < images || i == entries - 1;
    Bytes head(64);
    for (uint8_t& byte : head) byte = static_cast<uint8_t>(NextRandom());
    if (imaged) {
      if (i == entries - 1) rom = {16384, 8192, "", ""};
      Checksum(head, rom.Prg + rom.Chr, rom);
    } else {
      rom.Crc = RandomHex(4);
      rom.Sha = RandomHex(20);
    }
    // One image in ten is not in the database.
    if (!imaged || i % 10 != 9 || i == entries - 1) std::fputs(Entry(i, rom, mapper, vertical).c_str(), database);
    if (!imaged) continue;
    // Most headers are right (NES 2.0); one in four says the wrong mirroring.
    Bytes header = {0x4E,
                    0x45,
                    0x53,
                    0x1A,
                    static_cast<uint8_t>(rom.Prg / 16384),
                    static_cast<uint8_t>(rom.Chr / 8192),
                    static_cast<uint8_t>((mapper & 0x0F) << 4 | 0x02 | (vertical ? 1 : 0)),
                    static_cast<uint8_t>((mapper & 0xF0) | 0x08),
                    0,
                    0,
                    0x70,
                    0,
                    0,
                    0,
                    0,
                    1};
    if (i % 4 == 1) header[6] ^= 0x01;
    char name[64];
    std::snprintf(name, sizeof name, "/images/%05d.nes", i);
    WriteImage(i == entries - 1 ? dir + "/one.nes" : dir + name, header, head, rom.Prg + rom.Chr);
  }
  std::fputs("</nes20db>\n", database);
  std::fclose(database);
  return 0;
}
