#!/usr/bin/env python3
# Regenerates the code point lists that the font subset build step reads.
# The JIS X 0208 repertoire comes from Python's EUC-JP codec (two-byte rows
# 0xA1-0xF4); the blocks below add what the interface and plug-ins draw.
import os

here = os.path.dirname(os.path.abspath(__file__))

def ranges_text(cps):
    cps = sorted(cps)
    out, start, prev = [], None, None
    for c in cps:
        if start is None:
            start = prev = c
        elif c == prev + 1:
            prev = c
        else:
            out.append((start, prev))
            start = prev = c
    if start is not None:
        out.append((start, prev))
    return "\n".join("%04X" % a if a == b else "%04X-%04X" % (a, b) for a, b in out) + "\n"

jp = set()
for b1 in range(0xA1, 0xF5):
    for b2 in range(0xA1, 0xFF):
        try:
            jp.update(ord(c) for c in bytes([b1, b2]).decode("euc_jp"))
        except UnicodeDecodeError:
            pass
blocks = [
    (0x0020, 0x007E), (0x00A0, 0x024F),  # Latin
    (0x0370, 0x03FF),  # Greek
    (0x0400, 0x04FF),  # Cyrillic
    (0x2000, 0x206F),  # general punctuation
    (0x2100, 0x214F),  # letterlike symbols
    (0x2190, 0x21FF),  # arrows
    (0x2200, 0x22FF),  # mathematical operators
    (0x25A0, 0x25FF),  # geometric shapes
    (0x3000, 0x303F),  # CJK punctuation
    (0x3040, 0x30FF), (0x31F0, 0x31FF),  # kana
    (0xFF00, 0xFFEF),  # full-width and half-width forms
    (0xFFFD, 0xFFFD),
]
for a, b in blocks:
    jp.update(range(a, b + 1))

symbols = set()
for a, b in [
    (0x2022, 0x2027), (0x2030, 0x205E),
    (0x2190, 0x21FF), (0x2300, 0x23FF), (0x2460, 0x24FF), (0x2500, 0x25FF),
    (0x2600, 0x26FF), (0x2700, 0x27BF), (0x27F0, 0x27FF), (0x2900, 0x297F),
    (0x2B00, 0x2BFF), (0x1F300, 0x1F5FF), (0x1F600, 0x1F64F), (0x1F680, 0x1F6FF),
    (0x1F900, 0x1F9FF), (0xFFFD, 0xFFFD),
]:
    symbols.update(range(a, b + 1))

# The monospace face only needs Latin: CJK text falls back to the proportional
# face, whose ideographs are full-width anyway.
mono = set(range(0x20, 0x7F)) | set(range(0xA0, 0x180)) | set(range(0x2500, 0x2580))

with open(os.path.join(here, "noto_sans_mono_jp.unicodes"), "w") as f:
    f.write(ranges_text(mono))
with open(os.path.join(here, "noto_sans_jp.unicodes"), "w") as f:
    f.write(ranges_text(jp))
with open(os.path.join(here, "symbols.unicodes"), "w") as f:
    f.write(ranges_text(symbols))
