// Code page 437: the PC's character set, to and from Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace cartola {

// The Unicode character a CP437 byte shows as. 00h shows as a blank;
// 01h-1Fh and 7Fh as their pictures (smiley ... house).
char32_t Cp437ToUnicode(uint8_t ch);

// Appends the UTF-8 form of CP437 byte `ch` to `out`.
void AppendCp437AsUtf8(std::string& out, uint8_t ch);

// The CP437 byte of a typed character: ASCII 20h-7Eh as itself, others the
// byte 80h-FFh that shows as that character; -1 when CP437 has none. The
// pictures of the control bytes are never returned, so typed text cannot
// produce a control key.
int UnicodeToCp437(char32_t codePoint);

// A UTF-8 text (a file name) for the screen cells: one CP437 byte per
// character, the byte that shows it where CP437 has it (the pictures of the
// control bytes included) and "?" otherwise; an invalid byte and a control
// character are "?" too. Written with WriteCharacters or PutCell, never as
// text output, which would take the picture bytes as controls.
std::string Utf8ToCp437(const std::string& text);

}  // namespace cartola
