#!/bin/sh
# Writes the bundled sample images into this directory. Every byte is made
# here: a do-nothing 6502 program (an endless loop at the reset vector), empty
# character ROM, and a title. Run it again to rebuild the committed files.
set -eu
cd "$(dirname "$0")"

zeros() { head -c "$1" /dev/zero; }

# 16 KB of program ROM mapped at $C000: JMP $C000 at the start, RTI after it,
# reset vector $C000, NMI and IRQ vectors $C003.
program_rom() {
  printf '\114\000\300\100'
  zeros $((16384 - 4 - 6))
  printf '\003\300\000\300\003\300'
}

character_rom() { zeros 8192; }

# A 128-byte title block: the text, then zero bytes.
title_block() {
  printf '%s' "$1"
  zeros $((128 - ${#1}))
}

# iNES: 1 program page, 1 character page, vertical mirroring, mapper 0, titled.
{
  printf 'NES\032\001\001\001\000'
  zeros 8
  program_rom
  character_rom
  title_block "Cartola Demo Cartridge"
} > demo.nes

# FFE: 512-byte header with its title at offset 384, then one program page.
{
  printf '\200\377'
  zeros 6
  printf '\252\273'
  zeros 374
  title_block "FFE Demo Image"
  program_rom
} > ffedemo.ffe

# Pasofami set: horizontal mirroring, battery, character ROM, a title.
{
  printf 'H             E   C         X022A\r\n'
  printf '1234567890123456789012345678901234\r\n'
  printf '\032'
} > pasodemo.prm
program_rom > pasodemo.prg
character_rom > pasodemo.chr
title_block "Pasofami Demo Set" > pasodemo.nam
