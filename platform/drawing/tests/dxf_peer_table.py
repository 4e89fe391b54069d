# The drawings of the DXF class table, written by ezdxf, and ezdxf's view of
# any DXF file as lines of text that the tests compare with ours.
#   dxf_peer_table.py write FOLDER   writes one drawing per case into FOLDER
#                                    and prints the case names
#   dxf_peer_table.py show FILE...   prints, per file, a "FILE name" line and
#                                    then what ezdxf reads from it
# A case is a DXF version, an extrusion direction and a code page (every one
# ezdxf knows before 2007, two after); each drawing
# holds every kind of entity that lies in a plane, on a layer named in the code
# page, with texts in it.
import math
import os
import re
import sys

import ezdxf
from ezdxf.math import OCS, Vec3
from ezdxf.tools.codepage import toencoding

VERSIONS = ["R12", "R2000", "R2007", "R2018"]
EXTRUSIONS = {
    "up": (0, 0, 1),
    "down": (0, 0, -1),
    "tilted": (0.36, -0.48, 0.8),
}
# A text of each code page ezdxf knows, with characters of its upper half
# (and ones it lacks, which go as \U+ escapes).
SAMPLES = {
    874: "สวัสดี",
    932: "東京ソ表",
    936: "北京",
    949: "서울",
    950: "臺北",
    1250: "Łódź",
    1251: "Москва",
    1252: "€„quote“—…",
    1253: "Αθήνα",
    1254: "İstanbul ğş",
    1255: "שלום",
    1256: "مرحبا",
    1257: "Rīga Šķ",
    1258: "Đà Nẵng",
}


def write_case(path, version, extrusion, codepage, sample):
    doc = ezdxf.new(version)
    doc.encoding = toencoding("ANSI_%d" % codepage)
    msp = doc.modelspace()
    # ezdxf cannot read back a name with \U+ escapes: the names keep to
    # what the code page has.
    layer = "L " + "".join(c for c in sample if c.encode(doc.encoding, "ignore"))
    doc.layers.add(layer)
    a = {"layer": layer, "extrusion": extrusion}
    ocs = OCS(extrusion)
    msp.add_circle((10, 5, 2), 3, dxfattribs=a)
    msp.add_arc((-4, 6, 1), 2.5, 30, 200, dxfattribs=a)
    msp.add_text(
        sample + " a^Ib",
        dxfattribs=dict(a, insert=(1, 2, 0.5), rotation=30, height=2),
    )
    block = doc.blocks.new("B" + layer[1:])
    block.add_line((0, 0), (1, 0))
    msp.add_blockref(block.name, (7, -3, 0.25), dxfattribs=dict(a, rotation=45))
    msp.add_solid([(0, 0), (2, 0), (0, 2), (2, 2)], dxfattribs=a)
    msp.add_trace([(5, 5), (6, 5), (5, 7), (6, 7)], dxfattribs=a)
    if version == "R12":
        chain = msp.add_polyline2d([(0, 0), (4, 0), (4, 3)], dxfattribs=a, close=True)
        chain.dxf.elevation = (0, 0, 0.75)
    else:
        msp.add_lwpolyline(
            [(0, 0, 0.5, 1.5), (4, 0, 1, 1), (4, 3, 0, 0)],
            format="xyse",
            close=True,
            dxfattribs=dict(a, elevation=0.75),
        )
        msp.add_lwpolyline([(1, 1), (2, 2), (3, 1)], dxfattribs=dict(a, const_width=0.7))
        msp.add_ellipse(
            ocs.to_wcs((3, 4, 1)),
            major_axis=ocs.to_wcs((2, 1, 0)),
            ratio=0.5,
            dxfattribs=a,
        )
        msp.add_mtext(
            sample + "\\Pline 2^Iend",
            dxfattribs=dict(a, insert=ocs.to_wcs((2, 3, 0)), char_height=1.5, rotation=20),
        )
        hatch = msp.add_hatch(color=1, dxfattribs=a)
        hatch.dxf.elevation = (0, 0, 1.5)
        hatch.paths.add_polyline_path([(0, 0), (3, 0), (3, 2)], is_closed=True)
    doc.saveas(path)


