// The top level of the NES 2.0 database's text, found without building a
// document: where each piece of markup ends, and where each element inside
// <nes20db> ends, so that the reader can hand one <game> at a time to the
// XML parser and hold little more than one entry's text.
#pragma once

#include <cstddef>

namespace cartola {

enum class Scan { Found, NeedMore };

enum class MarkupKind { Comment, Cdata, Instruction, Declaration, StartTag, EmptyTag, EndTag };

struct Markup {
  MarkupKind Kind = MarkupKind::StartTag;
  size_t End = 0;     // one past its last byte
  size_t NameAt = 0;  // a tag's or declaration's name
  size_t NameLength = 0;
};

// Whether the markup's name at `text` is `name`.
bool MarkupNamed(const char* text, const Markup& markup, const char* name);

// The markup that begins with the '<' at `at` of the `size` bytes at `text`:
// a comment, CDATA section, processing instruction, declaration (<!...>) or
// tag (quotes in a tag are skipped whole). NeedMore when it does not end
// within the bytes there are.
Scan MarkupAt(const char* text, size_t size, size_t at, Markup& markup);

// The end of the element whose start tag begins at `at`, its own elements,
// comments and CDATA sections inside it skipped whole.
Scan ElementEnd(const char* text, size_t size, size_t at, size_t& end);

}  // namespace cartola
