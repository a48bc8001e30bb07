#!/usr/bin/env python3
"""Build-time check of a stand-in game module: the places the manager uses sit
at the edition's offsets, and the section table is one a strict loader takes
(ascending, non-overlapping, variables without file bytes, no exports)."""
import struct
import subprocess
import sys

OFFSETS = {
    "low": {
        "hwnd_var": 0x5BD9E08, "game_state": 0x5B460D0,
        "lobby_update": 0x882160, "quest_update": 0x880360,
        "quest_ending_update": 0x880CD0, "quest_complete_update": 0x8810B0,
        "view_matrix": 0x5C47360, "projection_matrix": 0x5C47320,
        "rendering_stuff_place": 0xB5C63A, "d3d_device": 0x5BD9E0C,
        "camera_position": 0x1BF21C0,
    },
    "high": {
        "hwnd_var": 0xE811A38, "game_state": 0xE77DCF8,
        "lobby_update": 0x89DC20, "quest_update": 0x89BE10,
        "quest_ending_update": 0x89C780, "quest_complete_update": 0x89CB50,
        "view_matrix": 0xE87EF90, "projection_matrix": 0xE87EF50,
        "rendering_stuff_place": 0xB7AF44, "d3d_device": 0xE811A3C,
        "camera_position": 0x1C49D50,
    },
}
CODE = {"lobby_update", "quest_update", "quest_ending_update", "quest_complete_update",
        "rendering_stuff_place"}
SIZES = {"view_matrix": 64, "projection_matrix": 64, "camera_position": 12, "hwnd_var": 4,
         "d3d_device": 4, "game_state": 1}


def fail(msg):
    print(f"check_module: {msg}", file=sys.stderr)
    sys.exit(1)


def main():
    dll, edition, nm = sys.argv[1], sys.argv[2], sys.argv[3]
    data = open(dll, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        fail("not a PE file")
    machine, nsec, _, _, _, optsize, chars = struct.unpack_from("<HHIIIHH", data, pe + 4)
    if machine != 0x14C or not chars & 0x2000:
        fail("not a 32-bit DLL")
    opt = pe + 24
    if struct.unpack_from("<H", data, opt)[0] != 0x10B:
        fail("not PE32")
    entry = struct.unpack_from("<I", data, opt + 16)[0]
    image_base = struct.unpack_from("<I", data, opt + 28)[0]
    sec_align = struct.unpack_from("<I", data, opt + 32)[0]
    size_of_image = struct.unpack_from("<I", data, opt + 56)[0]
    export_rva, export_size = struct.unpack_from("<II", data, opt + 96)
    reloc_rva, reloc_size = struct.unpack_from("<II", data, opt + 96 + 5 * 8)

    sections = []
    for i in range(nsec):
        off = opt + optsize + 40 * i
        name = data[off:off + 8].rstrip(b"\0").decode()
        vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", data, off + 8)
        flags = struct.unpack_from("<I", data, off + 36)[0]
        sections.append((name, va, vsize, rawsize, rawptr, flags))

    def align(v):
        return (v + sec_align - 1) // sec_align * sec_align

    end = 0
    for name, va, vsize, rawsize, rawptr, flags in sections:
        if va < end or va % sec_align:
            fail(f"section {name} at {va:#x} is out of order or overlaps (previous end {end:#x})")
        end = va + align(max(vsize, rawsize))
    if size_of_image < end:
        fail(f"SizeOfImage {size_of_image:#x} below the last section end {end:#x}")
    raw = sorted((s[4], s[3], s[0]) for s in sections if s[3])
    for (p1, n1, a), (p2, _, b) in zip(raw, raw[1:]):
        if p1 + n1 > p2:
            fail(f"file data of {a} and {b} overlap")

    by_name = {s[0]: s for s in sections}
    text, bss = by_name.get(".text"), by_name.get(".bss")
    if not text or text[1] != 0x1000 or not text[5] & 0x20000000:
        fail(".text must be executable at RVA 0x1000")
    if not bss or bss[3] != 0 or not bss[5] & 0x80:
        fail(".bss must be uninitialised data without file bytes")
    if not text[1] <= entry < text[1] + text[2]:
        fail("entry point outside .text")
    if not reloc_size:
        fail("no base relocations: the module could not move")

    if export_size:
        # An empty directory is allowed; a named or numbered entry is not.
        sec = next(s for s in sections if s[1] <= export_rva < s[1] + max(s[2], s[3]))
        off = sec[4] + export_rva - sec[1]
        nfuncs, nnames = struct.unpack_from("<II", data, off + 20)
        if nfuncs or nnames:
            fail(f"module exports {nfuncs} functions")

    symbols = {}
    for line in subprocess.run([nm, dll], check=True, capture_output=True, text=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 3:
            symbols[parts[2]] = int(parts[0], 16) - image_base
    for name, rva in OFFSETS[edition].items():
        got = symbols.get(name)
        if got != rva:
            fail(f"{name} at {got if got is None else hex(got)}, expected {rva:#x}")
        sec = text if name in CODE else bss
        if not (sec[1] <= rva and rva + SIZES.get(name, 5) <= sec[1] + sec[2]):
            fail(f"{name} not inside {sec[0]}")
        if name in CODE:
            byte = data[text[4] + rva - text[1]]
            if byte in (0xCC, 0x90):
                fail(f"{name} does not start an instruction")
    print(f"check_module: {dll} ({edition}) ok")


main()
