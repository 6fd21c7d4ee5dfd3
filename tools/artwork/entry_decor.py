"""The two decorations laid over the entry window: the banner and the shield."""

import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageOps

from .draw import (
    dilate, ellipse_mask, erode, fractal, gold_image, grain, hgradient, line_mask, mul, poly_mask,
    put, rgba, rrect_mask, scale_mask, screen_light, shift, SS, sub, threshold, unblue_rgb, union,
    vgradient)
from .ornaments import emblem


def make_decor_left():
    """A hanging war banner with the emblem (soft alpha; sits on the panel)."""
    W, H = 162, 417
    rgb = Image.new("RGB", (W, H), (0, 0, 0))
    a = Image.new("L", (W, H), 0)
    pole_y = 142
    # banner cloth with a swallowtail
    cloth_pts = [(26, pole_y + 4), (136, pole_y + 4), (136, 372), (81, 412), (26, 372)]
    cloth = poly_mask((W, H), cloth_pts)
    shadow = shift(cloth.filter(ImageFilter.GaussianBlur(5)), 4, 6)
    put(rgb, (0, 0, 0), shadow)
    a = union(a, scale_mask(shadow, 0.7))
    folds = fractal(W, H, 71, base=40, octaves=3, stretch=0.15)
    cloth_rgb = ImageOps.colorize(folds, (40, 8, 8), (150, 40, 24), (92, 20, 14))
    shade = hgradient(W, H, [(0, (60, 60, 60)), (0.2, (230, 230, 230)), (0.5, (255, 255, 255)),
                             (0.8, (210, 210, 210)), (1, (60, 60, 60))])
    cloth_rgb = ImageChops.multiply(cloth_rgb, shade)
    cloth_rgb = ImageChops.multiply(cloth_rgb, vgradient(W, H, [(0, (150, 150, 150)), (0.45, (255, 255, 255)),
                                                                (1, (120, 120, 120))]))
    cloth_rgb = grain(cloth_rgb, 72, 0.12)
    put(rgb, cloth_rgb, cloth)
    # gold trim
    trim = sub(cloth, erode(cloth, 4))
    put(rgb, gold_image((W, H), 0, H, "bronze"), trim)
    put(rgb, (230, 180, 96), sub(erode(cloth, 1), erode(cloth, 3)), 0.8)
    inner_line = sub(erode(cloth, 8), erode(cloth, 10))
    put(rgb, (214, 160, 76), inner_line, 0.85)
    a = union(a, cloth)
    # emblem on the cloth
    es = 96
    em_rgb, em_a = emblem(es, glow=True, seed=33)
    ex, ey = int(81 - es / 2), 222
    layer = Image.new("RGB", (W, H))
    am = Image.new("L", (W, H), 0)
    layer.paste(em_rgb, (ex, ey))
    am.paste(em_a, (ex, ey))
    put(rgb, (10, 0, 0), shift(am.filter(ImageFilter.GaussianBlur(3)), 2, 4), 0.7)
    put(rgb, layer, am)
    # a little diamond row under the emblem
    for i, yy in enumerate((336, 352)):
        d = poly_mask((W, H), [(81, yy - 5), (86, yy), (81, yy + 5), (76, yy)])
        put(rgb, (240, 196, 110), d)
    # pole with finials
    pole = rrect_mask((W, H), (8, pole_y - 4, 154, pole_y + 5), 4)
    put(rgb, (0, 0, 0), shift(pole.filter(ImageFilter.GaussianBlur(3)), 2, 3), 0.8)
    a = union(a, scale_mask(shift(pole.filter(ImageFilter.GaussianBlur(3)), 2, 3), 0.7))
    put(rgb, gold_image((W, H), pole_y - 4, pole_y + 5, "bronze"), pole)
    a = union(a, pole)
    for fx in (7, 155):
        fin = poly_mask((W, H), [(fx, pole_y - 9), (fx + 6, pole_y), (fx, pole_y + 10), (fx - 6, pole_y)])
        ball = ellipse_mask((W, H), (fx - 5, pole_y - 5, fx + 5, pole_y + 5))
        m = union(fin, ball)
        put(rgb, (20, 10, 4), dilate(m, 1))
        put(rgb, gold_image((W, H), pole_y - 9, pole_y + 10, "gold"), m)
        a = union(a, dilate(m, 1))
    # cords/tassels hanging from the ends of the pole
    for tx in (18, 144):
        cord = line_mask((W, H), [(tx, pole_y + 4), (tx + (2 if tx < 81 else -2), pole_y + 60)], 2)
        tassel = poly_mask((W, H), [(tx - 3, pole_y + 60), (tx + 3, pole_y + 60), (tx + 6, pole_y + 86),
                                    (tx - 6, pole_y + 86)])
        knot = ellipse_mask((W, H), (tx - 5, pole_y + 54, tx + 5, pole_y + 64))
        m = union(union(cord, tassel), knot)
        put(rgb, (20, 10, 4), dilate(m, 1))
        put(rgb, gold_image((W, H), pole_y, pole_y + 86, "gold"), m)
        fringe = Image.new("L", (W, H), 0)
        dfr = ImageDraw.Draw(fringe)
        for k in (-3, 0, 3):
            dfr.line([(tx + k * 0.5, pole_y + 68), (tx + k, pole_y + 85)], fill=255)
        put(rgb, (90, 52, 18), mul(fringe, tassel), 0.8)
        a = union(a, dilate(m, 1))
    rgb = unblue_rgb(rgb)
    return rgba(rgb, a)


