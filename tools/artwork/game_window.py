"""The game window's title bar, its button area, logo and window buttons."""

import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageOps

from .draw import (
    bevel, dilate, gold_image, grain, line_mask, mix, mul, poly_mask, put, rgba, rrect_mask,
    scale_mask, screen_light, shift, sub, text_mask, unblue_rgb, union, vgradient)
from .fonts import title_font
from .ornaments import gem


TB_H = 58


def titlebar_profile(w, seed=1):
    """The title bar's band: a vertical profile that stretches well in x."""
    rgb = vgradient(w, TB_H, [
        (0.0, (120, 86, 48)), (0.02, (84, 60, 36)), (0.05, (58, 42, 28)), (0.45, (40, 29, 20)),
        (0.85, (24, 17, 12)), (0.87, (20, 14, 10)), (0.88, (10, 7, 5)), (1.0, (10, 7, 5))])
    # faint horizontal brushing (invariant enough under horizontal stretching)
    rnd = random.Random(seed)
    col = Image.frombytes("L", (1, TB_H), rnd.randbytes(TB_H)).filter(ImageFilter.GaussianBlur(0.6))
    n = ImageOps.autocontrast(col).resize((w, TB_H), Image.NEAREST)
    n = n.point(lambda v: int(128 + (v - 128) * 0.18))
    rgb = ImageChops.overlay(rgb, Image.merge("RGB", (n, n, n)))
    d = ImageDraw.Draw(rgb)
    # gold edge at the bottom: dark, gold, bright, gold, dark
    d.line([(0, 51), (w, 51)], fill=(8, 5, 3))
    d.line([(0, 52), (w, 52)], fill=(128, 84, 34))
    d.line([(0, 53), (w, 53)], fill=(236, 190, 104))
    d.line([(0, 54), (w, 54)], fill=(176, 124, 52))
    d.line([(0, 55), (w, 55)], fill=(72, 46, 20))
    d.line([(0, 56), (w, 56)], fill=(14, 9, 6))
    d.line([(0, 57), (w, 57)], fill=(6, 4, 3))
    d.line([(0, 0), (w, 0)], fill=(150, 110, 62))
    return rgb


def make_titlebar():
    return unblue_rgb(titlebar_profile(782, seed=21))


def make_buttonarea():
    W = 422
    rgb = titlebar_profile(W, seed=21)
    # a raised plate with a slanted left end holding the buttons
    px = 44
    plate_pts = [(px, 50), (px + 26, 1), (W + 2, 1), (W + 2, 50)]
    pm = poly_mask((W, TB_H), plate_pts)
    put(rgb, (0, 0, 0), shift(pm.filter(ImageFilter.GaussianBlur(3)), -3, 0), 0.7)
    plate = vgradient(W, TB_H, [(0, (92, 64, 36)), (0.08, (64, 45, 28)), (0.5, (44, 31, 21)), (1, (26, 18, 12))])
    plate = grain(plate, 22, 0.08)
    put(rgb, plate, pm)
    bevel(rgb, pm, width=2, strength=0.9)
    edge = sub(pm, shift(pm, 2, 0))
    band = poly_mask((W, TB_H), [(0, 0), (W, 0), (W, 50), (0, 50)])
    put(rgb, gold_image((W, TB_H), 0, TB_H, "gold"), mul(edge, band))
    # recessed slot behind the text buttons
    slot = rrect_mask((W, TB_H), (64, 19, 296, 45), 5)
    put(rgb, (140, 100, 50), dilate(slot, 1), 0.7)
    put(rgb, vgradient(W, TB_H, [(0, (10, 7, 5)), (1, (22, 16, 11))]), slot)
    bevel(rgb, slot, width=1, light=(120, 90, 50), inverted=True)
    # diamond stud on the slanted end and a thin gold rule above the slot
    rgb = gem(rgb, px + 14, 26, 3)
    rule = poly_mask((W, TB_H), [(80, 11), (300, 10), (300, 12)])
    put(rgb, (200, 150, 72), rule, 0.7)
    # redraw the bottom gold edge across everything (continuity with the bar)
    band = titlebar_profile(W, seed=21).crop((0, 51, W, TB_H))
    rgb.paste(band, (0, 51))
    return unblue_rgb(rgb)


