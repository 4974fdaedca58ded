#!/usr/bin/env python3
"""Turns the Jost WOFF files of the npm package @fontsource/jost into the TrueType files
the editor embeds, and copies the package's licence beside them.

    npm pack @fontsource/jost && tar xzf fontsource-jost-*.tgz
    tools/fonts/woff_to_ttf.py package resources/fonts

WOFF 1.0 holds the sfnt tables, each zlib-compressed when that made it smaller; the
TrueType file is the same tables behind a plain sfnt header. Only the standard library is
used. The files are committed; nothing converts fonts at build time.
"""
import struct
import sys
import zlib
from pathlib import Path

WEIGHTS = [
    (100, "Hairline"), (200, "Thin"), (300, "Light"), (400, "Book"), (500, "Medium"),
    (600, "Semi"), (700, "Bold"), (800, "Heavy"), (900, "Black"),
]


def woff_to_sfnt(data: bytes) -> bytes:
    (signature, flavor, _length, num_tables, _reserved, _total, _major, _minor,
     _meta_off, _meta_len, _meta_orig, _priv_off, _priv_len) = struct.unpack(">4sIIHHIHHIIIII", data[:44])
    if signature != b"wOFF":
        raise ValueError("not a WOFF 1.0 file")
    tables = []
    for i in range(num_tables):
        tag, offset, comp_length, orig_length, checksum = struct.unpack(">4sIIII", data[44 + 20 * i: 64 + 20 * i])
        raw = data[offset: offset + comp_length]
        table = zlib.decompress(raw) if comp_length < orig_length else raw
        if len(table) != orig_length:
            raise ValueError(f"table {tag!r} has the wrong length")
        tables.append((tag, checksum, table))
    tables.sort(key=lambda t: t[0])

    entry_selector = max(0, num_tables.bit_length() - 1)
    search_range = (1 << entry_selector) * 16
    header = struct.pack(">IHHHH", flavor, num_tables, search_range, entry_selector, num_tables * 16 - search_range)
    offset = 12 + 16 * num_tables
    directory, body = b"", b""
    for tag, checksum, table in tables:
        directory += struct.pack(">4sIII", tag, checksum, offset + len(body), len(table))
        body += table + b"\0" * ((4 - len(table) % 4) % 4)
    return header + directory + body


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    package, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for weight, name in WEIGHTS:
        for style, suffix in (("normal", ""), ("italic", "Italic")):
            source = package / "files" / f"jost-latin-{weight}-{style}.woff"
            target = out / f"Jost-{weight}-{name}{suffix}.ttf"
            target.write_bytes(woff_to_sfnt(source.read_bytes()))
            print(f"{source.name} -> {target.name} ({target.stat().st_size} bytes)")
    (out / "OFL.txt").write_bytes((package / "LICENSE").read_bytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