def write(folder):
    for version in VERSIONS:
        for name, extrusion in EXTRUSIONS.items():
            for codepage, sample in SAMPLES.items():
                # From 2007 on texts are UTF-8 whatever the header names: two
                # code pages show that the name is kept.
                if version >= "R2007" and codepage not in (932, 1250):
                    continue
                case = "%s-%s-%d" % (version, name, codepage)
                write_case(os.path.join(folder, case + ".dxf"), version, extrusion, codepage, sample)
                print(case)


def num(v):
    return "%.5f" % (0.0 if abs(v) < 5e-6 else v)


def pt(v):
    return ",".join(num(c) for c in Vec3(v))


def unit(v):
    return pt(Vec3(v).normalize())


def angle(deg):
    return num(math.fmod(deg + 720.0, 360.0))


def text(s):
    # ezdxf.readfile leaves the \U+ escapes of characters the code page
    # lacks as they are (its recover mode, GDAL and CAD programs decode them):
    # they are decoded here as its decode_dxf_unicode does, but in either
    # case, for ezdxf writes them in lower case and decodes only upper case.
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), s)


def show_entity(e):
    t = e.dxftype()
    layer = e.dxf.layer
    if t in ("CIRCLE", "ARC"):
        s = "%s %s c=%s r=%s n=%s" % (
            t, layer, pt(e.ocs().to_wcs(e.dxf.center)), num(e.dxf.radius), unit(e.dxf.extrusion))
        if t == "ARC":
            s += " a=%s,%s" % (angle(e.dxf.start_angle), angle(e.dxf.end_angle))
        return [s]
    if t == "LWPOLYLINE":
        lines = ["CHAIN %s closed=%d v=%s" % (
            layer, int(e.closed), ";".join(pt(v) for v in e.vertices_in_wcs()))]
        widths = ";".join("%s,%s" % (num(s), num(w)) for _, _, s, w in e.get_points("xyse"))
        lines.append("WIDTHS %s const=%s w=%s" % (layer, num(e.dxf.const_width), widths))
        return lines
    if t == "POLYLINE":
        if e.is_2d_polyline:
            ocs = e.ocs()
            z = e.dxf.elevation.z
            points = [ocs.to_wcs((v.dxf.location.x, v.dxf.location.y, z)) for v in e.vertices]
        else:
            points = [v.dxf.location for v in e.vertices]
        return ["CHAIN %s closed=%d v=%s" % (layer, int(e.is_closed), ";".join(pt(p) for p in points))]
    if t == "TEXT":
        return ["TEXT %s p=%s rot=%s n=%s t=%s" % (
            layer, pt(e.ocs().to_wcs(e.dxf.insert)), angle(e.dxf.rotation), unit(e.dxf.extrusion),
            text(e.plain_text()))]
    if t == "MTEXT":
        # The text's own system: its rotation is taken in its plane.
        return ["MTEXT %s p=%s d=%s n=%s t=%s" % (
            layer, pt(e.dxf.insert), unit(e.ucs().ux), unit(e.dxf.extrusion),
            text(e.plain_text()).replace("\n", "|"))]
    if t == "INSERT":
        return ["INSERT %s %s p=%s rot=%s n=%s" % (
            layer, e.dxf.name, pt(e.ocs().to_wcs(e.dxf.insert)), angle(e.dxf.rotation),
            unit(e.dxf.extrusion))]
    if t in ("SOLID", "TRACE"):
        return ["SOLID %s v=%s n=%s" % (
            layer, ";".join(pt(v) for v in e.wcs_vertices()), unit(e.dxf.extrusion))]
    if t == "ELLIPSE":
        return ["ELLIPSE %s c=%s m=%s r=%s n=%s" % (
            layer, pt(e.dxf.center), pt(e.dxf.major_axis), num(e.dxf.ratio), unit(e.dxf.extrusion))]
    if t == "HATCH":
        ocs = e.ocs()
        z = e.dxf.elevation.z
        loops = []
        for path in e.paths:
            loops.append(";".join(pt(ocs.to_wcs((v[0], v[1], z))) for v in path.vertices))
        return ["HATCH %s n=%s loops=%s" % (layer, unit(e.dxf.extrusion), "|".join(loops))]
    return ["OTHER %s %s" % (t, layer)]


def show(files):
    for path in files:
        doc = ezdxf.readfile(path)
        print("FILE", os.path.basename(path))
        print("CODEPAGE", doc.header.get("$DWGCODEPAGE", ""))
        print("ERRORS", len(doc.audit().errors))
        for e in doc.modelspace():
            for line in show_entity(e):
                print(line)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        show(sys.argv[2:])
