// Decoding of terminal key bytes into PC key codes.
#include "platform/key_decoder.h"

#include <cstdint>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace cartola {

namespace {

constexpr char Esc = 0x1B;

// A control sequence with more parameter bytes than this is no key any
// terminal sends; it is consumed whole and ignored.
constexpr size_t MaxSequenceParameters = 32;
// What is kept of such a sequence while it is still arriving: its start with
// a private-form marker, so that it still ends as no key.
const char* const OverlongSequenceStub = "\x1b[>";

std::string Extended(uint8_t scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

// Keys named by the final letter of CSI or SS3 sequences.
std::string LetterKey(char final) {
  switch (final) {
    case 'A': return Extended(ScanUp);
    case 'B': return Extended(ScanDown);
    case 'C': return Extended(ScanRight);
    case 'D': return Extended(ScanLeft);
    case 'H': return Extended(ScanHome);
    case 'F': return Extended(ScanEnd);
    default: return "";
  }
}

std::string FunctionKey(char final) {
  switch (final) {
    case 'P': return Extended(0x3B);
    case 'Q': return Extended(0x3C);
    case 'R': return Extended(0x3D);
    case 'S': return Extended(0x3E);
    default: return "";
  }
}

// Keys of the form CSI number ~.
std::string TildeKey(int number) {
  switch (number) {
    case 1:
    case 7: return Extended(ScanHome);
    case 2: return Extended(ScanInsert);
    case 3: return Extended(ScanDelete);
    case 4:
    case 8: return Extended(ScanEnd);
    case 5: return Extended(ScanPageUp);
    case 6: return Extended(ScanPageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return Extended(static_cast<uint8_t>(0x3B + number - 11));  // F1-F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return Extended(static_cast<uint8_t>(0x40 + number - 17));  // F6-F10
    case 23: return Extended(0x85);                                      // F11
    case 24: return Extended(0x86);                                      // F12
    default: return "";
  }
}

int LeadingNumber(const std::string& params) {
  size_t pos = 0;
  int number = 0;
  ReadDecimal(params, pos, number);
  return number;
}

// A complete CSI sequence: its key, a paste bracket, or nothing.
std::string CsiKey(KeyDecoder& decoder, const std::string& params, char final) {
  const bool privateForm = !params.empty() && (params[0] < '0' || params[0] > '9') && params[0] != ';';
  if (privateForm) return "";
  if (final == '~') {
    const int number = LeadingNumber(params);
    if (number == 200) decoder.InPaste = true;
    if (number == 201) decoder.InPaste = false;
    return decoder.InPaste || number == 201 ? "" : TildeKey(number);
  }
  if (decoder.InPaste) return "";
  if (final == 'Z') return Extended(ScanShiftTab);
  return LetterKey(final);
}

int Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A UTF-8 character at `pos`: bytes used (0: incomplete); its CP437 byte, if
// any, appended to `out`.
size_t DecodeUtf8(const std::string& s, size_t pos, std::string& out) {
  const int length = Utf8Length(static_cast<uint8_t>(s[pos]));
  if (length == 0) return 1;  // a stray byte: dropped
  char32_t codePoint = static_cast<uint8_t>(s[pos]) & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (pos + i >= s.size()) return 0;
    const uint8_t next = static_cast<uint8_t>(s[pos + i]);
    if ((next & 0xC0) != 0x80) return i;  // broken: drop what came so far
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  const int ch = UnicodeToCp437(codePoint);
  if (ch >= 0) out += static_cast<char>(ch);
  return length;
}

// An escape sequence at `pos`: bytes used (0: incomplete).
size_t DecodeEscape(KeyDecoder& decoder, const std::string& s, size_t pos, std::string& out) {
  if (pos + 1 >= s.size()) return 0;
  const char kind = s[pos + 1];
  if (kind == '[') {
    size_t i = pos + 2;
    while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x3F) ++i;
    if (i >= s.size()) return 0;
    if (s[i] < 0x40 || s[i] > 0x7E) return i - pos;  // cut short: swallow the start
    if (i - pos - 2 > MaxSequenceParameters) return i - pos + 1;
    out += CsiKey(decoder, s.substr(pos + 2, i - pos - 2), s[i]);
    return i - pos + 1;
  }
  if (kind == 'O') {
    if (pos + 2 >= s.size()) return 0;
    if (!decoder.InPaste) {
      const char final = s[pos + 2];
      out += final == 'M' ? std::string("\r") : LetterKey(final) + FunctionKey(final);
    }
    return 3;
  }
  // ESC before anything else is the Esc key; the next byte is a key of its own.
  if (!decoder.InPaste) out += Esc;
  return 1;
}

// A character key; a pasted one goes out behind the paste mark.
void AddCharacter(const KeyDecoder& decoder, char ch, std::string& out) {
  if (decoder.InPaste) out += Extended(ScanPasted);
  out += ch;
}

// One key or sequence at `pos`: bytes used (0: incomplete).
size_t DecodeOne(KeyDecoder& decoder, const std::string& s, size_t pos, std::string& out) {
  const uint8_t byte = static_cast<uint8_t>(s[pos]);
  if (byte == Esc) return DecodeEscape(decoder, s, pos, out);
  if (byte >= 0x80) {
    std::string character;
    const size_t used = DecodeUtf8(s, pos, character);
    if (!character.empty()) AddCharacter(decoder, character[0], out);
    return used;
  }
  if (byte >= 0x20 && byte < 0x7F) {
    AddCharacter(decoder, static_cast<char>(byte), out);
    return 1;
  }
  if (decoder.InPaste || byte == 0x00) return 1;  // pasted control bytes are dropped
  if (byte == 0x7F || byte == 0x08) {
    out += '\x08';
  } else if (byte == '\n') {
    if (!decoder.AfterCr) out += '\r';
  } else {
    out += static_cast<char>(byte);
  }
  return 1;
}

}  // namespace

std::string DecodeKeyBytes(KeyDecoder& decoder, const std::string& bytes) {
  decoder.Pending += bytes;
  std::string out;
  size_t pos = 0;
  while (pos < decoder.Pending.size()) {
    const bool isCr = decoder.Pending[pos] == '\r' && !decoder.InPaste;
    const size_t used = DecodeOne(decoder, decoder.Pending, pos, out);
    if (used == 0) break;
    decoder.AfterCr = isCr;
    pos += used;
  }
  decoder.Pending.erase(0, pos);
  // An overlong sequence still arriving shrinks to its stub, so that the
  // bytes that follow are not scanned again and again.
  if (decoder.Pending.size() > MaxSequenceParameters + 2 && decoder.Pending.compare(0, 2, "\x1b[") == 0)
    decoder.Pending = OverlongSequenceStub;
  return out;
}

std::string FlushKeyDecoder(KeyDecoder& decoder) {
  std::string out;
  if (decoder.Pending == std::string(1, Esc) && !decoder.InPaste) out += Esc;
  decoder.Pending.clear();
  return out;
}

bool KeyDecoderWaiting(const KeyDecoder& decoder) { return !decoder.Pending.empty(); }

}  // namespace cartola
