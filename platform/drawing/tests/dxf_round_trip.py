# Drawings written by ezdxf with what a drawing opened and saved again must
# keep though it does not draw it: attributes of nested blocks, paper-space
# layouts, extended data on every kind, entities of kinds not drawn, XREF
# blocks, dimensions and leaders, arrays of references, header variables,
# layer flags and transparency, hatch patterns, thickness, text styles.
#   dxf_round_trip.py write FOLDER   writes one drawing per case into FOLDER
#                                    and prints the case names
#   dxf_round_trip.py show FILE...   prints, per file, a "FILE name" line and
#                                    then what ezdxf reads from it
import os
import re
import sys

import ezdxf
from ezdxf.math import Vec2
from ezdxf.render.mleader import ConnectionSide

VERSIONS = ("R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018")
APP = "GIS_KEYS"
HEADER = {"$INSUNITS": 6, "$LTSCALE": 2.5, "$MEASUREMENT": 1, "$ANGBASE": 90.0, "$ANGDIR": 1,
          "$PDMODE": 34, "$PDSIZE": 0.5, "$LUNITS": 4, "$AUNITS": 1, "$CELTSCALE": 0.75}


def tag(e, i):
    e.set_xdata(APP, [(1000, "key-%d" % i), (1040, 2.5 * i), (1070, i), (1000, "Улица")])


def attributes(doc, msp, modern):
    inner = doc.blocks.new("INNER")
    inner.add_circle((0, 0), 1)
    inner.add_attdef("ID", (0, -2), dxfattribs=dict(height=0.5)).dxf.prompt = "Id?"
    outer = doc.blocks.new("OUTER")
    ref = outer.add_blockref("INNER", (5, 0))
    ref.add_attrib("ID", "inner-1", (5, -2))
    outer.add_attdef("NAME", (0, 3), dxfattribs=dict(height=1))
    outer.add_attdef("HIDDEN", (0, 5), dxfattribs=dict(flags=1))
    top = msp.add_blockref("OUTER", (10, 10))
    top.add_attrib("NAME", "Station 7", (10, 13))
    top.add_attrib("HIDDEN", "secret", (10, 15), dxfattribs=dict(flags=1))
    tag(top, 1)
    msp.add_blockref("INNER", (30, 10)).add_attrib("ID", "Опора 12", (30, 8))


def layouts(doc, msp, modern):
    msp.add_line((0, 0), (10, 0))
    if not modern:
        doc.layout().add_circle((5, 5), 2)
        doc.layout().add_text("Sheet", dxfattribs=dict(insert=(1, 1), height=1))
        return
    first = doc.layouts.get("Layout1")
    first.add_circle((5, 5), 2)
    doc.layouts.rename("Layout1", "Sheet A")
    for name, size in (("Лист 2", 3), ("Plan", 4)):
        layout = doc.layouts.new(name)
        layout.add_circle((size, size), size)
        layout.add_text(name, dxfattribs=dict(insert=(1, 1), height=1))


def xdata(doc, msp, modern):
    doc.blocks.new("MARK").add_point((0, 0))
    makers = [
        lambda: msp.add_line((0, 0), (1, 1)),
        lambda: msp.add_circle((0, 0), 2),
        lambda: msp.add_arc((0, 0), 3, 10, 80),
        lambda: msp.add_point((4, 4)),
        lambda: msp.add_text("label", dxfattribs=dict(insert=(0, 5), height=1)),
        lambda: msp.add_solid([(0, 0), (1, 0), (0, 1)]),
        lambda: msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1)]),
        lambda: msp.add_polyline2d([(0, 0), (2, 0), (2, 2)]),
        lambda: msp.add_polyline3d([(0, 0, 0), (2, 0, 1), (2, 2, 2)]),
        lambda: msp.add_blockref("MARK", (7, 7)),
    ]
    if modern:
        makers += [
            lambda: msp.add_lwpolyline([(0, 0), (3, 0), (3, 3)]),
            lambda: msp.add_mtext("two\\Plines", dxfattribs=dict(insert=(0, 9))),
            lambda: msp.add_ellipse((0, 0), (4, 0), 0.5),
            lambda: msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)]),
            lambda: hatch(msp),
        ]
    for i, make in enumerate(makers):
        tag(make(), i)
    if modern:
        line = msp.add_line((0, 0), (0, 9))
        xdict = line.new_extension_dict()
        xdict.add_xrecord("SURVEY").reset([(1, "code 17"), (40, 3.25)])


