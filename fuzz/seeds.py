#!/usr/bin/env python3
# Writes the fuzz targets' seed inputs into the folder given: small valid
# images in each layout, key scripts and header files, so the fuzzer starts
# past the signatures. Every target takes the same seeds.
import gzip, io, os, sys, zipfile
d = sys.argv[1]
sep = b"\x7f|\x7f"
def units(n):  # a padded part: n bytes of zeros, n a multiple of 64
    return bytes([n // 64 % 256, n // 64 // 256])
def ines(prg, chr, flags6=0, title=b""):
    h = b"NES\x1a" + bytes([prg, chr, flags6, 0]) + bytes(8)
    data = (512 if flags6 & 4 else 0) + prg * 16384 + chr * 8192
    return h + sep + units(data) + sep + (title.ljust(128, b"\0") if title else b"")
def ines2(prg, chr, flags6, byte7, tail, data, title=b""):  # NES 2.0: bytes 8 to 15 in `tail`
    h = b"NES\x1a" + bytes([prg, chr, flags6, byte7]) + bytes(tail)
    return h + sep + units(data) + sep + (title.ljust(128, b"\0") if title else b"")
def ffe(pages, title=b""):
    h = bytearray(512); h[0:4] = b"\x80\xff\xaa\xbb"; h[384:384 + len(title)] = title
    return bytes(h) + sep + units(pages * 16384)
prm = b"V             E   C         X022A\r\n1234567890123456789012345678901234\r\n\x1a"
keys = b"\x00\x50\x00\x4d\x00\x50\x0d \x00\x48\x0dNew title\x0d\x00\x50" * 2 + b"\x1b"
set_files = prm + sep + units(16896) + sep + units(8192) + sep + b"Set title\r\n"
seeds = {
    "ines": b"\x00" + ines(1, 1, 0x01, b"A title\r\n"),
    "ines_trainer": b"\x01" + ines(1, 0, 0x06),
    "ffe": b"\x02" + ffe(1, b"FFE title"),
    "set": b"\x3d" + set_files,
    "keys": b"\x00" + keys,
    "hdr": b"\x00" + b"NES\x1a\x00\x00\x00\x00" + bytes(8) + b"T" * 128 + sep + b"NES\x1a" + bytes(12) + b"t" * 128,
    "prm": b"\x02" + prm + sep + b"x",
    "edit_ines": b"\x00" + ines(1, 1, 0, b"x") + sep + keys,
    "edit_set": b"\x07" + set_files + sep + keys,
    "ines2_mapper300": b"\x00" + ines2(2, 1, 0xC1, 0x29, [0x21, 0, 0x07, 0x70, 0x01, 0x23, 0, 0], 40960, b"T"),
    "ines2_exponent": b"\x00" + ines2(0x39, 1, 0x00, 0x08, [0x30, 0x0F, 0x90, 0x0A, 0x02, 0, 1, 5], 57344),
    "ines2_extended": b"\x00" + ines2(3, 0, 0x12, 0x0B, [0x01, 0, 0, 0, 0x03, 0x04, 0, 0], 49152),
    "edit_ines2": b"\x00" + ines2(2, 1, 0xC1, 0x29, [0x21, 0, 0x07, 0x70, 0x01, 0x23, 0, 0], 40960, b"x") + sep + keys,
    "hdr_ines2": b"\x00" + b"NES\x1a\x01\x00\x00\x08" + bytes([0x21, 0, 7, 0, 1, 0, 0, 0]) + b"T" * 128 + sep
                 + b"NES\x1a\x01\x00\x04\x08" + bytes([0x10, 0, 0, 0x70, 0, 0, 0, 0]) + b"t" * 128,
    # Bytes no field of the editor holds, which every edit must keep.
    "edit_ines1_vs": b"\x00" + b"NES\x1a\x01\x01\x00\x01\x02\x01" + bytes(6) + sep + units(24576) + sep + sep + keys,
    "edit_ffe_copier": b"\x00" + b"\x04\x30" + bytes(6) + b"\xaa\xbb" + bytes(374) + b"Copier title".ljust(128, b"\0")
                       + sep + units(16384) + sep + sep + sep + keys,
    "edit_set_comments": b"\x07" + b"H             \x20   C         X022A ;mapper=4\r\nsecond line\r\n\x1a" + sep
                         + units(16384) + sep + units(8192) + sep + b"Short\r\n" + sep + keys,
}
# Headerless images: the first byte chooses the run (0 a repair, 1 none, 2
# d), then the entry's facts (battery, mapper 1, vertical, 2 PRG and 1 CHR
# pages; or a miscellaneous ROM behind them; then another ROM's entry), the
# file (16-byte units) and the keys.
def headerless(run, facts, units16, keys=b""):
    return bytes([run]) + bytes(facts) + sep + bytes([units16 % 256, units16 // 256]) + b"data" + sep + keys
game = [0x02, 1, 0, 0x01, 2, 1]
seeds["headerless_repair"] = headerless(0x00, game, 2560)
seeds["headerless_d"] = headerless(0x02, game, 2560, b"\t\r")
seeds["headerless_other"] = headerless(0x02, game + [0] * 5 + [0x05], 2560, b"\t\r")
seeds["headerless_misc"] = headerless(0x02, [0x12, 4, 0x10, 0x00, 1, 0, 0, 0, 0, 0, 1], 1088, b"\t\r")
# Archives for the archive reader (first byte: 0 .zip, 2 .gz).
def zipped(members, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        for member, data in members:
            z.writestr(member, data)
    return out.getvalue()
seeds["zip"] = b"\x00" + zipped([("a.nes", ines(1, 1)[:4096]), ("sub/b.nes", ines(1, 0)[:2048])])
seeds["zip_stored"] = b"\x00" + zipped([("a.nes", ines(1, 0)[:1024]), ("inner.zip", b"PK")], zipfile.ZIP_STORED)
seeds["gz"] = b"\x02" + gzip.compress(ines(1, 1)[:8192])
for name, data in seeds.items():
    open(os.path.join(d, name), "wb").write(data)