def make_decor_bottom():
    """A rune shield with crossed swords (hard alpha: it hangs over the keyed surround)."""
    W, H = 162, 149
    rgb = Image.new("RGB", (W, H), (0, 0, 0))
    a = Image.new("L", (W, H), 0)
    cx, cy = 81, 74

    # crossed swords behind
    def sword(angle):
        ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

        def P(u, v):  # u along the blade, v across
            return (cx + u * ca - v * sa, cy + u * sa + v * ca)
        blade = poly_mask((W, H), [P(-60, -4), P(62, -4), P(76, 0), P(62, 4), P(-60, 4)])
        guard = poly_mask((W, H), [P(-58, -14), P(-52, -14), P(-52, 14), P(-58, 14)])
        grip = poly_mask((W, H), [P(-74, -3), P(-58, -3), P(-58, 3), P(-74, 3)])
        pommel = ellipse_mask((W, H), (P(-78, 0)[0] - 4, P(-78, 0)[1] - 4, P(-78, 0)[0] + 4, P(-78, 0)[1] + 4))
        return blade, union(union(guard, grip), pommel)
    for ang in (-35, 215):
        blade, hilt = sword(ang)
        put(rgb, (14, 8, 4), dilate(union(blade, hilt), 1))
        a = union(a, dilate(union(blade, hilt), 1))
        steel = vgradient(W, H, [(0, (210, 196, 170)), (0.5, (120, 106, 88)), (1, (180, 164, 138))])
        put(rgb, steel, blade)
        put(rgb, gold_image((W, H), 0, H, "gold"), hilt)
    # shield/medallion
    em_rgb, em_a = emblem(132, glow=True, seed=44)
    layer = Image.new("RGB", (W, H))
    am = Image.new("L", (W, H), 0)
    layer.paste(em_rgb, (cx - 66, cy - 66))
    am.paste(em_a, (cx - 66, cy - 66))
    put(rgb, (0, 0, 0), shift(am.filter(ImageFilter.GaussianBlur(3)), 2, 3), 0.8)
    put(rgb, layer, am)
    a = union(a, am)
    # glowing rune ring around the Q
    runes = Image.new("L", (W * SS, H * SS), 0)
    dr = ImageDraw.Draw(runes)
    rnd = random.Random(5)
    for i in range(10):
        ang = math.radians(i * 36 + 18)
        rx, ry = cx + 30 * math.cos(ang), cy + 30 * math.sin(ang)
        pts = [(rx + rnd.uniform(-3.5, 3.5), ry + rnd.uniform(-3.5, 3.5)) for _ in range(3)]
        dr.line([(x * SS, y * SS) for x, y in pts], fill=255, width=int(1.3 * SS))
    runes = mul(runes.resize((W, H), Image.BOX), ellipse_mask((W, H), (cx - 40, cy - 40, cx + 40, cy + 40)))
    rgb = screen_light(rgb, (255, 140, 40), mul(runes.filter(ImageFilter.GaussianBlur(2.5)), am), 1.6)
    put(rgb, (255, 220, 150), runes)
    rgb = unblue_rgb(rgb)
    return rgba(rgb, threshold(a, 128))
