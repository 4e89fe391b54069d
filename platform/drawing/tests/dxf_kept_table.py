# Drawings written by ezdxf with what a drawing read and saved again must
# keep: elliptic hatch edges, polyface and polygon meshes, the forms of
# one-line texts, 3D faces' hidden edges, line types and weights, attributes
# of multi-line text, widths of 2D polylines and of chains in upright planes.
#   dxf_kept_table.py write FOLDER   writes one drawing per case into FOLDER
#                                    and prints the case names
#   dxf_kept_table.py show FILE...   prints, per file, a "FILE name" line and
#                                    then what ezdxf reads from it
import math
import os
import sys

import ezdxf
import ezdxf.path
from ezdxf.math import Vec3


def hatch_ellipses(msp):
    # Edges from 30 to 200 degrees of a 10 x 4 ellipse (counter-clockwise,
    # clockwise, its major axis turned), closed by a line.
    for ccw, major, start, end in ((True, (5, 0), 30, 200), (False, (5, 0), 200, 30),
                                   (True, (3, 4), 110, 340), (True, (0, 6), 10, 350)):
        hatch = msp.add_hatch(color=3)
        path = hatch.paths.add_edge_path()
        edge = path.add_ellipse((1, 2), major, 0.4, start, end, ccw)
        path.add_line(edge.end_point, edge.start_point)


def texts(msp):
    for i, (width, oblique, flags) in enumerate(((0.5, 0, 0), (1.8, 15, 0), (1, -20, 2),
                                                 (1, 0, 4), (0.75, 10, 6))):
        msp.add_text("Label %d" % i, dxfattribs=dict(
            insert=(0, 3 * i), height=2, width=width, oblique=oblique, text_generation_flag=flags,
            rotation=10 * i))
    msp.add_text("two^Jwords", dxfattribs=dict(insert=(20, 0), height=1))


def faces(msp):
    for flags in (0, 1, 5, 10, 15):
        msp.add_3dface([(flags, 0, 0), (flags + 1, 0, 1), (flags + 1, 1, 2), (flags, 1, 3)],
                       dxfattribs=dict(invisible=flags))
    msp.add_3dface([(0, 5, 0), (2, 5, 0), (1, 7, 1)], dxfattribs=dict(invisible=4))


def meshes(msp):
    face = msp.add_polyface()
    face.append_faces([[(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 1)],
                       [(1, 0, 0), (2, 0, 0), (2, 1, 2)]])
    # The diagonal between the two faces is hidden on both sides.
    records = [v for v in face.vertices if v.dxf.flags & 192 == 128]
    records[0].dxf.vtx1 = -records[0].dxf.vtx1
    records[1].dxf.vtx2 = -records[1].dxf.vtx2
    for size, close in (((3, 4), (False, False)), ((3, 3), (True, True))):
        mesh = msp.add_polymesh(size)
        for m in range(size[0]):
            for n in range(size[1]):
                mesh.set_mesh_vertex((m, n), (m * 2, n * 3, (m + n) % 2))
        mesh.close(*close)


def line_types(msp, modern):
    doc = msp.doc
    # A line type of the drawing's own, not among ezdxf's standard ones.
    doc.linetypes.new("HIDDEN", dxfattribs={"description": "Hidden __ __ __",
                                             "pattern": [0.375, 0.25, -0.125]})
    layer = doc.layers.add("AXES", linetype="CENTER")
    hidden = doc.layers.add("HIDDEN EDGES", linetype="HIDDEN")
    if modern:
        layer.dxf.lineweight = 35
        hidden.dxf.lineweight = 18
    weight = dict(lineweight=50, ltscale=2.5) if modern else {}
    msp.add_line((0, 0), (10, 0), dxfattribs=dict(layer="AXES"))
    msp.add_line((0, 1), (10, 1), dxfattribs=dict(layer="AXES", linetype="DASHED", **weight))
    msp.add_circle((5, 5), 3, dxfattribs=dict(layer="HIDDEN EDGES"))
    msp.add_line((0, 2), (10, 2), dxfattribs=dict(linetype="DOT"))
    msp.add_line((0, 3), (10, 3), dxfattribs=dict(linetype="Continuous"))
    msp.add_line((0, 4), (10, 4), dxfattribs=dict(linetype="ByBlock"))