def hatch(msp):
    h = msp.add_hatch(color=2)
    h.paths.add_polyline_path([(0, 0), (4, 0), (4, 4), (0, 4)], is_closed=True)
    return h


def left_out(doc, msp, modern):
    msp.add_line((0, 0), (5, 5))
    msp.add_mline([(0, 0), (10, 0), (10, 10)])
    leader = msp.add_multileader_mtext("Standard")
    leader.set_content("note")
    leader.add_leader_line(ConnectionSide.left, [Vec2(-5, -5)])
    leader.build(insert=Vec2(0, 0))
    msp.add_wipeout([(0, 0), (2, 0), (2, 2)])
    msp.add_region()
    msp.add_3dsolid()


def xrefs(doc, msp, modern):
    doc.add_xref_def("parts/base.dxf", "BASE")
    msp.add_blockref("BASE", (0, 0))


def dimensions(doc, msp, modern):
    doc.blocks.new("PEG").add_circle((0, 0), 0.5)
    msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0)).render()
    msp.add_radius_dim(center=(20, 0), radius=3, angle=45).render()
    if modern:
        msp.add_leader([(0, 10), (5, 15), (10, 15)])
    ref = msp.add_blockref("PEG", (30, 0))
    ref.grid(size=(2, 3), spacing=(4, 5))


def header(doc, msp, modern):
    for name, value in HEADER.items():
        doc.header[name] = value
    msp.add_point((0, 0))


def flags(doc, msp, modern):
    doc.layers.add("LOCKED").lock()
    doc.layers.add("NOPLOT").dxf.plot = 0
    doc.layers.add("FROZEN").freeze()
    doc.layers.add("OFF").off()
    if modern:
        doc.layers.add("GLASS").transparency = 0.5
    doc.styles.new("NARROW", dxfattribs=dict(font="arial.ttf", width=0.6, oblique=10))
    msp.add_line((0, 0), (1, 0), dxfattribs=dict(layer="LOCKED", color=7, thickness=2.5))
    msp.add_circle((0, 0), 1, dxfattribs=dict(layer="NOPLOT", thickness=1.5))
    msp.add_text("narrow", dxfattribs=dict(style="NARROW", height=1))
    if modern:
        h = msp.add_hatch(color=3)
        h.set_pattern_fill("ANSI31", scale=2, angle=45)
        h.paths.add_polyline_path([(0, 0), (4, 0), (4, 4)], is_closed=True)
        msp.add_mtext("narrow text", dxfattribs=dict(style="NARROW", insert=(0, 3)))
    if doc.dxfversion >= "AC1018":
        glass = msp.add_line((0, 0), (0, 1), dxfattribs=dict(layer="GLASS"))
        glass.transparency = 0.25
        msp.add_line((0, 0), (2, 1)).rgb = (10, 200, 30)


def image(doc, msp, modern):
    definition = doc.add_image_def("pictures/site.png", size_in_pixel=(640, 480))
    msp.add_image(definition, insert=(0, 0), size_in_units=(64, 48))


CASES = {
    "attributes": (VERSIONS, attributes),
    "layouts": (VERSIONS, layouts),
    "xdata": (VERSIONS, xdata),
    "left-out": (VERSIONS[1:], left_out),
    "xrefs": (VERSIONS, xrefs),
    "dimensions": (VERSIONS, dimensions),
    "header": (VERSIONS, header),
    "flags": (VERSIONS, flags),
    "image": (VERSIONS[1:], image),
}


