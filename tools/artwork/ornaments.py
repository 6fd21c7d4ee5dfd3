"""Ornaments shared by several windows: the emblem, rivets and gems."""

import math

from PIL import Image, ImageDraw

from .draw import (
    bevel, dilate, ellipse_mask, gold_image, grain, metal_text, poly_mask, put, radial, radial_mask,
    screen_light, SS, union)
from .fonts import title_font
from .materials import bronze


def star_points(cx, cy, r_out, r_in, n, rot=-90.0):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def emblem(size, glow=True, seed=7):
    """The Quorvel emblem: a gold-ringed dark medallion on a bronze star, with a Q."""
    S = size
    W = H = S
    c = S / 2.0
    rgb = Image.new("RGB", (W, H), (0, 0, 0))
    alpha = Image.new("L", (W, H), 0)

    # bronze eight-point star behind
    star = poly_mask((W, H), star_points(c, c, S * 0.5, S * 0.33, 8, -90))
    star2 = poly_mask((W, H), star_points(c, c, S * 0.42, S * 0.30, 8, -90 + 22.5))
    put(rgb, bronze(W, H, seed, (46, 30, 16), (118, 80, 40), (196, 148, 84)), star)
    put(rgb, bronze(W, H, seed + 3, (40, 26, 14), (96, 64, 32), (160, 116, 60)), star2)
    bevel(rgb, star, width=max(1, S // 60), light=(255, 226, 160), strength=0.9)
    bevel(rgb, star2, width=max(1, S // 70), light=(255, 226, 160), strength=0.7)
    alpha = union(alpha, union(star, star2))

    # gold ring
    ring_o = ellipse_mask((W, H), (c - S * 0.36, c - S * 0.36, c + S * 0.36, c + S * 0.36))
    ring_i = ellipse_mask((W, H), (c - S * 0.30, c - S * 0.30, c + S * 0.30, c + S * 0.30))
    put(rgb, (14, 8, 4), dilate(ring_o, max(1, S // 90)))
    put(rgb, gold_image((W, H), c - S * 0.36, c + S * 0.36, "gold"), ring_o)
    bevel(rgb, ring_o, width=max(1, S // 45), light=(255, 250, 220), dark=(70, 40, 10))
    # dark inner disc with an ember glow in the middle
    inner = radial(W, H, [(0.0, (120, 52, 18)), (0.45, (52, 24, 12)), (1.0, (14, 9, 7))],
                   c, c, S * 0.30, S * 0.30)
    inner = grain(inner, seed + 5, 0.10)
    put(rgb, (10, 6, 4), dilate(ring_i, max(1, S // 80)))
    put(rgb, inner, ring_i)
    bevel(rgb, ring_i, width=max(1, S // 40), light=(255, 200, 120), inverted=True, strength=0.8)
    # rune ticks on the inner edge
    ticks = Image.new("L", (W * SS, H * SS), 0)
    dt = ImageDraw.Draw(ticks)
    for i in range(24):
        a = math.radians(i * 15)
        r0, r1 = S * 0.27 * SS, S * (0.295 if i % 3 else 0.245) * SS
        dt.line([(c * SS + r0 * math.cos(a), c * SS + r0 * math.sin(a)),
                 (c * SS + r1 * math.cos(a), c * SS + r1 * math.sin(a))],
                fill=255, width=max(1, int(S * 0.012 * SS)))
    ticks = ticks.resize((W, H), Image.BOX)
    put(rgb, (214, 160, 80), ticks, 0.8)
    # the Q
    f = title_font(max(8, int(S * 0.42)))
    rgb = metal_text(rgb, (c, c - S * 0.02), "Q", f, "mm", "gold", outline=max(1, S // 60),
                     glow=(255, 140, 40) if glow else None, glow_radius=max(1, S / 24),
                     glow_strength=0.9)
    return rgb, alpha


def rivet(rgb, cx, cy, r, glow=False):
    W, H = rgb.size
    box = (cx - r, cy - r, cx + r, cy + r)
    m = ellipse_mask((W, H), box)
    put(rgb, (10, 6, 3), dilate(m, 1))
    put(rgb, radial(W, H, [(0.0, (255, 240, 190)), (0.5, (214, 160, 76)), (1.0, (96, 58, 20))],
                    cx - r * 0.35, cy - r * 0.35, r * 1.7, r * 1.7), m)
    return rgb


def gem(rgb, cx, cy, r):
    """An amber gem with a glow."""
    W, H = rgb.size
    rgb = screen_light(rgb, (255, 120, 30), radial_mask(W, H, cx, cy, r * 3.2, r * 3.2, 0, 2), 0.8)
    outer = ellipse_mask((W, H), (cx - r - 3, cy - r - 3, cx + r + 3, cy + r + 3))
    put(rgb, (16, 8, 3), dilate(outer, 1))
    put(rgb, gold_image((W, H), cy - r - 3, cy + r + 3, "gold"), outer)
    m = poly_mask((W, H), star_points(cx, cy, r, r * 0.92, 8, -90 + 22.5))
    put(rgb, radial(W, H, [(0.0, (255, 236, 170)), (0.35, (255, 150, 40)), (0.8, (170, 56, 10)),
                           (1.0, (90, 24, 6))], cx - r * 0.3, cy - r * 0.35, r * 1.6, r * 1.6), m)
    hl = ellipse_mask((W, H), (cx - r * 0.55, cy - r * 0.6, cx - r * 0.1, cy - r * 0.2))
    put(rgb, (255, 250, 230), hl, 0.8)
    return rgb