def attributes(msp):
    doc = msp.doc
    block = doc.blocks.new("TAGGED")
    block.add_attdef("NAME", (0, 0))
    block.add_attdef("NOTE", (0, -3))
    ref = msp.add_blockref("TAGGED", (5, 5))
    ref.add_attrib("NAME", "plain", (5, 5))
    note = ref.add_attrib("NOTE", "x", (5, 2))
    text = msp.add_mtext("line one\\Pline two", dxfattribs=dict(insert=(5, 2), char_height=1.5))
    note.embed_mtext(text)


def widths(msp, modern):
    chain = msp.add_polyline2d([(0, 0), (4, 0), (4, 3), (0, 3)], close=True)
    chain.dxf.default_start_width = 0.5
    chain.dxf.default_end_width = 1.0
    chain.vertices[1].dxf.start_width = 0.25
    chain.vertices[1].dxf.end_width = 0.75
    even = msp.add_polyline2d([(10, 0), (14, 0), (14, 3)])
    even.dxf.default_start_width = 0.4
    even.dxf.default_end_width = 0.4
    # A 2D polyline in a plane standing upright (facing -X), with widths.
    upright = msp.add_polyline2d([(0, 0), (3, 0), (3, 2)],
                                 dxfattribs=dict(extrusion=(-1, 0, 0)))
    upright.dxf.elevation = (0, 0, 4)
    upright.dxf.default_start_width = 0.2
    upright.dxf.default_end_width = 0.2
    upright.vertices[0].dxf.start_width = 0.1
    upright.vertices[0].dxf.end_width = 0.5
    if modern:
        # Chains in planes standing upright, facing X and facing -Y.
        msp.add_lwpolyline([(0, 0, 0.2, 0.6), (5, 0, 0.6, 0.6), (5, 4, 0, 0)], format="xyse",
                           dxfattribs=dict(extrusion=(1, 0, 0), elevation=2))
        msp.add_lwpolyline([(1, 1), (3, 1), (3, 5)],
                           dxfattribs=dict(extrusion=(0, -1, 0), const_width=0.3))


CASES = {
    "hatch-ellipses": (("R2000", "R2018"), lambda msp, modern: hatch_ellipses(msp)),
    "texts": (("R12", "R2000", "R2018"), lambda msp, modern: texts(msp)),
    "faces": (("R12", "R2018"), lambda msp, modern: faces(msp)),
    "meshes": (("R12", "R2000"), lambda msp, modern: meshes(msp)),
    "line-types": (("R12", "R2000", "R2018"), line_types),
    "attributes": (("R2018",), lambda msp, modern: attributes(msp)),
    "widths": (("R12", "R2000"), widths),
}


def write(folder):
    for name, (versions, make) in CASES.items():
        for version in versions:
            doc = ezdxf.new(version, setup=True)
            make(doc.modelspace(), version != "R12")
            case = "%s-%s" % (name, version)
            doc.saveas(os.path.join(folder, case + ".dxf"))
            print(case)


def num(v):
    return "%.5f" % (0.0 if abs(v) < 5e-6 else v)


def pt(v):
    return ",".join(num(c) for c in Vec3(v))


def caret_decoded(s):
    out = ""
    i = 0
    while i < len(s):
        if s[i] == "^" and i + 1 < len(s):
            out += "^" if s[i + 1] == " " else chr(ord(s[i + 1]) - 64)
            i += 2
        else:
            out += s[i]
            i += 1
    return out


def common(e):
    return "lt=%s lw=%d ls=%s" % (e.dxf.get("linetype", "ByLayer").lower(),
                                  e.dxf.get("lineweight", -1), num(e.dxf.get("ltscale", 1)))


def face_line(points, hidden):
    return "FACE v=%s hidden=%d" % (";".join(pt(p) for p in points), hidden)


def mesh_faces(e):
    if e.is_poly_face_mesh:
        places = [v.dxf.location for v in e.vertices if v.dxf.flags & 192 == 192]
        for record in (v for v in e.vertices if v.dxf.flags & 192 == 128):
            numbers = [record.dxf.get("vtx%d" % i, 0) for i in range(4)]
            numbers = [n for n in numbers if n]
            corners = [places[abs(n) - 1] for n in numbers]
            hidden = sum(1 << i for i, n in enumerate(numbers) if n < 0)
            if len(corners) == 3:
                corners.append(corners[2])
                hidden = (hidden & 3) | (hidden & 4) << 1
            yield face_line(corners, hidden)
        return
    m, n = e.dxf.m_count, e.dxf.n_count
    rows = m if e.is_m_closed else m - 1
    columns = n if e.is_n_closed else n - 1
    at = lambda a, b: e.get_mesh_vertex((a % m, b % n)).dxf.location
    for i in range(rows):
        for j in range(columns):
            yield face_line([at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)], 0)


