"""Button faces shared by the windows: text plaques and round metal buttons."""

from PIL import Image, ImageChops, ImageFilter, ImageOps

from .draw import (
    dilate, ellipse_mask, fractal, gold_image, grain, line_mask, metal_text, mul, poly_mask, put,
    radial, radial_mask, rrect_mask, screen_light, unblue_rgb, union, vgradient)
from .fonts import cjk_font, cjk_sans


def plaque(size, rect, over, radius=4, base=None, seed=1):
    """A bronze plaque with a gold rim; returns the RGB image."""
    W, H = size
    rgb = base.copy() if base is not None else Image.new("RGB", size, (16, 11, 8))
    x0, y0, x1, y1 = rect
    outer = rrect_mask(size, (x0, y0, x1, y1), radius)
    rim = rrect_mask(size, (x0 + 1, y0 + 1, x1 - 1, y1 - 1), max(1, radius - 1))
    inner = rrect_mask(size, (x0 + 3, y0 + 3, x1 - 3, y1 - 3), max(1, radius - 2))
    put(rgb, (8, 5, 3), outer)
    if over:
        put(rgb, gold_image(size, y0, y1, "pale"), rim)
        fill = vgradient(W, H, [(0, (128, 84, 40)), (0.45, (92, 56, 26)), (0.55, (70, 40, 18)), (1, (104, 64, 28))])
    else:
        put(rgb, gold_image(size, y0, y1, "bronze"), rim)
        fill = vgradient(W, H, [(0, (70, 48, 28)), (0.45, (44, 30, 18)), (0.55, (32, 21, 13)), (1, (48, 32, 18))])
    fill = ImageChops.multiply(fill, ImageOps.colorize(fractal(W, H, seed, base=24, octaves=3),
                                                       (200, 200, 200), (255, 255, 255)))
    fill = grain(fill, seed + 1, 0.1)
    put(rgb, (10, 6, 4), dilate(inner, 1) if False else inner)
    inner2 = rrect_mask(size, (x0 + 4, y0 + 4, x1 - 4, y1 - 4), max(1, radius - 2))
    put(rgb, fill, inner2)
    # top sheen
    sheen = mul(inner2, vgradient(W, H, [(0, (255, 255, 255)), (0.5, (0, 0, 0)), (1, (0, 0, 0))]).convert("L"))
    sheen_y = Image.new("L", size, 0)
    sheen_y.paste(sheen.crop((0, 0, W, H)), (0, 0))
    rgb = screen_light(rgb, (120, 90, 50) if not over else (200, 150, 80), sheen, 0.35)
    if over:
        cxm, cym = (x0 + x1) / 2, (y0 + y1) / 2
        rgb = screen_light(rgb, (255, 140, 40),
                           mul(inner2, radial_mask(W, H, cxm, cym, (x1 - x0) * 0.55, (y1 - y0) * 0.9, 0, 1.3)), 0.9)
    return rgb


def text_button(size, rect, text, font_size, over, base=None, seed=1, sans=False, diamonds=True):
    rgb = plaque(size, rect, over, base=base, seed=seed)
    x0, y0, x1, y1 = rect
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    f = cjk_sans(font_size) if sans else cjk_font(font_size)
    W, H = size
    if diamonds and (x1 - x0) > 100:
        for dx in (x0 + 11, x1 - 11):
            d = poly_mask(size, [(dx, cy - 4), (dx + 4, cy), (dx, cy + 4), (dx - 4, cy)])
            put(rgb, (255, 226, 150) if over else (200, 150, 72), d)
            if over:
                rgb = screen_light(rgb, (255, 150, 50), d.filter(ImageFilter.GaussianBlur(3)), 1.2)
    rgb = metal_text(rgb, (cx, cy), text, f, "mm", "pale" if over else "gold", outline=1,
                     outline_colour=(20, 10, 4), shadow=0.8,
                     glow=(255, 150, 50) if over else None, glow_radius=4, glow_strength=1.0)
    return unblue_rgb(rgb)


def round_button(base, cx, cy, r, icon, over, ring_style=None, seed=3):
    """A circular metal button with a bar or a cross, painted over base (RGB)."""
    rgb = base.copy()
    W, H = rgb.size
    outer = ellipse_mask((W, H), (cx - r, cy - r, cx + r, cy + r))
    ring = ellipse_mask((W, H), (cx - r + 1, cy - r + 1, cx + r - 1, cy + r - 1))
    face_r = r - max(2.5, r * 0.2)
    face = ellipse_mask((W, H), (cx - face_r, cy - face_r, cx + face_r, cy + face_r))
    if over:
        rgb = screen_light(rgb, (255, 130, 40), radial_mask(W, H, cx, cy, r * 1.6, r * 1.6, 0.4, 1.5), 0.9)
    put(rgb, (6, 4, 2), outer)
    put(rgb, gold_image((W, H), cy - r, cy + r, "pale" if over else "gold"), ring)
    if over:
        fc = radial(W, H, [(0, (150, 86, 34)), (0.7, (84, 44, 18)), (1, (40, 22, 10))], cx - r * 0.2,
                    cy - r * 0.3, face_r * 1.4, face_r * 1.4)
    else:
        fc = radial(W, H, [(0, (72, 50, 30)), (0.7, (36, 24, 15)), (1, (18, 12, 8))], cx - r * 0.2,
                    cy - r * 0.3, face_r * 1.4, face_r * 1.4)
    put(rgb, (20, 10, 4), dilate(face, 1))
    put(rgb, fc, face)
    # icon
    k = face_r * 0.5
    sw = max(2.0, r * 0.2)
    if icon == "bar":
        im = rrect_mask((W, H), (cx - k * 1.1, cy - sw / 2, cx + k * 1.1, cy + sw / 2), sw / 3)
    else:
        im = union(line_mask((W, H), [(cx - k, cy - k), (cx + k, cy + k)], sw),
                   line_mask((W, H), [(cx - k, cy + k), (cx + k, cy - k)], sw))
    if over:
        rgb = screen_light(rgb, (255, 170, 70), im.filter(ImageFilter.GaussianBlur(2)), 1.4)
    put(rgb, (16, 8, 3), dilate(im, 1), 0.8)
    put(rgb, (255, 244, 214) if over else (232, 186, 104), im)
    return unblue_rgb(rgb)
