// Makes the benchmark's own data; no real cartridge image is ever used.
//
//   make_data list DIR COUNT   a directory of exactly COUNT files: iNES and
//                              FFE images, Pasofami sets, non-images, and a
//                              few images that cannot be opened for writing
//   make_data images DIR       1 KB, 2 MB, 4 MB and 64 MB images, each as
//                              iNES, FFE and Pasofami set, and their header files
//   make_data folders DIR FOLDERS FILES
//                              FOLDERS folders of FILES small iNES images each
//                              (24 KB of ROM, sparse), for the deep walk
//
// ROM data in the list directory is left sparse (only headers and titles are
// written), so 10,000 files of realistic sizes take little disk space. The
// images for the copy tools hold real pseudo-random bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t RandomState = 12345;

uint32_t NextRandom() {
  RandomState = RandomState * 1103515245u + 12345u;
  return RandomState >> 8;
}

int Pick(int n) { return static_cast<int>(NextRandom() % static_cast<uint32_t>(n)); }

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

// Writes `head` at offset 0, `tail` at the end, and gives the file `size`
// bytes; everything between stays a hole.
void WriteSparse(const std::string& path, const Bytes& head, const Bytes& tail, long size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Fail(path);
  if (!head.empty() && pwrite(fd, head.data(), head.size(), 0) != (ssize_t)head.size()) Fail(path);
  if (ftruncate(fd, size) != 0) Fail(path);
  if (!tail.empty() && pwrite(fd, tail.data(), tail.size(), size - (long)tail.size()) != (ssize_t)tail.size())
    Fail(path);
  close(fd);
}

void WriteWhole(const std::string& path, const Bytes& bytes) { WriteSparse(path, bytes, {}, (long)bytes.size()); }

Bytes RandomBytes(size_t n) {
  Bytes bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(NextRandom());
  return bytes;
}

Bytes TitleBlock(const std::string& title) {
  Bytes block(128, 0);
  std::memcpy(block.data(), title.data(), std::min<size_t>(title.size(), 128));
  return block;
}

const int KnownMappers[] = {0, 1, 2, 3, 4, 7, 9, 11, 15, 19, 23, 34, 66, 71};