def chain_widths(pairs):
    return ";".join("%s,%s" % (num(s), num(e)) for s, e in pairs)


def text_line(e):
    return "TEXT %s %s t=%s w=%s ob=%s flags=%d style=%s" % (
        e.dxf.layer, common(e), caret_decoded(e.dxf.text).replace("\n", "|"), num(e.dxf.width),
        num(math.fmod(e.dxf.oblique + 360, 360)), e.dxf.text_generation_flag & 6,
        e.dxf.style.lower())


def show_entity(e):
    t = e.dxftype()
    head = "%s %s" % (e.dxf.layer, common(e))
    if t in ("LINE", "CIRCLE"):
        return ["%s %s" % (t, head)]
    if t == "TEXT":
        return [text_line(e)]
    if t == "MTEXT":
        return ["MTEXT %s t=%s" % (e.dxf.layer, e.plain_text().replace("\n", "|"))]
    if t == "3DFACE":
        return [face_line([e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3],
                          e.dxf.invisible)]
    if t == "INSERT":
        lines = ["INSERT %s %s" % (e.dxf.layer, e.dxf.name)]
        for a in e.attribs:
            if a.has_embedded_mtext_entity:
                lines.append("MTEXT %s t=%s" % (a.dxf.layer, a.plain_mtext().replace("\n", "|")))
            else:
                lines.append(text_line(a))
        return lines
    if t == "POLYLINE" and (e.is_poly_face_mesh or e.is_polygon_mesh):
        return list(mesh_faces(e))
    if t == "POLYLINE":
        ocs = e.ocs()
        z = e.dxf.elevation.z
        points = [ocs.to_wcs((v.dxf.location.x, v.dxf.location.y, z)) for v in e.vertices]
        start = e.dxf.default_start_width
        end = e.dxf.default_end_width
        pairs = [(v.dxf.get("start_width", start), v.dxf.get("end_width", end))
                 for v in e.vertices]
        return ["CHAIN %s v=%s w=%s" % (head, ";".join(pt(p) for p in points), chain_widths(pairs))]
    if t == "LWPOLYLINE":
        const = e.dxf.const_width
        pairs = [(s or const, w or const) if not (s or w) else (s, w)
                 for _, _, s, w in e.get_points("xyse")]
        return ["CHAIN %s v=%s w=%s" % (head, ";".join(pt(p) for p in e.vertices_in_wcs()),
                                        chain_widths(pairs))]
    if t == "HATCH":
        ocs = e.ocs()
        z = e.dxf.elevation.z
        lines = ["HATCH %s" % head]
        for path in ezdxf.path.from_hatch(e):
            lines.append("BOUNDARY " + ";".join(
                pt(ocs.to_wcs((p.x, p.y, z))) for p in path.flattening(0.0005)))
        return lines
    return ["OTHER %s %s" % (t, e.dxf.layer)]


def show(files):
    for path in files:
        doc = ezdxf.readfile(path)
        print("FILE", os.path.basename(path))
        print("ERRORS", len(doc.audit().errors))
        own = ("byblock", "bylayer", "continuous")
        for lt in sorted(doc.linetypes, key=lambda lt: lt.dxf.name.lower()):
            if lt.dxf.name.lower() in own:
                continue
            dashes = [t.value for t in lt.pattern_tags.tags if t.code == 49] \
                if lt.pattern_tags else []
            print("LTYPE %s %s" % (lt.dxf.name.lower(), ",".join(num(d) for d in dashes)))
        for layer in sorted(doc.layers, key=lambda l: l.dxf.name.lower()):
            print("LAYER %s lt=%s lw=%d" % (layer.dxf.name, layer.dxf.linetype.lower(),
                                           layer.dxf.get("lineweight", -3)))
        for style in sorted(doc.styles, key=lambda s: s.dxf.name.lower()):
            print("STYLE %s" % style.dxf.name.lower())
        for e in doc.modelspace():
            for line in show_entity(e):
                print(line)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        show(sys.argv[2:])