def write(folder):
    for name, (versions, make) in CASES.items():
        for version in versions:
            doc = ezdxf.new(version, setup=version != "R12")
            make(doc, doc.modelspace(), version != "R12")
            case = "%s-%s" % (name, version)
            doc.saveas(os.path.join(folder, case + ".dxf"))
            print(case)


def unescaped(s):
    # Before 2007 a letter the code page lacks is spelled \U+XXXX, which
    # ezdxf leaves as it stands: the same text either way.
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), s)


def num(v):
    if isinstance(v, str):
        return unescaped(v)
    if isinstance(v, float):
        return "%.6g" % (0.0 if abs(v) < 5e-7 else v)
    if hasattr(v, "__iter__") and not isinstance(v, str):
        return "(" + ",".join(num(c) for c in v) + ")"
    return str(v)


def xdata_line(e):
    if not e.xdata:
        return ""
    apps = []
    for app in sorted(e.xdata.data):
        apps.append(app + ":" + ",".join("%d=%s" % (t.code, num(t.value))
                                        for t in e.get_xdata(app)))
    return " xdata=" + ";".join(apps)


ATTRIBS = ("layer", "color", "true_color", "transparency", "thickness", "name", "insert",
           "text", "tag", "flags", "style", "width", "oblique", "pattern_name", "pattern_scale",
           "pattern_angle", "dimtype", "defpoint", "defpoint2", "defpoint3", "dimstyle",
           "row_count", "column_count", "row_spacing", "column_spacing", "xref_path")


def entity_line(e):
    values = []
    for name in ATTRIBS:
        if e.dxf.hasattr(name):
            values.append("%s=%s" % (name, num(e.dxf.get(name))))
    line = "%s %s%s" % (e.dxftype(), " ".join(values), xdata_line(e))
    if e.has_extension_dict:
        xdict = e.get_extension_dict()
        line += " xdict=" + ",".join(sorted(xdict.keys()))
    if e.dxftype() == "LEADER":
        line += " vertices=" + num([tuple(v) for v in e.vertices])
    lines = [line]
    if e.dxftype() == "INSERT":
        for a in e.attribs:
            lines.append("  " + entity_line(a)[0])
    return lines


def show_entities(space):
    for e in space:
        for line in entity_line(e):
            print("  " + line)


def show(files):
    for path in files:
        doc = ezdxf.readfile(path)
        print("FILE", os.path.basename(path))
        print("ERRORS", len(doc.audit().errors))
        for name, value in sorted(doc.header.varnames() and
                                  ((n, doc.header[n]) for n in doc.header.varnames())):
            if name in ("$ACADVER", "$HANDSEED", "$DWGCODEPAGE") or "GUID" in name or \
                    name.startswith("$TD") or name == "$ACADMAINTVER":
                continue
            print("HEADER %s=%s" % (name, num(value)))
        for layer in sorted(doc.layers, key=lambda l: l.dxf.name.lower()):
            print("LAYER %s flags=%d on=%d plot=%d color=%d transparency=%s" % (
                layer.dxf.name, layer.dxf.flags & 7, layer.is_on(), layer.dxf.plot,
                layer.color, num(layer.transparency)))
        for style in sorted(doc.styles, key=lambda s: s.dxf.name.lower()):
            print("STYLE %s width=%s oblique=%s" % (style.dxf.name, num(style.dxf.width),
                                                  num(style.dxf.oblique)))
        for block in sorted(doc.blocks, key=lambda b: b.name.lower()):
            if block.is_any_layout or block.name.startswith("*"):
                continue
            b = block.block
            print("BLOCK %s flags=%d path=%s" % (block.name, b.dxf.flags,
                                                 b.dxf.get("xref_path", "")))
            show_entities(block)
        print("MODEL")
        show_entities(doc.modelspace())
        for name in sorted(doc.layouts.names()):
            if name != "Model":
                print("LAYOUT " + unescaped(name))
                show_entities(doc.layouts.get(name))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        show(sys.argv[2:])
