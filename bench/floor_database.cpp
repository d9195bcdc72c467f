// The floor of loading the NES 2.0 database: pugixml alone parses the file,
// read whole into memory, with the options the program uses, and nothing
// else is done with it.
//
//   floor_database FILE
#include <pugixml.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* file = std::fopen(argv[1], "rb");
  if (!file) return 1;
  std::string text;
  char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
  std::fclose(file);
  pugi::xml_document document;
  const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_doctype;
  const pugi::xml_parse_result result = document.load_buffer_inplace(&text[0], text.size(), options, pugi::encoding_utf8);
  std::printf("%s\n", result ? "parsed" : result.description());
  return result ? 0 : 1;
}