def make_game_logo():
    W, H = 129, 51
    rgb = Image.new("RGB", (W, H), (0, 0, 0))
    size = 40
    while size > 10:
        f = title_font(size)
        bb = f.getbbox("Quorvel")
        if bb[2] - bb[0] <= W - 10:
            break
        size -= 1
    # glow / shadow / outline / gold built as masks so alpha is right
    m = text_mask((W, H), (W / 2, 22), "Quorvel", f, "mm")
    o = text_mask((W, H), (W / 2, 22), "Quorvel", f, "mm", stroke=2)
    glow = o.filter(ImageFilter.GaussianBlur(4))
    rgb.paste((255, 130, 40), (0, 0, W, H))
    a = scale_mask(glow, 0.8)
    put(rgb, (20, 10, 4), o)
    a = union(a, o)
    bb = m.getbbox()
    put(rgb, gold_image((W, H), bb[1], bb[3], "gold"), m)
    # flourish
    fy = 43
    orn = union(poly_mask((W, H), [(10, fy), (58, fy - 1.6), (58, fy + 1.6)]),
                poly_mask((W, H), [(W - 10, fy), (W - 58, fy - 1.6), (W - 58, fy + 1.6)]))
    dia = poly_mask((W, H), [(W / 2, fy - 5), (W / 2 + 6, fy), (W / 2, fy + 5), (W / 2 - 6, fy)])
    orn = union(orn, dia)
    put(rgb, (20, 10, 4), dilate(orn, 1))
    put(rgb, gold_image((W, H), fy - 5, fy + 5, "gold"), orn)
    a = union(a, dilate(orn, 1))
    return rgba(unblue_rgb(rgb), a)


def game_window_button(icon, over):
    W, H = 32, 27
    size = (W, H)
    rgb = Image.new("RGB", size, (0, 0, 0))
    a = Image.new("L", size, 0)
    outer = rrect_mask(size, (1, 1, W - 1, H - 1), 6)
    if over:
        glow = outer.filter(ImageFilter.GaussianBlur(1.5))
        rgb.paste((255, 140, 40) if icon != "cross" else (255, 90, 40), (0, 0, W, H))
        a = scale_mask(glow, 0.9)
    put(rgb, (8, 5, 3), outer)
    a = union(a, outer)
    rim = rrect_mask(size, (2, 2, W - 2, H - 2), 5)
    put(rgb, gold_image(size, 2, H - 2, "pale" if over else "bronze"), rim)
    face = rrect_mask(size, (4, 4, W - 4, H - 4), 3)
    if over:
        top, bot = ((150, 70, 34), (80, 26, 12)) if icon == "cross" else ((128, 86, 40), (70, 42, 20))
    else:
        top, bot = (64, 45, 28), (28, 19, 12)
    put(rgb, vgradient(W, H, [(0, top), (0.5, mix(top, bot, 0.6)), (1, bot)]), face)
    cx, cy = W / 2, H / 2
    if icon == "bar":
        im = rrect_mask(size, (cx - 6, cy + 2, cx + 6, cy + 5), 1)
    elif icon == "square":
        im = sub(rrect_mask(size, (cx - 6, cy - 5, cx + 6, cy + 6), 1),
                 Image.new("L", size, 0))
        im = sub(im, rrect_mask(size, (cx - 4, cy - 2, cx + 4, cy + 4), 0.5))
    elif icon == "squares":
        # Restore: a smaller window in front of another, as the maximised
        # window's button shows.
        back = sub(rrect_mask(size, (cx - 3, cy - 6, cx + 7, cy + 3), 1),
                   rrect_mask(size, (cx - 1, cy - 4, cx + 5, cy + 1), 0.5))
        front_outline = rrect_mask(size, (cx - 7, cy - 2, cx + 3, cy + 7), 1)
        front = sub(front_outline, rrect_mask(size, (cx - 5, cy + 1, cx + 1, cy + 5), 0.5))
        im = union(sub(back, front_outline), front)
    else:
        im = union(line_mask(size, [(cx - 5, cy - 5), (cx + 5, cy + 5)], 2.6),
                   line_mask(size, [(cx - 5, cy + 5), (cx + 5, cy - 5)], 2.6))
    if over:
        rgb = screen_light(rgb, (255, 200, 120), im.filter(ImageFilter.GaussianBlur(1.5)), 1.2)
    put(rgb, (14, 7, 3), dilate(im, 1), 0.9)
    put(rgb, (255, 246, 220) if over else (226, 178, 96), im)
    return rgba(unblue_rgb(rgb), a)
