"""Drawing primitives: RGB images painted through separate "L" masks."""

import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageOps


KEY_BLUE = (0, 0, 255)          # the windows' see-through colour key


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c1, c2))


def ramp(stops, t):
    """Colour at t on a list of (position, colour) stops."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / max(1e-9, p1 - p0))
    return stops[-1][1]


def vgradient(w, h, stops):
    col = Image.new("RGB", (1, h))
    for y in range(h):
        col.putpixel((0, y), ramp(stops, y / max(1, h - 1)))
    return col.resize((w, h), Image.NEAREST)


def hgradient(w, h, stops):
    row = Image.new("RGB", (w, 1))
    for x in range(w):
        row.putpixel((x, 0), ramp(stops, x / max(1, w - 1)))
    return row.resize((w, h), Image.NEAREST)


def radial(w, h, stops, cx=None, cy=None, rx=None, ry=None):
    """Radial gradient, t=0 at the centre and t=1 at radius rx/ry."""
    cx = w / 2 if cx is None else cx
    cy = h / 2 if cy is None else cy
    rx = w / 2 if rx is None else rx
    ry = h / 2 if ry is None else ry
    g = Image.radial_gradient("L")  # 256x256, 0 in the centre, 255 at r=128
    lut = [ramp(stops, min(1.0, v / 128.0)) for v in range(256)]
    big = g.resize((max(1, int(rx * 2)), max(1, int(ry * 2))), Image.BICUBIC)
    rgb = Image.merge("RGB", [big.point([c[i] for c in lut]) for i in range(3)])
    out = Image.new("RGB", (w, h), stops[-1][1])
    out.paste(rgb, (int(round(cx - rx)), int(round(cy - ry))))
    return out


def radial_mask(w, h, cx, cy, rx, ry, inner=0.0, power=1.0):
    """L mask: 255 in the centre fading to 0 at the radius."""
    g = Image.radial_gradient("L")
    lut = []
    for v in range(256):
        t = min(1.0, v / 128.0)
        t = 0.0 if t <= inner else (t - inner) / (1 - inner)
        lut.append(int(255 * (1 - t) ** power))
    g = g.point(lut)
    big = g.resize((max(1, int(rx * 2)), max(1, int(ry * 2))), Image.BICUBIC)
    out = Image.new("L", (w, h), 0)
    out.paste(big, (int(round(cx - rx)), int(round(cy - ry))))
    return out


def value_noise(w, h, cell, rnd, cell_y=None):
    cell_y = cell if cell_y is None else cell_y
    gw, gh = w // cell + 4, h // cell_y + 4
    small = Image.frombytes("L", (gw, gh), rnd.randbytes(gw * gh))
    big = small.resize((gw * cell, gh * cell_y), Image.BICUBIC)
    return big.crop((cell, cell_y, cell + w, cell_y + h))


def fractal(w, h, seed, base=96, octaves=5, persistence=0.55, stretch=1.0):
    """Deterministic fractal value noise, autocontrasted L image."""
    rnd = random.Random(seed)
    out = None
    weight_sum = 0.0
    weight = 1.0
    cell = base
    for _ in range(octaves):
        c = max(1, int(cell))
        cy = max(1, int(cell / stretch))
        layer = value_noise(w, h, c, rnd, cy)
        if out is None:
            out = layer
            weight_sum = weight
        else:
            out = Image.blend(out, layer, weight / (weight_sum + weight))
            weight_sum += weight
        weight *= persistence
        cell /= 2.0
    return ImageOps.autocontrast(out, cutoff=1)


def grain(rgb, seed, amount=0.12):
    """Fine film grain via overlay with noise around mid grey."""
    rnd = random.Random(seed)
    w, h = rgb.size
    n = Image.frombytes("L", (w, h), rnd.randbytes(w * h))
    n = n.point(lambda v: int(128 + (v - 128) * amount))
    return ImageChops.overlay(rgb, Image.merge("RGB", (n, n, n)))


def put(base, src, mask, opacity=1.0):
    """Paint a colour or an image onto base through a mask (in place)."""
    if opacity < 1.0:
        mask = mask.point(lambda v: int(v * opacity))
    if isinstance(src, tuple):
        base.paste(src, (0, 0) + base.size, mask)
    else:
        base.paste(src, (0, 0), mask)


def screen_light(base, colour, mask, strength=1.0):
    """Additive-ish glow: screen a colour onto base through a mask."""
    if strength != 1.0:
        mask = mask.point(lambda v: min(255, int(v * strength)))
    layer = Image.new("RGB", base.size, colour)
    layer = ImageChops.multiply(layer, Image.merge("RGB", (mask, mask, mask)))
    return ImageChops.screen(base, layer)


def shift(img, dx, dy):
    out = Image.new(img.mode, img.size, 0)
    out.paste(img, (dx, dy))
    return out


def erode(mask, n):
    for _ in range(n):
        mask = mask.filter(ImageFilter.MinFilter(3))
    return mask


def dilate(mask, n):
    for _ in range(n):
        mask = mask.filter(ImageFilter.MaxFilter(3))
    return mask


def scale_mask(mask, k):
    return mask.point(lambda v: max(0, min(255, int(v * k))))


def mul(a, b):
    return ImageChops.multiply(a, b)


def sub(a, b):
    return ImageChops.subtract(a, b)


def union(a, b):
    return ImageChops.lighter(a, b)


def threshold(mask, level=128):
    return mask.point(lambda v: 255 if v >= level else 0)


SS = 4  # supersampling for anti-aliased masks


def shape_mask(size, draw_fn):
    """Anti-aliased mask; draw_fn(draw, s) draws with coordinates scaled by s."""
    w, h = size
    m = Image.new("L", (w * SS, h * SS), 0)
    draw_fn(ImageDraw.Draw(m), SS)
    return m.resize(size, Image.BOX)


def poly_mask(size, pts):
    return shape_mask(size, lambda d, s: d.polygon([(x * s, y * s) for x, y in pts], fill=255))


def ellipse_mask(size, box):
    x0, y0, x1, y1 = box
    return shape_mask(size, lambda d, s: d.ellipse((x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), fill=255))


def rrect_mask(size, box, r):
    x0, y0, x1, y1 = box
    return shape_mask(size, lambda d, s: d.rounded_rectangle(
        (x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), radius=r * s, fill=255))


def line_mask(size, pts, width):
    def fn(d, s):
        d.line([(x * s, y * s) for x, y in pts], fill=255, width=int(width * s), joint="curve")
    return shape_mask(size, fn)


def arc_mask(size, box, start, end, width):
    x0, y0, x1, y1 = box
    return shape_mask(size, lambda d, s: d.arc((x0 * s, y0 * s, x1 * s, y1 * s), start, end,
                                               fill=255, width=int(width * s)))


def text_mask(size, xy, text, font, anchor="mm", stroke=0):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).text(xy, text, font=font, fill=255, anchor=anchor, stroke_width=stroke,
                           stroke_fill=255)
    return m


def bevel(rgb, mask, width=3, light=(255, 222, 150), dark=(0, 0, 0), strength=1.0,
          inverted=False, d=None):
    """Light from the top-left: highlight top-left edges, shade bottom-right."""
    d = d or max(1, width // 2 + 1)
    b = mask.filter(ImageFilter.GaussianBlur(width))
    s = shift(b, d, d)
    hl = mul(sub(b, s), mask)
    sh = mul(sub(s, b), mask)
    if inverted:
        hl, sh = sh, hl
    k = 255.0 / max(8, max(hl.getextrema()[1], sh.getextrema()[1]))
    k = min(k, 4.0) * strength
    put(rgb, light, scale_mask(hl, k))
    put(rgb, dark, scale_mask(sh, k * 0.9))
    return rgb


def gold_image(size, top, bottom, style="gold"):
    """Metallic gradient over rows top..bottom, as a full-size image."""
    w, h = size
    stops = {
        "gold": [(0.0, (255, 246, 205)), (0.35, (246, 206, 118)), (0.52, (196, 134, 52)),
                 (0.56, (160, 100, 36)), (0.8, (222, 168, 80)), (1.0, (132, 80, 28))],
        "pale": [(0.0, (255, 253, 240)), (0.4, (255, 236, 180)), (0.55, (236, 190, 110)),
                 (0.8, (250, 214, 140)), (1.0, (196, 140, 66))],
        "bronze": [(0.0, (214, 170, 112)), (0.45, (150, 104, 56)), (0.55, (104, 68, 34)),
                   (1.0, (150, 102, 52))],
    }[style]
    top = int(math.floor(top))
    bottom = int(math.ceil(bottom))
    hh = max(2, bottom - top)
    out = Image.new("RGB", size, stops[-1][1])
    band = vgradient(w, hh, stops)
    top_fill = Image.new("RGB", (w, max(0, top)), stops[0][1])
    out.paste(top_fill, (0, 0))
    out.paste(band, (0, top))
    return out


def metal_text(rgb, xy, text, font, anchor="mm", style="gold", outline=2,
               outline_colour=(22, 12, 6), shadow=0.85, glow=None, glow_radius=6,
               glow_strength=1.0):
    """Paint engraved-metal text (gradient fill, dark outline, shadow, glow)."""
    size = rgb.size
    m = text_mask(size, xy, text, font, anchor)
    o = text_mask(size, xy, text, font, anchor, stroke=outline) if outline else m
    if glow:
        g = o.filter(ImageFilter.GaussianBlur(glow_radius))
        rgb = screen_light(rgb, glow, g, 1.6 * glow_strength)
    if shadow:
        put(rgb, (0, 0, 0), shift(o.filter(ImageFilter.GaussianBlur(1.2)), 1, 2), shadow)
    if outline:
        put(rgb, outline_colour, o)
    bb = m.getbbox()
    if bb:
        put(rgb, gold_image(size, bb[1], bb[3], style), m)
        # a thin bright rim at the top of each stroke
        rim = mul(m, sub(m, shift(m, 0, 1)))
        put(rgb, (255, 250, 228), rim, 0.5)
    return rgb


def rgba(rgb, alpha):
    out = rgb.copy()
    out.putalpha(alpha)
    return out


def unblue_rgb(img):
    """Nudge any exact (0,0,255) pixel to (0,0,254) (safety net; warm art never has it)."""
    r, g, b = img.split()[:3]
    is_key = mul(mul(r.point(lambda v: 255 if v == 0 else 0), g.point(lambda v: 255 if v == 0 else 0)),
                 b.point(lambda v: 255 if v == 255 else 0))
    if is_key.getbbox() is None:
        return img
    fixed = img.copy()
    put(fixed, (8, 6, 30), is_key) if img.mode == "RGB" else fixed.paste((8, 6, 30, 255), (0, 0) + img.size, is_key)
    return fixed
