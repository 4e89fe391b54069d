# Every character of every code page ezdxf reads DXF texts in, as Python's
# codec (which ezdxf uses) decodes it: one line per code page, its number and
# then "bytes:code point" pairs in hex (a byte, or a lead and trail byte).
from ezdxf.tools.codepage import codepage_to_encoding
for cp, enc in codepage_to_encoding.items():
    out = []
    singles = {}
    for b in range(0x80, 0x100):
        try:
            singles[b] = ord(bytes([b]).decode(enc))
            out.append("%x:%x" % (b, singles[b]))
        except UnicodeDecodeError:
            pass
    for lead in range(0x81, 0xFF):
        if lead in singles:
            continue
        for trail in range(0x40, 0xFF):
            try:
                s = bytes([lead, trail]).decode(enc)
            except UnicodeDecodeError:
                continue
            if len(s) == 1:
                out.append("%x:%x" % (lead << 8 | trail, ord(s)))
    print(cp, " ".join(out))