Bytes InesHeader(int prg, int chr, int mapper, bool vertical, bool battery, bool trainer) {
  Bytes h = {'N', 'E', 'S', 0x1A, (uint8_t)prg, (uint8_t)chr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  h[6] = (uint8_t)(((mapper & 0x0F) << 4) | (vertical ? 1 : 0) | (battery ? 2 : 0) | (trainer ? 4 : 0));
  h[7] = (uint8_t)(mapper & 0xF0);
  return h;
}

Bytes FfeHeader(const std::string& title) {
  Bytes h(512, 0);
  h[0] = 0x80;
  h[1] = 0xFF;
  h[8] = 0xAA;
  h[9] = 0xBB;
  if (!title.empty()) {
    Bytes block = TitleBlock(title);
    std::copy(block.begin(), block.end(), h.begin() + 384);
  }
  return h;
}

Bytes PrmText(bool vertical, bool battery, bool chr) {
  std::string line1 = std::string(vertical ? "V" : "H") + std::string(13, ' ') + (battery ? "E" : " ") + "   " +
                      (chr ? "C" : "M") + std::string(9, ' ') + "X022A";
  std::string text = line1 + "\r\n1234567890123456789012345678901234\r\n\x1A";
  return Bytes(text.begin(), text.end());
}

// Names in three styles: DOS upper case, lower case, and long mixed case.
std::string NameOf(int index, const char* stem, const char* ext) {
  char buffer[128];
  std::string upperExt = ext, lowerExt = ext;
  for (char& c : upperExt) c = (char)std::toupper((unsigned char)c);
  switch (index % 3) {
    case 0:
      std::snprintf(buffer, sizeof buffer, "%.4s%04d.%s", stem, index, upperExt.c_str());
      for (char* p = buffer; *p; ++p) *p = (char)std::toupper((unsigned char)*p);
      break;
    case 1: std::snprintf(buffer, sizeof buffer, "%.4s%04d.%s", stem, index, lowerExt.c_str()); break;
    default: std::snprintf(buffer, sizeof buffer, "%s Adventure %04d (World).%s", stem, index, lowerExt.c_str()); break;
  }
  return buffer;
}

std::string GameTitle(int index) {
  static const char* words[] = {"Super", "Mega",   "Star",  "Dragon", "Quest", "Force",
                                "Ninja", "Castle", "Racer", "Island", "Hero",  "Power"};
  std::string title = std::string(words[Pick(12)]) + " " + words[Pick(12)] + " " + std::to_string(index);
  if (Pick(4) == 0) title += " - The Long Subtitle Edition";
  return title;
}

int MakeInes(const std::string& dir, int index, bool readOnly) {
  int prg = 1 + Pick(16), chr = Pick(4) == 0 ? 0 : 1 + Pick(16);
  bool trainer = Pick(10) == 0, titled = Pick(5) < 3;
  Bytes head = InesHeader(prg, chr, KnownMappers[Pick(14)], Pick(2), Pick(3) == 0, trainer);
  long size = 16 + (trainer ? 512 : 0) + prg * 16384L + chr * 8192L + (titled ? 128 : 0);
  std::string path = dir + "/" + NameOf(index, readOnly ? "Lock" : "Game", "nes");
  WriteSparse(path, head, titled ? TitleBlock(GameTitle(index)) : Bytes{}, size);
  if (readOnly) chmod(path.c_str(), index % 2 ? 0444 : 0000);
  return 1;
}

int MakeFfe(const std::string& dir, int index) {
  int pages = 2 + Pick(30);
  bool trainer = Pick(10) == 0;
  Bytes head = FfeHeader(Pick(2) ? GameTitle(index) : "");
  long size = 512 + (trainer ? 512 : 0) + pages * 8192L;
  WriteSparse(dir + "/" + NameOf(index, "Ffe", "ffe"), head, {}, size);
  return 1;
}

// A set of up to four files; returns how many it made. The set shares the
// case of its names, as a set copied from a DOS disk does.
int MakeSet(const std::string& dir, int index, int room) {
  bool upper = index % 2 == 0;
  char base[32];
  std::snprintf(base, sizeof base, upper ? "SET%05d" : "set%05d", index);
  auto name = [&](const char* ext) {
    std::string e = ext;
    if (upper)
      for (char& c : e) c = (char)std::toupper((unsigned char)c);
    return dir + "/" + base + "." + e;
  };
  bool chr = room >= 3 && Pick(5) != 0, nam = room >= 3 + chr && Pick(4) != 0;
  bool trainer = Pick(10) == 0;
  WriteWhole(name("prm"), PrmText(Pick(2), Pick(3) == 0, chr));
  WriteSparse(name("prg"), {}, {}, (1 + Pick(16)) * 16384L + (trainer ? 512 : 0));
  if (chr) WriteSparse(name("chr"), {}, {}, (1 + Pick(16)) * 8192L);
  if (nam) {
    std::string t = GameTitle(index);
    Bytes title(t.begin(), t.end());
    title.push_back('\r');
    title.push_back('\n');
    WriteWhole(name("nam"), title);
  }
  return 2 + chr + nam;
}

int MakeNonImage(const std::string& dir, int index) {
  char name[64];
  switch (index % 5) {
    case 0: {  // a text file
      std::snprintf(name, sizeof name, "notes%04d.txt", index);
      std::string text = "Notes on the collection, part " + std::to_string(index) + ".\r\n";
      WriteWhole(dir + "/" + name, Bytes(text.begin(), text.end()));
      break;
    }
    case 1:  // shorter than a header
      std::snprintf(name, sizeof name, "SHORT%04d.NES", index);
      WriteWhole(dir + "/" + name, Bytes{'N', 'E', 'S', 0x1A, 1, 1});
      break;
    case 2:  // no extension: looked up with ".nes" appended
      std::snprintf(name, sizeof name, "DATA%04d", index);
      WriteWhole(dir + "/" + name, Bytes(1024, 0x55));
      break;
    case 3:  // a parameter file without its program file
      std::snprintf(name, sizeof name, "lone%04d.prm", index);
      WriteWhole(dir + "/" + name, PrmText(false, false, false));
      break;
    default:
      std::snprintf(name, sizeof name, "junk%04d.bin", index);
      WriteSparse(dir + "/" + name, Bytes(16, 0x20), {}, 4096);
      break;
  }
  return 1;
}

void MakeList(const std::string& dir, int count) {
  mkdir(dir.c_str(), 0755);
  int made = 0, index = 0;
  while (made < count) {
    int room = count - made, roll = Pick(100);
    ++index;
    if (roll < 1)
      made += MakeInes(dir, index, true);
    else if (roll < 51)
      made += MakeInes(dir, index, false);
    else if (roll < 66)
      made += MakeFfe(dir, index);
    else if (roll < 71 && room >= 2)
      made += MakeSet(dir, index, room);
    else
      made += MakeNonImage(dir, index);
  }
}

// One image in its three layouts: PREFIX.nes (with a title behind its
// data), PREFIXffe.ffe, the set PREFIXset.prm/.prg/.chr/.nam, and PREFIX.hdr.
void MakeImage(const std::string& dir, const std::string& prefix, const Bytes& inesHeader, size_t prgBytes,
               size_t chrBytes) {
  Bytes title = TitleBlock("Benchmark Image");
  Bytes rom = RandomBytes(prgBytes + chrBytes);
  Bytes ines = inesHeader;
  ines.insert(ines.end(), rom.begin(), rom.end());
  ines.insert(ines.end(), title.begin(), title.end());
  WriteWhole(dir + "/" + prefix + ".nes", ines);
  WriteWhole(dir + "/" + prefix + ".hdr", inesHeader);

  Bytes ffe = FfeHeader("Benchmark Image");
  ffe.insert(ffe.end(), rom.begin(), rom.end());
  WriteWhole(dir + "/" + prefix + "ffe.ffe", ffe);

  WriteWhole(dir + "/" + prefix + "set.prm", PrmText(true, true, chrBytes > 0));
  WriteWhole(dir + "/" + prefix + "set.prg", Bytes(rom.begin(), rom.begin() + prgBytes));
  if (chrBytes > 0) WriteWhole(dir + "/" + prefix + "set.chr", Bytes(rom.begin() + prgBytes, rom.end()));
  WriteWhole(dir + "/" + prefix + "set.nam", title);
}

// An NES 2.0 header: byte 9 holds the high nibbles of the two page counts,
// 0Fh there the exponent form (2^E * (2M+1) bytes, E and M in bytes 4 and 5).
Bytes Nes2Header(uint8_t prg, uint8_t chr, uint8_t high) {
  Bytes h = InesHeader(0, 0, 4, true, true, false);
  h[4] = prg;
  h[5] = chr;
  h[7] |= 0x08;
  h[9] = high;
  return h;
}

void MakeImages(const std::string& dir) {
  mkdir(dir.c_str(), 0755);
  // 1 KB: 768 bytes of PRG (2^8 * 3) and 112 of CHR (2^4 * 7), then the title.
  MakeImage(dir, "small", Nes2Header(0x21, 0x13, 0xFF), 768, 112);
  // The smallest set the join takes: one whole PRG page, no CHR file.
  WriteWhole(dir + "/smallset.prg", RandomBytes(16384));
  unlink((dir + "/smallset.chr").c_str());
  // 2 MB: 96 PRG pages (1.5 MB) and 64 CHR pages (512 KB).
  MakeImage(dir, "mid", InesHeader(96, 64, 4, true, true, false), 96 * 16384, 64 * 8192);
  // 4 MB: 192 PRG pages (3 MB) and 128 CHR pages (1 MB).
  MakeImage(dir, "big", InesHeader(192, 128, 4, true, true, false), 192 * 16384, 128 * 8192);
  // 64 MB: 3072 PRG pages (48 MB) and 2048 CHR pages (16 MB), counts above
  // 255 in the NES 2.0 form (high nibbles 0Ch and 8h in byte 9).
  MakeImage(dir, "huge", Nes2Header(0x00, 0x00, 0x8C), 3072 * 16384, 2048 * 8192);
}

void MakeFolders(const std::string& dir, int folders, int files) {
  mkdir(dir.c_str(), 0755);
  for (int f = 0; f < folders; ++f) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "/f%04d", f);
    mkdir((dir + folder).c_str(), 0755);
    for (int i = 0; i < files; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/%04d.nes", i);
      WriteSparse(dir + folder + name, InesHeader(1, 1, i % 5, i % 2, false, false), {}, 16 + 16384 + 8192);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "list" && argc == 4) {
    MakeList(argv[2], std::atoi(argv[3]));
  } else if (mode == "images" && argc == 3) {
    MakeImages(argv[2]);
  } else if (mode == "folders" && argc == 5) {
    MakeFolders(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  } else {
    std::fprintf(stderr,
                 "usage: make_data list DIR COUNT | make_data images DIR | make_data folders DIR FOLDERS FILES\n");
    return 2;
  }
  return 0;
}
