/*
 * Finds where markup and whole elements end in a buffer that may stop at any byte. MarkupAt
 * classifies the piece at one '<', and ElementEnd calls it again and again while counting depth.
 * Nothing is remembered between calls, so after NeedMore the caller scans again from the same
 * start with more bytes.
 */
#include "database/database_split.h"

#include <cstring>

namespace cartola {

namespace {

bool StartsWith(const char* text, size_t size, size_t at, const char* prefix) {
  const size_t length = std::strlen(prefix);
  return size - at >= length && std::memcmp(text + at, prefix, length) == 0;
}

// Could the bytes from `at` still become `prefix` once more arrive?
bool MayBecome(const char* text, size_t size, size_t at, const char* prefix) {
  const size_t length = std::strlen(prefix);
  return size - at < length && std::memcmp(text + at, prefix, size - at) == 0;
}

// One past the end of `terminator` at or after `from`; 0 when not there.
size_t EndOf(const char* text, size_t size, size_t from, const char* terminator) {
  const size_t length = std::strlen(terminator);
  // memchr jumps to the next possible first byte, and a failed match moves on by one byte only: in
  // "--->" the try at 0 fails and the one at 1 finds "-->", giving 4.
  for (size_t at = from; at + length <= size; ++at) {
    const void* found = std::memchr(text + at, terminator[0], size - at);
    if (!found) return 0;
    at = static_cast<size_t>(static_cast<const char*>(found) - text);
    if (at + length <= size && std::memcmp(text + at, terminator, length) == 0) return at + length;
  }
  return 0;
}

// One past the '>' that closes a tag or declaration begun at `at`, quoted
// values skipped whole; 0 when it does not close within the bytes there are.
size_t TagEnd(const char* text, size_t size, size_t at) {
  for (size_t i = at + 1; i < size; ++i) {
    const char ch = text[i];
    if (ch == '>') return i + 1;
    if (ch != '"' && ch != '\'') continue;
    const void* closing = std::memchr(text + i + 1, ch, size - i - 1);
    if (!closing) return 0;
    // Continues after the closing quote, so the '>' inside `<a b="x>y">` does not end the tag.
    i = static_cast<size_t>(static_cast<const char*>(closing) - text);
  }
  return 0;
}

bool EndsName(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '/' || ch == '>'; }

void SetName(const char* text, size_t from, size_t end, Markup& markup) {
  size_t stop = from;
  while (stop < end && !EndsName(text[stop])) ++stop;
  markup.NameAt = from;
  markup.NameLength = stop - from;
}

}  // namespace

// NameAt counts from `text`, so pass the same start of buffer that MarkupAt was given.
bool MarkupNamed(const char* text, const Markup& markup, const char* name) {
  return std::strlen(name) == markup.NameLength && std::memcmp(text + markup.NameAt, name, markup.NameLength) == 0;
}

Scan MarkupAt(const char* text, size_t size, size_t at, Markup& markup) {
  markup = Markup{};
  struct Delimited {
    const char* Start;
    const char* End;
    MarkupKind Kind;
  };
  static const Delimited Kinds[] = {{"<!--", "-->", MarkupKind::Comment},
                                    {"<![CDATA[", "]]>", MarkupKind::Cdata},
                                    {"<?", "?>", MarkupKind::Instruction}};
  for (const Delimited& kind : Kinds) {
    // These kinds are tested before TagEnd because their content may hold '>' or a lone quote. A
    // buffer ending in "<!-" could still turn into a comment, so it must wait rather than pass for
    // a declaration.
    if (MayBecome(text, size, at, kind.Start)) return Scan::NeedMore;
    if (!StartsWith(text, size, at, kind.Start)) continue;
    markup.Kind = kind.Kind;
    // The search begins after the opening characters, so the dashes of "<!--" cannot serve as part
    // of the closing "-->".
    markup.End = EndOf(text, size, at + std::strlen(kind.Start), kind.End);
    return markup.End ? Scan::Found : Scan::NeedMore;
  }
  markup.End = TagEnd(text, size, at);
  if (!markup.End) return Scan::NeedMore;
  if (StartsWith(text, size, at, "<!")) {
    markup.Kind = MarkupKind::Declaration;
    SetName(text, at + 2, markup.End, markup);
  } else if (StartsWith(text, size, at, "</")) {
    markup.Kind = MarkupKind::EndTag;
    SetName(text, at + 2, markup.End, markup);
  } else {
    // A tag is at least two bytes long, so End - 2 never falls before `at`.
    markup.Kind = text[markup.End - 2] == '/' ? MarkupKind::EmptyTag : MarkupKind::StartTag;
    SetName(text, at + 1, markup.End, markup);
  }
  return Scan::Found;
}

// Counts depth without comparing names. In `<game><a/><b></b></game>` the depth goes 1, 1, 2, 1, 0
// and the element ends there; an empty tag at depth 0 is a whole element by itself. `end` is
// written only when Found is returned.
Scan ElementEnd(const char* text, size_t size, size_t at, size_t& end) {
  size_t depth = 0;
  for (size_t position = at;;) {
    const void* found = std::memchr(text + position, '<', size - position);
    if (!found) return Scan::NeedMore;
    position = static_cast<size_t>(static_cast<const char*>(found) - text);
    Markup markup;
    if (MarkupAt(text, size, position, markup) == Scan::NeedMore) return Scan::NeedMore;
    position = markup.End;
    if (markup.Kind == MarkupKind::StartTag) {
      ++depth;
    } else if (markup.Kind == MarkupKind::EndTag || (markup.Kind == MarkupKind::EmptyTag && depth == 0)) {
      if (depth > 0 && markup.Kind == MarkupKind::EndTag) --depth;
      if (depth == 0) {
        end = position;
        return Scan::Found;
      }
    }
  }
}

}  // namespace cartola
