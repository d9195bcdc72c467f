// The floor of the list walk: only the work that any program making the
// detailed 8-bit list of the current directory cannot avoid. It reads the
// directory and sorts the names; for each entry it opens the file, reads its
// first 16 bytes, takes its size, reads a title where the layout keeps one,
// closes it, and formats the row. A Pasofami set also needs the sizes of its
// program and character files and its title file. No screen, no checks
// beyond these. The rows are the list's own text: UTF-8, the Filename column
// as wide as the widest listed name, so they are held until the walk ends;
// the text conversions are the program's own (cp437.cpp, utf8.cpp).
//
//   floor_list LISTFILE
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace {

struct Row {
  std::string Title;
  long PrgKb = 0, ChrKb = 0;
  int Mapper = -1;     // -1: n/a
  int Mirroring = -1;  // -1: n/a, 0 Hor, 1 Vrt
  int Battery = -1;    // -1: n/a
  bool Trainer = false;
};

const char Sep = '\xB3';

// CP437 bytes (rules, separators, titles) as UTF-8.
std::string Utf8(const std::string& cp437) {
  std::string out;
  for (char ch : cp437) cartola::AppendCp437AsUtf8(out, static_cast<uint8_t>(ch));
  return out;
}

std::vector<std::string> SortedNames() {
  std::vector<std::string> names;
  DIR* dir = opendir(".");
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    if (e->d_type != DT_REG) {
      struct stat st;
      if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
      if (stat(e->d_name, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    }
    names.emplace_back(e->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string TitleFromBlock(const uint8_t* block, size_t n) {
  std::string title;
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = block[i];
    if (b == 0x0D || b == 0x0A || b == 0x1A) break;
    title.push_back(static_cast<char>(b));
  }
  return title;
}

long SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

bool DescribeSet(const std::string& setName, bool upper, const uint8_t* head, Row& row) {
  long prg = SizeOf(setName + (upper ? ".PRG" : ".prg"));
  if (prg < 0) return false;
  row = Row();
  row.Mapper = -1;
  row.Mirroring = head[0] == 'V' ? 1 : 0;
  const void* lineEnd = std::memchr(head, '\r', 15);
  if (!lineEnd) lineEnd = std::memchr(head, '\n', 15);
  row.Battery = !lineEnd && head[14] == 'E';
  long pages = prg / 16384;
  row.Trainer = prg == pages * 16384 + 512;
  if (prg != 0 && pages == 0) pages = 1;
  row.PrgKb = pages * 16;
  long chr = SizeOf(setName + (upper ? ".CHR" : ".chr"));
  long chrPages = chr > 0 ? std::max(1L, chr / 8192) : 0;
  row.ChrKb = chrPages * 8;
  int fd = open((setName + (upper ? ".NAM" : ".nam")).c_str(), O_RDONLY);
  if (fd >= 0) {
    uint8_t block[128] = {};
    ssize_t got = read(fd, block, sizeof block);
    (void)got;
    row.Title = TitleFromBlock(block, sizeof block);
    close(fd);
  }
  return true;
}

bool Describe(const std::string& name, Row& row) {
  size_t dot = name.rfind('.');
  std::string path = dot == std::string::npos ? name + ".nes" : name;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat st;
  uint8_t head[16];
  // Images are only read: one without write permission is listed too.
  bool ok = fstat(fd, &st) == 0 && st.st_size <= 0x7FFFFFFF && pread(fd, head, 16, 0) == 16;
  bool image = false;
  long size = ok ? (long)st.st_size : 0;
  uint8_t block[128];
  if (ok && std::memcmp(head, "NES\x1A", 4) == 0) {
    image = true;
    row.PrgKb = head[4] * 16L;
    row.ChrKb = head[5] * 8L;
    row.Mirroring = head[6] & 1;
    row.Battery = (head[6] >> 1) & 1;
    row.Trainer = (head[6] >> 2) & 1;
    row.Mapper = (head[7] & 0xF0) | (head[6] >> 4);
    long data = size - 16 - (row.Trainer ? 512 : 0);
    if (data % 8192 != 0 && size >= 128 && pread(fd, block, 128, size - 128) == 128)
      row.Title = TitleFromBlock(block, 128);
  }
  if (ok && head[8] == 0xAA && head[9] == 0xBB) {
    image = true;
    row = Row();
    row.Trainer = (size - 512) % 8192 != 0;
    row.PrgKb = size / 16384 * 16;
    if (pread(fd, block, 128, 384) == 128 && std::any_of(block, block + 128, [](uint8_t b) { return b != 0; }))
      row.Title = TitleFromBlock(block, 128);
  }
  close(fd);
  if (!ok) return false;
  if (dot != std::string::npos && name.size() - dot == 4) {
    std::string ext = name.substr(dot);
    std::string lower = ext;
    for (char& c : lower) c = (char)std::tolower((unsigned char)c);
    if (lower == ".prm" && DescribeSet(name.substr(0, dot), ext == ".PRM", head, row)) return true;
  }
  return image;
}

void AppendPadded(std::string& out, const std::string& text, size_t width, bool right) {
  if (right && text.size() < width) out.append(width - text.size(), ' ');
  out += text;
  if (!right && text.size() < width) out.append(width - text.size(), ' ');
}

void AppendSize(std::string& out, long kb) {
  bool mb = kb > 1024;
  AppendPadded(out, std::to_string(mb ? kb / 1024 : kb), 3, true);
  out += mb ? "mb " : "kb ";
}

std::string RowText(const std::string& name, size_t nameColumns, const Row& row) {
  std::string out = " " + cartola::PrintableUtf8(name);
  const int columns = cartola::TextColumns(cartola::PrintableUtf8(name));
  if (columns < (int)nameColumns + 1) out.append(nameColumns + 1 - columns, ' ');
  std::string rest;
  rest += Sep;
  rest += ' ';
  AppendPadded(rest, row.Title.substr(0, 22), 22, true);
  rest += ' ';
  rest += Sep;
  rest += ' ';
  AppendSize(rest, row.PrgKb);
  rest += Sep;
  rest += ' ';
  AppendSize(rest, row.ChrKb);
  rest += Sep;
  rest += ' ';
  if (row.Mapper < 0) {
    rest += "n/a ";
  } else {
    std::string number = std::to_string(row.Mapper);
    if (number.size() < 2) rest += ' ';
    rest += '#' + number + ' ';
  }
  rest += Sep;
  rest += ' ';
  rest += row.Mirroring < 0 ? "n/a " : row.Mirroring ? "Vrt " : "Hor ";
  rest += Sep;
  rest += ' ';
  rest += row.Battery < 0 ? "n/a " : row.Battery ? "Yes " : " No ";
  rest += Sep;
  rest += ' ';
  rest += row.Trainer ? "Yes " : " No ";
  return out + Utf8(rest) + "\r\n";
}

std::string Rule(char junction, size_t nameColumns) {
  static const int widths[] = {24, 7, 7, 5, 5, 5, 5};
  std::string rule(nameColumns + 2, '\xC4');
  for (int width : widths) {
    rule += junction;
    rule.append(width, '\xC4');
  }
  return Utf8(rule) + "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: floor_list LISTFILE\n");
    return 2;
  }
  std::vector<std::pair<std::string, Row>> rows;
  size_t nameColumns = 12;
  for (const std::string& name : SortedNames()) {
    Row row;
    if (!Describe(name, row)) continue;
    nameColumns = std::max(nameColumns, (size_t)cartola::TextColumns(cartola::PrintableUtf8(name)));
    rows.emplace_back(name, row);
  }
  std::string out = Rule('\xC2', nameColumns);
  std::string header = " Filename";
  header.append(nameColumns + 2 - header.size(), ' ');
  out += header +
         Utf8(
             "\xB3 Title                  \xB3 PRG   \xB3 CHR   \xB3 Bnk \xB3 Mir "
             "\xB3 Bat \xB3 Trn ") +
         "\r\n";
  out += Rule('\xC5', nameColumns);
  for (const auto& [name, row] : rows) out += RowText(name, nameColumns, row);
  const size_t count = rows.size();
  out += Rule('\xC1', nameColumns);
  out += "\r\nThis list was created using `Cartola v3.40'\r\n";
  out += std::string(45, ' ') + "(address)\r\n";
  int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, out.data(), out.size()) != (ssize_t)out.size()) {
    std::perror(argv[1]);
    return 1;
  }
  close(fd);
  std::printf("%zu images\n", count);
  return 0;
}
