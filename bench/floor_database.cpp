// The floor of loading the NES 2.0 database: pugixml alone parses the file,
// read whole into memory in one read, with the options the program uses, and nothing
// else is done with it.
//
//   floor_database FILE
#include <pugixml.hpp>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* file = std::fopen(argv[1], "rb");
  if (!file) return 1;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  std::unique_ptr<char[]> text(new char[size > 0 ? size : 1]);
  const size_t got = std::fread(text.get(), 1, static_cast<size_t>(size), file);
  std::fclose(file);
  pugi::xml_document document;
  const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_doctype;
  const pugi::xml_parse_result result = document.load_buffer_inplace(text.get(), got, options, pugi::encoding_utf8);
  std::printf("%s\n", result ? "parsed" : result.description());
  return result ? 0 : 1;
}
