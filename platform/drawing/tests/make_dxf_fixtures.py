"""Writes the DXF files the drawing tests read, with ezdxf, into a folder.

Every drawing lies in the square (0, 0)-(100, 100); the tests draw it at 2
pixels a unit (device y = 200 - 2 y) and look at the pixels named below.

    make_dxf_fixtures.py FOLDER
"""
import math
import sys

import ezdxf

RED, YELLOW, GREEN, BLUE, MAGENTA = 1, 2, 3, 5, 6


def content(doc):
    doc.layers.add("Линии", color=RED)
    doc.layers.add("Выключен", color=RED).off()
    doc.layers.add("Заморожен", color=RED).freeze()
    doc.layers.add("Тексты", color=GREEN)
    doc.styles.add("Надписи", font="arial.ttf")

    # Block C: a yellow upright line; block B: a line in the colour of its
    # reference and C inside it.
    c = doc.blocks.new("C")
    c.add_line((0, 0), (0, 5), dxfattribs={"color": YELLOW})
    b = doc.blocks.new("B")
    b.add_line((0, 0), (5, 0), dxfattribs={"color": 0})
    b.add_blockref("C", (0, 0))

    msp = doc.modelspace()
    # (100, 180) red: a line of the layer's colour.
    msp.add_line((10, 10), (90, 10), dxfattribs={"layer": "Линии"})
    # (140, 100) the circle's rightmost point: true colour (0, 128, 255) from
    # 2004 on, blue before (the versions without true colour).
    circle = msp.add_circle((50, 50), 20, dxfattribs={"color": BLUE})
    circle.rgb = (0, 128, 255)
    # (40, 60) magenta: the bottom of a half circle bulging down.
    msp.add_lwpolyline([(10, 80, 0, 0, 1), (30, 80, 0, 0, 0)], format="xyseb",
                       dxfattribs={"color": MAGENTA})
    # (140, 60) green: inside a filled square (corners in the solid's Z order).
    msp.add_solid([(60, 60), (80, 60), (60, 80), (80, 80)], dxfattribs={"color": GREEN})
    # (40, 120) blue: inside a solid hatch.
    hatch = msp.add_hatch(color=BLUE)
    hatch.paths.add_polyline_path([(10, 30), (30, 30), (30, 50), (10, 50)], is_closed=True)
    # (170, 150) magenta and (160, 160) yellow: B turned a quarter, doubled.
    msp.add_blockref("B", (85, 20), dxfattribs={"rotation": 90, "xscale": 2, "yscale": 2,
                                                "color": MAGENTA})
    # (100, 10) stays empty: lines on a layer switched off and on a frozen one.
    msp.add_line((10, 95), (90, 95), dxfattribs={"layer": "Выключен"})
    msp.add_line((10, 97), (90, 97), dxfattribs={"layer": "Заморожен"})

    # The other kinds, where no pixel is looked at.
    msp.add_point((95, 50))
    msp.add_arc((50, 50), 10, 0, 90)
    msp.add_ellipse((50, 50), major_axis=(8, 0), ratio=0.5)
    msp.add_ellipse((50, 50), major_axis=(6, 0), ratio=0.5, start_param=0, end_param=math.pi)
    msp.add_spline([(40, 20), (45, 25), (50, 20), (55, 25)])
    msp.add_polyline2d([(60, 30), (70, 30), (70, 40)], dxfattribs={"closed": True})
    msp.add_polyline3d([(60, 45, 1), (70, 45, 2)])
    msp.add_trace([(90, 60), (92, 60), (90, 62), (92, 62)])
    msp.add_3dface([(90, 70, 0), (92, 70, 0), (92, 72, 0), (90, 72, 0)])
    msp.add_text("Привет", dxfattribs={"layer": "Тексты", "height": 4, "style": "Надписи"}
                 ).set_placement((40, 85))
    msp.add_mtext("{\\fArial|b1;Жирный}\\PСтрока", dxfattribs={"layer": "Тексты",
                                                              "char_height": 3,
                                                              "insert": (60, 92)})
    dim = msp.add_linear_dim(base=(10, 5), p1=(10, 10), p2=(30, 10))
    dim.render()
    msp.add_leader([(70, 20), (75, 25), (80, 25)])

    props = doc.rootdict.add_xrecord("DWGPROPS")
    props.extend([(1, "DWGPROPS COOKIE"), (2, "План участка"), (3, ""), (4, "Автор"),
                  (6, "Съёмка 2026 года"), (7, ""), (8, ""), (9, "")])


def write(folder, name, version, header_extents, code_page=None):
    doc = ezdxf.new(version)
    if code_page:
        doc.encoding = "cp1251"
    content(doc)
    if header_extents:
        # The header's extent is taken from the model space's on saving.
        doc.modelspace().dxf.extmin = (0, 0, 0)
        doc.modelspace().dxf.extmax = (100, 100, 0)
    doc.saveas(f"{folder}/{name}")


def self_reference(folder):
    doc = ezdxf.new("R2000")
    a = doc.blocks.new("A")
    a.add_line((0, 0), (1, 1))
    a.add_blockref("A", (1, 1))
    doc.modelspace().add_blockref("A", (0, 0))
    doc.saveas(f"{folder}/self_reference.dxf")


def main():
    folder = sys.argv[1]
    write(folder, "entities_r2000.dxf", "R2000", False, "ANSI_1251")
    write(folder, "entities_r2018.dxf", "R2018", True)
    self_reference(folder)


main()
