#!/usr/bin/env python3
"""Generate the Quorvel launcher window artwork.

Run with Debian's interpreter from anywhere:

    /usr/bin/python3 tools/make_artwork.py

Needs only the standard library, Debian's python3-pil (Pillow) and Debian
fonts: fonts-noto-cjk (fallback fonts-wqy-zenhei) for the Chinese words and
fonts-urw-base35 / fonts-dejavu-core for the Latin "Quorvel" title (the Noto
CJK serif is used as a last resort for Latin too).

Every picture is written into <repo>/assets/ (the repo root is found from this
script's own location).  The output is deterministic: all randomness comes
from random.Random(seed) with fixed seeds.  A contact sheet composing the
three windows is written to <repo>/build/artwork-preview.png (not an asset).

The windows use pure blue RGB (0, 0, 255) as a see-through colour key, so no
opaque pixel of any picture may be exactly (0, 0, 255); the check at the end
asserts that, along with every file's size and format.
"""

import math
import os
import random
import sys

try:
    from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont, ImageOps
except ImportError:  # pragma: no cover - depends on the machine
    sys.exit(
        "make_artwork.py: Pillow (PIL) is missing for %s.\n"
        "Install Debian's package:  apt-get install -y python3-pil\n"
        "and run the script with Debian's interpreter:  /usr/bin/python3 tools/make_artwork.py"
        % sys.executable
    )

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
BUILD = os.path.join(ROOT, "build")

KEY_BLUE = (0, 0, 255)          # the windows' see-through colour key
ENTRY_BG_OFFSET_X = 5           # entry_background.png is drawn at window (5, 0)
JPEG_OPTS = dict(quality=93, subsampling=0, optimize=False, progressive=False)

# --------------------------------------------------------------------------
# fonts
# --------------------------------------------------------------------------

CJK_SERIF_BOLD = [
    ("/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc", "SC"),
    ("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", "SC"),
    ("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", None),
]
CJK_SANS_BOLD = [
    ("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", "SC"),
    ("/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc", "SC"),
    ("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", None),
]
LATIN_SERIF_BOLD = [
    ("/usr/share/fonts/opentype/urw-base35/C059-Bold.otf", None),
    ("/usr/share/fonts/opentype/urw-base35/P052-Bold.otf", None),
    ("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", None),
    ("/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc", "SC"),
    ("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", None),
]
_font_cache = {}


def _font(candidates, size, what, package):
    key = (id(candidates), size)
    if key in _font_cache:
        return _font_cache[key]
    for path, want in candidates:
        if not os.path.exists(path):
            continue
        font = None
        if path.endswith(".ttc") and want:
            for index in range(12):
                try:
                    f = ImageFont.truetype(path, size, index=index)
                except OSError:
                    break
                if want in f.getname()[0]:
                    font = f
                    break
        if font is None:
            font = ImageFont.truetype(path, size)
        _font_cache[key] = font
        return font
    sys.exit("make_artwork.py: no %s font found; install Debian's package: "
             "apt-get install -y %s" % (what, package))


def cjk_font(size):
    return _font(CJK_SERIF_BOLD, size, "Chinese (CJK)", "fonts-noto-cjk")


def cjk_sans(size):
    return _font(CJK_SANS_BOLD, size, "Chinese (CJK)", "fonts-noto-cjk")


def title_font(size):
    return _font(LATIN_SERIF_BOLD, size, "serif", "fonts-urw-base35")


# --------------------------------------------------------------------------
# small image toolkit (RGB images + separate "L" masks)
# --------------------------------------------------------------------------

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


# --------------------------------------------------------------------------
# materials
# --------------------------------------------------------------------------

def stone(w, h, seed, dark=(12, 9, 7), mid=(46, 35, 26), light=(92, 74, 54)):
    n = fractal(w, h, seed, base=128, octaves=6, persistence=0.58)
    # soft veins: a second noise folded around its middle
    v = fractal(w, h, seed + 1, base=160, octaves=4, persistence=0.5)
    v = v.point(lambda t: max(0, 255 - abs(t - 128) * 9))
    img = ImageOps.colorize(n, dark, light, mid)
    put(img, (110, 88, 62), v.filter(ImageFilter.GaussianBlur(0.6)), 0.12)
    return grain(img, seed + 2, 0.16)


def bronze(w, h, seed, dark=(30, 20, 12), mid=(78, 54, 30), light=(140, 100, 56)):
    n1 = fractal(w, h, seed, base=64, octaves=4, persistence=0.5, stretch=6.0)  # brushed
    n2 = fractal(w, h, seed + 1, base=96, octaves=4, persistence=0.55)
    n = Image.blend(n1, n2, 0.45)
    img = ImageOps.colorize(n, dark, light, mid)
    return grain(img, seed + 2, 0.12)


# --------------------------------------------------------------------------
# shared ornaments
# --------------------------------------------------------------------------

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


# --------------------------------------------------------------------------
# entry window background
# --------------------------------------------------------------------------

EW, EH = 1280, 768            # entry window client size
CW, CH = 1290, 800            # drawing canvas in window coordinates (x 0..1289)
BODY = (48, 148, 1244, 748)   # outer edge of the stone/metal panel
BORDER = 16
CREST_X = 786
SCENE = (64, 164, 410, 728)
DIVIDER = (410, 164, 421, 728)
WEB = (436, 282, 1136, 662)
WEB_FRAME = (426, 272, 1146, 672)
LINK_BAR = (500, 220, 1088, 271)
LINK_BUTTONS = {
    # name: (text, window x, y, w, h, visible w, visible h)
    "official": ("官方网站", 516, 229, 119, 37, 119, 37),
    "topup": ("充值中心", 644, 229, 138, 36, 138, 36),
    "service": ("客服中心", 793, 232, 140, 36, 133, 33),
    "forum": ("游戏论坛", 937, 229, 135, 36, 135, 36),
}
MIN_BTN = (1120, 167, 26, 26)
CLOSE_BTN = (1148, 165, 30, 32)
CLEAR_BTN = (972, 674, 91, 28)
VERSION_LABEL = (1149, 712, 66, 13)
BTN_PLATE = (1111, 159, 1187, 203)
CLEAR_TAB = (956, 668, 1079, 709)
VERSION_PLATE = (1143, 707, 1219, 730)
DECOR_LEFT_AT = (203, 145)
DECOR_BOTTOM_AT = (23, 440)


def body_polygon(box, c=26):
    x0, y0, x1, y1 = box
    return [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c), (x1 - c, y1),
            (x0 + c, y1), (x0, y1 - c), (x0, y0 + c)]


def draw_scene(rgb, box, seed=11):
    """A dusk landscape with a castle, framed as a painting in the left panel."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    rnd = random.Random(seed)
    sky = vgradient(w, h, [(0.0, (9, 6, 8)), (0.35, (24, 12, 12)), (0.62, (78, 32, 16)),
                           (0.74, (150, 72, 26)), (0.80, (96, 42, 18)), (1.0, (26, 14, 10))])
    # clouds
    cl = fractal(w, h, seed, base=90, octaves=5, persistence=0.55, stretch=3.0)
    cl = cl.point(lambda v: max(0, min(255, (v - 130) * 3)))
    cl = mul(cl, vgradient(w, h, [(0.0, (40, 40, 40)), (0.5, (150, 150, 150)),
                                  (0.75, (90, 90, 90)), (1.0, (0, 0, 0))]).convert("L"))
    put(sky, (118, 58, 30), cl, 0.55)
    # stars
    stars = Image.new("L", (w, h), 0)
    ds = ImageDraw.Draw(stars)
    for _ in range(120):
        sx, sy = rnd.uniform(0, w), rnd.uniform(0, h * 0.5) ** 1.0
        b = int(rnd.uniform(60, 255) * (1 - sy / (h * 0.55)))
        ds.point((sx, sy), fill=b)
        if rnd.random() < 0.08:
            ds.ellipse((sx - 1, sy - 1, sx + 1, sy + 1), fill=b)
    sky = screen_light(sky, (255, 236, 200), stars, 0.9)
    # horizon glow
    sky = screen_light(sky, (255, 120, 40), radial_mask(w, h, w * 0.62, h * 0.76, w * 0.8, 70, 0.0, 1.6), 0.6)

    def ridge(base_y, amp, cell, sd, jag=0.0):
        r = random.Random(sd)
        pts = [(0, h)]
        ctrl = [r.uniform(-1, 1) for _ in range(w // cell + 3)]
        for x in range(0, w + 1, 2):
            i, f = divmod(x / cell, 1)
            i = int(i)
            f = f * f * (3 - 2 * f)
            v = lerp(ctrl[i], ctrl[i + 1], f)
            v += jag * r.uniform(-1, 1)
            pts.append((x, base_y - amp * v))
        pts.append((w, h))
        return pts

    far = poly_mask((w, h), ridge(h * 0.74, 40, 60, seed + 1, 0.04))
    put(sky, (58, 28, 20), far)
    sky = screen_light(sky, (255, 140, 60), mul(far, radial_mask(w, h, w * 0.62, h * 0.74, w, 40)), 0.35)
    mid = poly_mask((w, h), ridge(h * 0.82, 34, 44, seed + 2, 0.06))
    put(sky, (34, 18, 14), mid)

    # castle on the hill (right part of the painting)
    cs = Image.new("L", (w * SS, h * SS), 0)
    dc = ImageDraw.Draw(cs)
    lit = Image.new("L", (w * SS, h * SS), 0)
    dl = ImageDraw.Draw(lit)
    gy = h * 0.83
    hill = [(w * 0.40, h), (w * 0.52, gy + 8), (w * 0.70, gy - 6), (w * 0.92, gy + 4), (w * 1.0, gy + 14),
            (w, h)]
    dc.polygon([(x * SS, y * SS) for x, y in hill], fill=255)
    towers = [(0.56, 14, 46, 16), (0.62, 18, 70, 22), (0.69, 26, 104, 30), (0.76, 16, 80, 20),
              (0.82, 20, 58, 20), (0.89, 12, 40, 14)]
    # curtain wall
    dc.rectangle(((w * 0.55) * SS, (gy - 30) * SS, (w * 0.91) * SS, (gy + 4) * SS), fill=255)
    for bx in range(int(w * 0.55), int(w * 0.91), 8):
        dc.rectangle((bx * SS, (gy - 35) * SS, (bx + 4) * SS, (gy - 29) * SS), fill=255)
    for fx, tw, th, rh in towers:
        tx = w * fx
        top = gy - th
        dc.rectangle(((tx - tw / 2) * SS, top * SS, (tx + tw / 2) * SS, (gy + 4) * SS), fill=255)
        dc.polygon([((tx - tw / 2 - 3) * SS, top * SS), (tx * SS, (top - rh) * SS),
                    ((tx + tw / 2 + 3) * SS, top * SS)], fill=255)
        dc.line([(tx * SS, (top - rh) * SS), (tx * SS, (top - rh - 8) * SS)], fill=255, width=SS)
        for k in range(int(th // 18)):
            if rnd.random() < 0.7:
                wy = top + 8 + k * 18
                dl.rectangle(((tx - 1.5) * SS, wy * SS, (tx + 1.5) * SS, (wy + 5) * SS), fill=255)
    cs = cs.resize((w, h), Image.BOX)
    lit = lit.resize((w, h), Image.BOX)
    sky = screen_light(sky, (255, 110, 40), cs.filter(ImageFilter.GaussianBlur(10)), 0.25)
    put(sky, (14, 8, 7), cs)
    sky = screen_light(sky, (255, 150, 60), lit.filter(ImageFilter.GaussianBlur(3)), 1.2)
    put(sky, (255, 210, 120), lit)
    # foreground
    near = poly_mask((w, h), ridge(h * 0.93, 18, 30, seed + 3, 0.15))
    put(sky, (10, 7, 6), near)
    # mist
    mist = fractal(w, h, seed + 4, base=70, octaves=4, stretch=4.0)
    mist = mul(mist, radial_mask(w, h, w * 0.5, h * 0.86, w * 0.9, 50, 0.0, 1.2))
    sky = screen_light(sky, (120, 70, 44), mist, 0.45)
    # drifting embers
    emb = Image.new("L", (w * SS, h * SS), 0)
    de = ImageDraw.Draw(emb)
    for _ in range(46):
        ex, ey = rnd.uniform(0, w), rnd.uniform(h * 0.45, h * 0.98)
        er = rnd.uniform(0.5, 1.6)
        de.ellipse(((ex - er) * SS, (ey - er) * SS, (ex + er) * SS, (ey + er) * SS),
                   fill=int(rnd.uniform(120, 255)))
    emb = emb.resize((w, h), Image.BOX)
    sky = screen_light(sky, (255, 110, 30), emb.filter(ImageFilter.GaussianBlur(3)), 2.0)
    sky = screen_light(sky, (255, 200, 120), emb, 1.0)
    # vignette
    vig = radial_mask(w, h, w / 2, h * 0.5, w * 0.85, h * 0.75, 0.35, 1.4)
    dark = Image.new("RGB", (w, h), (4, 3, 3))
    sky = Image.composite(sky, dark, vig.point(lambda v: int(70 + v * 185 / 255)))
    sky = grain(sky, seed + 5, 0.08)
    # moon with a halo
    mx, my, mr = w * 0.23, h * 0.29, 24
    sky = screen_light(sky, (255, 170, 90), radial_mask(w, h, mx, my, 130, 130, 0.0, 2.6), 0.9)
    sky = screen_light(sky, (255, 214, 150), radial_mask(w, h, mx, my, mr * 1.7, mr * 1.7, 0.5, 1.5), 0.7)
    moon = ellipse_mask((w, h), (mx - mr, my - mr, mx + mr, my + mr))
    put(sky, radial(w, h, [(0.0, (255, 244, 214)), (1.0, (236, 196, 140))], mx - 6, my - 6, mr * 1.6,
                    mr * 1.6), moon)
    maria = fractal(w, h, seed + 9, base=14, octaves=2).filter(ImageFilter.GaussianBlur(2.5))
    put(sky, (200, 156, 110), mul(moon, maria.point(lambda v: max(0, (v - 120) * 2))), 0.45)
    # terminator: shade the lower right of the disc
    put(sky, (110, 70, 46), mul(moon, ImageOps.invert(ellipse_mask((w, h), (mx - mr - 5, my - mr - 5, mx + mr - 3,
                                                                            my + mr - 3)))), 0.5)
    rgb.paste(sky, (x0, y0))


def draw_logo(rgb, cx, cy, width):
    """The "Quorvel" title: big gold serif letters with glow and a flourish."""
    size = 80
    f = title_font(size)
    while size > 20:
        f = title_font(size)
        bb = f.getbbox("Quorvel")
        if bb[2] - bb[0] <= width:
            break
        size -= 2
    W, H = rgb.size
    # warm aura behind the letters
    rgb = screen_light(rgb, (255, 120, 30), radial_mask(W, H, cx, cy, width * 0.62, 48, 0.0, 1.8), 0.55)
    rgb = metal_text(rgb, (cx, cy), "Quorvel", f, "mm", "gold", outline=3, outline_colour=(26, 12, 4),
                     glow=(255, 150, 50), glow_radius=8, glow_strength=0.7)
    # flourish underneath: two tapering blades meeting in a diamond
    fy = cy + size * 0.52
    half = width * 0.48
    blade = poly_mask((W, H), [(cx - half, fy), (cx - 12, fy - 2.2), (cx - 12, fy + 2.2)])
    blade = union(blade, poly_mask((W, H), [(cx + half, fy), (cx + 12, fy - 2.2), (cx + 12, fy + 2.2)]))
    dia = poly_mask((W, H), [(cx, fy - 8), (cx + 9, fy), (cx, fy + 8), (cx - 9, fy)])
    orn = union(blade, dia)
    put(rgb, (20, 10, 4), dilate(orn, 1))
    put(rgb, gold_image((W, H), fy - 8, fy + 8, "gold"), orn)
    rgb = screen_light(rgb, (255, 150, 60), dia.filter(ImageFilter.GaussianBlur(4)), 0.9)
    return rgb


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


def make_entry_background():
    rgb = stone(CW, CH, 101)
    shape = Image.new("L", (CW, CH), 0)

    # ---- the metal frame and the stone field ----------------------------------
    body = poly_mask((CW, CH), body_polygon(BODY, 28))
    shape = union(shape, body)
    metal = bronze(CW, CH, 202, (28, 18, 10), (74, 50, 28), (132, 94, 52))
    put(rgb, metal, body)
    bevel(rgb, body, width=4, light=(255, 214, 140), strength=0.9)
    inner = erode(body, BORDER)
    goldline = sub(erode(body, BORDER - 4), erode(body, BORDER - 1))
    # engraved groove in the middle of the border
    groove = sub(erode(body, 6), erode(body, 8))
    put(rgb, (16, 10, 6), groove, 0.8)
    put(rgb, (150, 108, 60), shift(groove, 1, 1), 0.35)
    put(rgb, (10, 6, 4), erode(body, BORDER - 5))
    put(rgb, gold_image((CW, CH), 0, CH, "bronze"), goldline)
    put(rgb, (236, 190, 110), goldline, 0.7)
    field = stone(CW, CH, 303, (11, 9, 7), (38, 30, 23), (68, 54, 41))
    put(rgb, field, inner)
    # recessed field: shade its top-left inner edge, light the bottom-right
    bevel(rgb, inner, width=6, light=(150, 110, 64), dark=(0, 0, 0), inverted=True, strength=0.9)
    # soft inner shadow
    ish = mul(inner, ImageOps.invert(erode(inner, 10).filter(ImageFilter.GaussianBlur(10))))
    put(rgb, (0, 0, 0), ish, 0.5)

    # subtle large engraved rune circle behind the web frame area
    rc = Image.new("L", (CW * 2, CH * 2), 0)
    drc = ImageDraw.Draw(rc)
    cx, cy = 786 * 2, 470 * 2
    for rr, wd in ((520, 4), (500, 2), (330, 3)):
        drc.ellipse((cx - rr, cy - rr, cx + rr, cy + rr), outline=255, width=wd)
    for i in range(12):
        a = math.radians(i * 30)
        drc.line([(cx + 330 * math.cos(a), cy + 330 * math.sin(a)),
                  (cx + 500 * math.cos(a), cy + 500 * math.sin(a))], fill=255, width=3)
    rc = rc.resize((CW, CH), Image.BOX)
    rc = mul(rc, inner)
    put(rgb, (6, 4, 3), rc, 0.45)
    put(rgb, (110, 80, 50), shift(rc, 1, 1), 0.18)

    # ---- left painting ---------------------------------------------------------
    draw_scene(rgb, SCENE)
    sm = Image.new("L", (CW, CH), 0)
    ImageDraw.Draw(sm).rectangle((SCENE[0], SCENE[1], SCENE[2] - 1, SCENE[3] - 1), fill=255)
    ish = mul(sm, ImageOps.invert(erode(sm, 8).filter(ImageFilter.GaussianBlur(8))))
    put(rgb, (0, 0, 0), ish, 0.6)
    # divider pillar between the painting and the stone field
    dv = Image.new("L", (CW, CH), 0)
    ImageDraw.Draw(dv).rectangle(DIVIDER, fill=255)
    put(rgb, bronze(CW, CH, 404, (30, 20, 10), (92, 62, 32), (160, 116, 64)), dv)
    put(rgb, (10, 6, 3), sub(dilate(dv, 1), dv))
    dvl = Image.new("L", (CW, CH), 0)
    ImageDraw.Draw(dvl).line([(DIVIDER[0] + 5, DIVIDER[1]), (DIVIDER[0] + 5, DIVIDER[3])], fill=255, width=2)
    put(rgb, gold_image((CW, CH), 0, CH, "gold"), dvl, 0.8)
    bevel(rgb, dv, width=2, strength=0.8)
    for yy in (DIVIDER[1] + 40, 446, DIVIDER[3] - 40):
        rgb = rivet(rgb, (DIVIDER[0] + DIVIDER[2]) / 2, yy, 4.5)

    # ---- web view frame --------------------------------------------------------
    fx0, fy0, fx1, fy1 = WEB_FRAME
    wf = rrect_mask((CW, CH), (fx0, fy0, fx1, fy1), 6)
    # drop shadow
    put(rgb, (0, 0, 0), shift(wf.filter(ImageFilter.GaussianBlur(6)), 3, 4), 0.7)
    put(rgb, bronze(CW, CH, 505, (30, 20, 10), (86, 58, 30), (150, 108, 58)), wf)
    bevel(rgb, wf, width=2, strength=1.0)
    wi = Image.new("L", (CW, CH), 0)
    ImageDraw.Draw(wi).rectangle((WEB[0] - 3, WEB[1] - 3, WEB[2] + 2, WEB[3] + 2), fill=255)
    put(rgb, gold_image((CW, CH), 0, CH, "gold"), wi)
    wi2 = Image.new("L", (CW, CH), 0)
    ImageDraw.Draw(wi2).rectangle((WEB[0] - 1, WEB[1] - 1, WEB[2], WEB[3]), fill=255)
    put(rgb, vgradient(CW, CH, [(0, (6, 5, 4)), (1, (14, 10, 8))]), wi2)
    for x, y in ((fx0 + 5, fy0 + 5), (fx1 - 5, fy0 + 5), (fx0 + 5, fy1 - 5), (fx1 - 5, fy1 - 5)):
        rgb = rivet(rgb, x, y, 3.2)

    # ---- link-button bar -------------------------------------------------------
    bx0, by0, bx1, by1 = LINK_BAR
    bm_pts = [(bx0 - 14, (by0 + by1) / 2), (bx0, by0), (bx1, by0), (bx1 + 14, (by0 + by1) / 2), (bx1, by1),
              (bx0, by1)]
    bm = poly_mask((CW, CH), bm_pts)
    put(rgb, (0, 0, 0), shift(bm.filter(ImageFilter.GaussianBlur(5)), 2, 4), 0.7)
    put(rgb, bronze(CW, CH, 606, (26, 17, 9), (80, 54, 28), (140, 100, 54)), bm)
    bevel(rgb, bm, width=2, strength=1.0)
    bi = poly_mask((CW, CH), [(bx0 - 6, (by0 + by1) / 2), (bx0 + 4, by0 + 5), (bx1 - 4, by0 + 5),
                              (bx1 + 6, (by0 + by1) / 2), (bx1 - 4, by1 - 5), (bx0 + 4, by1 - 5)])
    put(rgb, (190, 140, 66), dilate(bi, 1))
    put(rgb, vgradient(CW, CH, [(0, (10, 7, 5)), (1, (20, 14, 10))]), bi)
    rgb = gem(rgb, bx0 - 2, (by0 + by1) / 2, 4)
    rgb = gem(rgb, bx1 + 2, (by0 + by1) / 2, 4)

    # ---- header ornament line above the link bar -------------------------------
    hy = 196
    hl = poly_mask((CW, CH), [(470, hy), (CREST_X - 30, hy - 2), (CREST_X - 30, hy + 2)])
    hl = union(hl, poly_mask((CW, CH), [(1096, hy), (CREST_X + 30, hy - 2), (CREST_X + 30, hy + 2)]))
    hd = poly_mask((CW, CH), [(CREST_X, hy - 10), (CREST_X + 16, hy), (CREST_X, hy + 10), (CREST_X - 16, hy)])
    orn = union(hl, hd)
    for sx in (-1, 1):
        for k, r in ((52, 6), (74, 4), (92, 3)):
            x = CREST_X + sx * k
            orn = union(orn, poly_mask((CW, CH), [(x, hy - r), (x + r, hy), (x, hy + r), (x - r, hy)]))
    put(rgb, (8, 5, 3), dilate(orn, 1), 0.9)
    put(rgb, gold_image((CW, CH), hy - 12, hy + 12, "gold"), orn, 0.85)
    rgb = screen_light(rgb, (255, 130, 40), hd.filter(ImageFilter.GaussianBlur(6)), 0.7)

    # ---- plates for the window buttons, clear cache and version ----------------
    pm = rrect_mask((CW, CH), BTN_PLATE, 12)
    put(rgb, (0, 0, 0), shift(pm.filter(ImageFilter.GaussianBlur(4)), 2, 3), 0.7)
    put(rgb, bronze(CW, CH, 707, (24, 16, 8), (70, 48, 26), (130, 92, 50)), pm)
    bevel(rgb, pm, width=2)
    pmi = rrect_mask((CW, CH), (BTN_PLATE[0] + 4, BTN_PLATE[1] + 4, BTN_PLATE[2] - 4, BTN_PLATE[3] - 4), 9)
    put(rgb, (176, 128, 60), dilate(pmi, 1))
    put(rgb, (14, 10, 7), pmi)

    tx0, ty0, tx1, ty1 = CLEAR_TAB
    tm = poly_mask((CW, CH), [(tx0, ty0), (tx1, ty0), (tx1 - 10, ty1), (tx0 + 10, ty1)])
    put(rgb, (0, 0, 0), shift(tm.filter(ImageFilter.GaussianBlur(4)), 2, 3), 0.6)
    put(rgb, bronze(CW, CH, 808, (26, 17, 9), (80, 54, 28), (140, 100, 54)), tm)
    bevel(rgb, tm, width=2)
    tmi = poly_mask((CW, CH), [(tx0 + 9, ty0 + 4), (tx1 - 9, ty0 + 4), (tx1 - 15, ty1 - 4), (tx0 + 15, ty1 - 4)])
    put(rgb, (170, 122, 58), dilate(tmi, 1))
    put(rgb, (14, 10, 7), tmi)

    vm = rrect_mask((CW, CH), VERSION_PLATE, 4)
    put(rgb, (150, 108, 54), dilate(vm, 1), 0.8)
    put(rgb, (12, 9, 7), vm)
    bevel(rgb, vm, width=2, light=(120, 90, 50), inverted=True)

    # ---- corner bosses, crest and bottom tab (they extend the outline) ---------
    x0, y0, x1, y1 = BODY
    bs = 56
    for (cx, cy) in ((x0 + 6, y0 + 6), (x1 - 6, y0 + 6), (x1 - 6, y1 - 6), (x0 + 6, y1 - 6)):
        em_rgb, em_a = emblem(bs, glow=False, seed=int(cx + cy))
        # only the star and ring; the Q is covered by a gem
        layer = Image.new("RGB", (CW, CH))
        amask = Image.new("L", (CW, CH), 0)
        layer.paste(em_rgb, (int(cx - bs / 2), int(cy - bs / 2)))
        amask.paste(em_a, (int(cx - bs / 2), int(cy - bs / 2)))
        put(rgb, (0, 0, 0), shift(amask.filter(ImageFilter.GaussianBlur(3)), 2, 3), 0.6)
        put(rgb, layer, amask)
        shape = union(shape, amask)
        rgb = gem(rgb, cx, cy, 7)

    # crest: wings on the top edge and the emblem
    ccx, cty = CREST_X, y0
    wings = poly_mask((CW, CH), [
        (ccx - 170, cty + 8), (ccx - 150, cty - 6), (ccx - 120, cty - 12), (ccx - 80, cty - 16),
        (ccx - 50, cty - 30), (ccx, cty - 44), (ccx + 50, cty - 30), (ccx + 80, cty - 16),
        (ccx + 120, cty - 12), (ccx + 150, cty - 6), (ccx + 170, cty + 8)])
    put(rgb, (0, 0, 0), shift(wings.filter(ImageFilter.GaussianBlur(3)), 2, 3), 0.5)
    put(rgb, bronze(CW, CH, 909, (30, 20, 10), (96, 66, 34), (170, 124, 68)), wings)
    bevel(rgb, wings, width=3, strength=1.0)
    wl = sub(erode(wings, 3), erode(wings, 5))
    put(rgb, gold_image((CW, CH), cty - 44, cty + 8, "gold"), wl, 0.9)
    shape = union(shape, wings)
    es = 104
    em_rgb, em_a = emblem(es, glow=True, seed=55)
    ex, ey = int(ccx - es / 2), int(cty - 34 - es / 2 + 6)
    layer = Image.new("RGB", (CW, CH))
    amask = Image.new("L", (CW, CH), 0)
    layer.paste(em_rgb, (ex, ey))
    amask.paste(em_a, (ex, ey))
    rgb = screen_light(rgb, (255, 110, 30), radial_mask(CW, CH, ccx, ey + es / 2, 90, 60, 0, 2), 0.5)
    put(rgb, (0, 0, 0), shift(amask.filter(ImageFilter.GaussianBlur(4)), 2, 4), 0.7)
    put(rgb, layer, amask)
    shape = union(shape, amask)

    # bottom tab
    tab = poly_mask((CW, CH), [(ccx - 120, y1 - 4), (ccx - 70, y1 + 8), (ccx - 24, y1 + 12), (ccx, y1 + 22),
                               (ccx + 24, y1 + 12), (ccx + 70, y1 + 8), (ccx + 120, y1 - 4)])
    tab = sub(tab, mul(tab, body))
    tab = threshold(tab.filter(ImageFilter.GaussianBlur(0.1)), 1)
    tab = poly_mask((CW, CH), [(ccx - 120, y1 - 6), (ccx - 70, y1 + 8), (ccx - 24, y1 + 12), (ccx, y1 + 22),
                               (ccx + 24, y1 + 12), (ccx + 70, y1 + 8), (ccx + 120, y1 - 6)])
    put(rgb, bronze(CW, CH, 1010, (30, 20, 10), (86, 58, 30), (150, 108, 58)), sub(tab, erode(body, 4)))
    bevel(rgb, union(tab, body), width=3, strength=0.5)
    shape = union(shape, tab)
    rgb = gem(rgb, ccx, y1 + 6, 5)

    # ---- logo -------------------------------------------------------------------
    rgb = draw_logo(rgb, 318, 214, 218)

    # ---- finish: crop to the picture and make it a palette PNG ------------------
    rgb = unblue_rgb(rgb)
    pic_rgb = rgb.crop((ENTRY_BG_OFFSET_X, 0, ENTRY_BG_OFFSET_X + 1280, 800))
    pic_a = threshold(shape.crop((ENTRY_BG_OFFSET_X, 0, ENTRY_BG_OFFSET_X + 1280, 800)), 128)
    sx, sy = SCENE[0] - ENTRY_BG_OFFSET_X, SCENE[1]
    focus = [(sx + 40, sy + 120, sx + 150, sy + 230),      # moon and its halo
             (190, 150, 440, 260),                          # logo
             (CREST_X - 70 - ENTRY_BG_OFFSET_X, 80, CREST_X + 70 - ENTRY_BG_OFFSET_X, 160)]  # crest
    return to_palette(pic_rgb, pic_a, focus)


def to_palette(rgb, alpha, focus=()):
    """255 colours for the opaque pixels, index 255 = fully transparent (tRNS).

    focus: picture-space boxes of small, colourful details (moon, logo, gems)
    that get extra weight when the palette is chosen, so they are not dithered.
    """
    flat = rgb.copy()
    put(flat, (20, 14, 10), ImageOps.invert(alpha))  # don't waste colours on the surround
    parts = [flat] + [flat.crop(b).resize(((b[2] - b[0]) * 3, (b[3] - b[1]) * 3), Image.NEAREST) for b in focus]
    train = Image.new("RGB", (max(p.size[0] for p in parts), sum(p.size[1] for p in parts)), (20, 14, 10))
    y = 0
    for part in parts:
        train.paste(part, (0, y))
        y += part.size[1]
    pal_img = train.quantize(colors=255, method=Image.Quantize.MEDIANCUT)
    palette = pal_img.getpalette()[:255 * 3]
    palette += [0, 0, 0] * (255 - len(palette) // 3)
    for i in range(255):
        if tuple(palette[i * 3:i * 3 + 3]) == KEY_BLUE:
            palette[i * 3 + 2] = 254
    ref = Image.new("P", (1, 1))
    ref.putpalette(palette + list(KEY_BLUE))
    p = flat.quantize(palette=ref, dither=Image.Dither.FLOYDSTEINBERG)
    # quantize() against a palette may use index 255 too; fold it back
    p = p.point(lambda i: i if i < 255 else 254)
    p.paste(255, (0, 0) + p.size, ImageOps.invert(alpha))
    # transparent entry uses the key colour too, so even a loader that ignores
    # tRNS keys the surround out
    p.putpalette(palette + list(KEY_BLUE))
    p.info["transparency"] = 255
    return p


# --------------------------------------------------------------------------
# entry decorations
# --------------------------------------------------------------------------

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


# --------------------------------------------------------------------------
# buttons
# --------------------------------------------------------------------------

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


# --------------------------------------------------------------------------
# game window
# --------------------------------------------------------------------------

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


# --------------------------------------------------------------------------
# close tip
# --------------------------------------------------------------------------

def make_tip_banner():
    """Hard-alpha banner (drawn on a colour-keyed window)."""
    W, H = 280, 66
    size = (W, H)
    rgb = Image.new("RGB", size, (0, 0, 0))
    shape_pts = [(0, 33), (12, 16), (16, 3), (W - 16, 3), (W - 12, 16), (W, 33), (W - 12, 50), (W - 16, 65),
                 (16, 65), (12, 50)]
    outer = poly_mask(size, shape_pts)
    put(rgb, (12, 7, 4), outer)
    # inner panel
    rim = rrect_mask(size, (14, 4, W - 14, 65), 9)
    put(rgb, gold_image(size, 4, 65, "gold"), rim)
    face = rrect_mask(size, (17, 7, W - 17, 64), 7)
    put(rgb, (10, 6, 4), face)
    face2 = rrect_mask(size, (18, 8, W - 18, 64), 6)
    body = vgradient(W, H, [(0, (58, 38, 22)), (0.45, (30, 20, 13)), (0.6, (14, 10, 7)), (1, (12, 8, 6))])
    body = grain(body, 81, 0.08)
    put(rgb, body, face2)
    # the pointed ends: bronze with a gem
    ends = sub(outer, rim)
    put(rgb, gold_image(size, 0, H, "bronze"), erode(ends, 1))
    bevel(rgb, outer, width=2, strength=0.8)
    for ex in (7, W - 7):
        rgb = gem(rgb, ex, 33, 3)
    # divider rule under the text
    rule = union(poly_mask(size, [(40, 38), (W / 2 - 10, 37), (W / 2 - 10, 39)]),
                 poly_mask(size, [(W - 40, 38), (W / 2 + 10, 37), (W / 2 + 10, 39)]))
    rule = union(rule, poly_mask(size, [(W / 2, 34), (W / 2 + 4, 38), (W / 2, 42), (W / 2 - 4, 38)]))
    put(rgb, (196, 146, 70), rule, 0.9)
    # text in the upper half
    f = cjk_font(17)
    rgb = metal_text(rgb, (W / 2, 20), "下次进入游戏，请点这里！", f, "mm", "pale", outline=1,
                     outline_colour=(16, 8, 3), shadow=0.9, glow=(255, 140, 40), glow_radius=3,
                     glow_strength=0.6)
    # keep the countdown area dark and plain (local x 90..235, y 44..62)
    calm = Image.new("L", size, 0)
    ImageDraw.Draw(calm).rectangle((88, 43, 237, 63), fill=255)
    put(rgb, vgradient(W, H, [(0, (14, 10, 7)), (1, (12, 8, 6))]), mul(calm, face2))
    rgb = unblue_rgb(rgb)
    return rgba(rgb, threshold(outer, 128))


def arrow_image(size, tail, head, bend, seed=0):
    """A curved gold arrow from tail to head (hard alpha)."""
    W, H = size
    (tx, ty), (hx, hy) = tail, head
    # quadratic bezier control point: midpoint pushed sideways by bend
    mx, my = (tx + hx) / 2, (ty + hy) / 2
    dx, dy = hx - tx, hy - ty
    L = math.hypot(dx, dy)
    nx, ny = -dy / L, dx / L
    cx, cy = mx + nx * bend, my + ny * bend
    head_len = min(18.0, L * 0.38)
    pts = []
    n = 24
    for i in range(n + 1):
        t = i / n
        x = (1 - t) ** 2 * tx + 2 * (1 - t) * t * cx + t * t * hx
        y = (1 - t) ** 2 * ty + 2 * (1 - t) * t * cy + t * t * hy
        pts.append((x, y))
    # cut the shaft where the head begins
    acc = 0.0
    shaft = [pts[-1]]
    for p, q in zip(reversed(pts[:-1]), reversed(pts[1:])):
        acc += math.hypot(q[0] - p[0], q[1] - p[1])
        shaft.append(p)
    shaft = list(reversed(shaft))
    # direction at the head
    ex, ey = 2 * (1 - 1) * (cx - tx) + 2 * 1 * (hx - cx), 2 * (hy - cy)
    el = math.hypot(ex, ey)
    ux, uy = ex / el, ey / el
    bx, by = hx - ux * head_len, hy - uy * head_len
    px, py = -uy, ux
    head_pts = [(hx, hy), (bx + px * head_len * 0.62, by + py * head_len * 0.62),
                (bx + ux * 4, by + uy * 4), (bx - px * head_len * 0.62, by - py * head_len * 0.62)]
    # shaft polygon, tapering from thin at the tail to thick near the head
    body_pts = [p for p in pts if math.hypot(p[0] - hx, p[1] - hy) > head_len - 5]
    left, right = [], []
    for i, (x, y) in enumerate(body_pts):
        if i + 1 < len(body_pts):
            ddx, ddy = body_pts[i + 1][0] - x, body_pts[i + 1][1] - y
        else:
            ddx, ddy = x - body_pts[i - 1][0], y - body_pts[i - 1][1]
        dl = math.hypot(ddx, ddy) or 1
        qx, qy = -ddy / dl, ddx / dl
        wdt = 1.5 + 3.4 * (i / max(1, len(body_pts) - 1))
        left.append((x + qx * wdt, y + qy * wdt))
        right.append((x - qx * wdt, y - qy * wdt))
    shaft_m = poly_mask(size, left + list(reversed(right)))
    head_m = poly_mask(size, head_pts)
    m = union(shaft_m, head_m)
    o = dilate(m, 2)
    rgb = Image.new("RGB", size, (0, 0, 0))
    put(rgb, (30, 14, 4), o)
    # gold fill running along the arrow: bright near the head
    grad = radial(W, H, [(0, (255, 252, 220)), (0.35, (255, 214, 110)), (0.8, (226, 150, 50)),
                         (1, (170, 96, 30))], hx, hy, L * 1.1, L * 1.1)
    put(rgb, grad, m)
    core = erode(m, 1)
    put(rgb, (255, 236, 160), mul(core, shift(core, 1, 1)), 0.25)
    bevel(rgb, m, width=1, light=(255, 255, 230), dark=(120, 60, 10), strength=0.6)
    return rgba(unblue_rgb(rgb), threshold(o, 110))


def make_tip_arrows():
    return {
        # name: (size, tail (near the banner), head (towards the corner), bend)
        "up_left": arrow_image((62, 43), (58, 38), (5, 5), -8),
        "up_right": arrow_image((45, 59), (6, 55), (40, 5), -8),
        "down_right": arrow_image((67, 43), (5, 5), (61, 38), -8),
        "down_left": arrow_image((49, 57), (44, 5), (5, 52), -8),
    }


def tip_close_button(over):
    W, H = 35, 34
    size = (W, H)
    base = Image.new("RGB", size, (0, 0, 0))
    img = round_button(base, 17.5, 17, 15.5, "cross", over)
    a = threshold(ellipse_mask(size, (2, 1.5, 33, 32.5)), 128)
    return rgba(img, a)


# --------------------------------------------------------------------------
# app icon
# --------------------------------------------------------------------------

def make_app_icon():
    S = 256
    rgb, a = emblem(S, glow=True, seed=99)
    glow = a.filter(ImageFilter.GaussianBlur(8))
    base = Image.new("RGB", (S, S), (255, 120, 30))
    put(base, rgb, a)
    alpha = union(a, scale_mask(glow, 0.35))
    big = rgba(unblue_rgb(base), alpha)
    # smaller versions: re-render the emblem at each size for crisp edges
    # (48 for the desktop item, 128 for the icon theme's middle size)
    smaller = {}
    for size in (128, 48):
        rgb_s, a_s = emblem(size, glow=True, seed=99)
        smaller[size] = rgba(unblue_rgb(rgb_s), a_s)
    return big, smaller


# --------------------------------------------------------------------------
# output, check and preview
# --------------------------------------------------------------------------

MADE = {}  # file name -> (width, height, kind)


def save(img, name, kind):
    path = os.path.join(ASSETS, name)
    if kind == "JPEG":
        img.convert("RGB").save(path, "JPEG", **JPEG_OPTS)
    elif kind == "P":
        img.save(path, "PNG", transparency=255, optimize=False)
    else:
        img.save(path, "PNG", optimize=False)
    MADE[name] = (img.size[0], img.size[1], kind)


EXPECTED = {
    "entry_background.png": (1280, 800, "P"),
    "entry_decor_left.png": (162, 417, "RGBA"),
    "entry_decor_bottom.png": (162, 149, "RGBA"),
    "entry_btn_official_normal.jpg": (119, 37, "JPEG"), "entry_btn_official_over.jpg": (119, 37, "JPEG"),
    "entry_btn_topup_normal.jpg": (138, 36, "JPEG"), "entry_btn_topup_over.jpg": (138, 36, "JPEG"),
    "entry_btn_service_normal.jpg": (140, 36, "JPEG"), "entry_btn_service_over.jpg": (140, 36, "JPEG"),
    "entry_btn_forum_normal.jpg": (135, 36, "JPEG"), "entry_btn_forum_over.jpg": (135, 36, "JPEG"),
    "entry_btn_minimize_normal.jpg": (26, 26, "JPEG"), "entry_btn_minimize_over.jpg": (26, 26, "JPEG"),
    "entry_btn_close_normal.jpg": (30, 32, "JPEG"), "entry_btn_close_over.jpg": (30, 32, "JPEG"),
    "entry_btn_clearcache_normal.jpg": (91, 28, "JPEG"), "entry_btn_clearcache_over.jpg": (91, 28, "JPEG"),
    "game_titlebar.jpg": (782, 58, "JPEG"),
    "game_logo.png": (129, 51, "RGBA"),
    "game_buttonarea.jpg": (422, 58, "JPEG"),
    "game_btn_minimize_normal.png": (32, 27, "RGBA"), "game_btn_minimize_over.png": (32, 27, "RGBA"),
    "game_btn_maximize_normal.png": (32, 27, "RGBA"), "game_btn_maximize_over.png": (32, 27, "RGBA"),
    "game_btn_restore_normal.png": (32, 27, "RGBA"), "game_btn_restore_over.png": (32, 27, "RGBA"),
    "game_btn_quit_normal.png": (32, 27, "RGBA"), "game_btn_quit_over.png": (32, 27, "RGBA"),
    "game_btn_back_normal.jpg": (56, 20, "JPEG"), "game_btn_back_over.jpg": (56, 20, "JPEG"),
    "game_btn_reload_normal.jpg": (81, 20, "JPEG"), "game_btn_reload_over.jpg": (81, 20, "JPEG"),
    "game_btn_hide_normal.jpg": (76, 20, "JPEG"), "game_btn_hide_over.jpg": (76, 20, "JPEG"),
    "tip_banner.png": (280, 66, "RGBA"),
    "tip_arrow_up_left.png": (62, 43, "RGBA"),
    "tip_arrow_up_right.png": (45, 59, "RGBA"),
    "tip_arrow_down_right.png": (67, 43, "RGBA"),
    "tip_arrow_down_left.png": (49, 57, "RGBA"),
    "tip_btn_close_normal.png": (35, 34, "RGBA"), "tip_btn_close_over.png": (35, 34, "RGBA"),
    "app_icon.png": (256, 256, "RGBA"),
    "app_icon_128.png": (128, 128, "RGBA"),
    "app_icon_48.png": (48, 48, "RGBA"),
}


def key_blue_count(img):
    """Number of visible (alpha > 0) pixels that are exactly (0,0,255)."""
    im = img.convert("RGBA")
    r, g, b, a = im.split()
    m = mul(mul(r.point(lambda v: 255 if v == 0 else 0), g.point(lambda v: 255 if v == 0 else 0)),
            mul(b.point(lambda v: 255 if v == 255 else 0), a.point(lambda v: 255 if v > 0 else 0)))
    return m.histogram()[255]


def mean_luma(img):
    im = img.convert("RGBA")
    a = im.split()[3]
    l = im.convert("L")
    hist = l.histogram(mask=a.point(lambda v: 255 if v > 0 else 0))
    n = sum(hist) or 1
    return sum(i * c for i, c in enumerate(hist)) / n


def check():
    """Assert every file's size, format/mode and the no-pure-blue rule."""
    problems = []
    rows = []
    for name, (w, h, kind) in sorted(EXPECTED.items()):
        path = os.path.join(ASSETS, name)
        if not os.path.exists(path):
            problems.append("%s: missing" % name)
            continue
        im = Image.open(path)
        im.load()
        if im.size != (w, h):
            problems.append("%s: size %s, expected %dx%d" % (name, im.size, w, h))
        if kind == "P":
            if im.format != "PNG" or im.mode != "P" or "transparency" not in im.info:
                problems.append("%s: expected palette PNG with tRNS, got %s %s" % (name, im.format, im.mode))
        elif kind == "RGBA":
            if im.format != "PNG" or im.mode != "RGBA":
                problems.append("%s: expected RGBA PNG, got %s %s" % (name, im.format, im.mode))
        elif kind == "JPEG":
            if im.format != "JPEG" or im.mode != "RGB":
                problems.append("%s: expected RGB JPEG, got %s %s" % (name, im.format, im.mode))
        nb = key_blue_count(im)
        if nb:
            problems.append("%s: %d opaque pixels are pure blue (0,0,255)" % (name, nb))
        rows.append((name, im.format, im.mode, "%dx%d" % im.size, os.path.getsize(path)))
    # over pictures must be visibly brighter than the normal ones
    for name in sorted(EXPECTED):
        if "_normal." in name:
            over = name.replace("_normal.", "_over.")
            a = mean_luma(Image.open(os.path.join(ASSETS, name)))
            b = mean_luma(Image.open(os.path.join(ASSETS, over)))
            if b < a + 6:
                problems.append("%s is not visibly brighter than %s (%.1f vs %.1f)" % (over, name, b, a))
    # the background must be opaque wherever the entry window puts something
    bg = Image.open(os.path.join(ASSETS, "entry_background.png")).convert("RGBA").split()[3]
    need = [("web view", 436, 282, 700, 380), ("link row", 516, 229, 1072 - 516, 36),
            ("minimise", *MIN_BTN), ("close", *CLOSE_BTN), ("clear cache", *CLEAR_BTN),
            ("version label", *VERSION_LABEL), ("decor left", 203, 285, 162, 417 - 140)]
    for what, x, y, w, h in need:
        box = (x - ENTRY_BG_OFFSET_X, y, x - ENTRY_BG_OFFSET_X + w, y + h)
        lo = bg.crop(box).getextrema()[0]
        if lo < 255:
            problems.append("entry_background.png: not opaque under the %s at %s" % (what, (x, y, w, h)))
    for name, fmt, mode, size, nbytes in rows:
        print("  %-34s %-5s %-5s %-9s %7d bytes" % (name, fmt, mode, size, nbytes))
    if problems:
        print("\n".join("PROBLEM: " + p for p in problems))
    assert not problems, "%d artwork problem(s)" % len(problems)
    print("check: %d files OK (sizes, formats, no opaque (0,0,255), over brighter than normal)" % len(rows))


def make_preview():
    """build/artwork-preview.png: the three windows roughly as laid out."""
    A = lambda n: Image.open(os.path.join(ASSETS, n)).convert("RGBA")
    sheet_w = 1320
    desk = vgradient(sheet_w, 1600, [(0, (70, 92, 110)), (1, (150, 170, 150))]).convert("RGBA")
    label_font = cjk_sans(13)
    dd = ImageDraw.Draw(desk)

    # --- entry window
    ox, oy = 20, 30
    dd.text((ox, 8), "Entry window 1280x768 (blue key shows the desktop)", font=label_font, fill=(255, 255, 255))
    win = Image.new("RGBA", (EW, EH), (0, 0, 0, 0))
    bg = A("entry_background.png")
    win.alpha_composite(bg.crop((0, 0, EW - ENTRY_BG_OFFSET_X, EH)), (ENTRY_BG_OFFSET_X, 0))
    page = Image.new("RGBA", (700, 380), (236, 226, 206, 255))
    pd = ImageDraw.Draw(page)
    pd.rectangle((0, 0, 699, 40), fill=(120, 40, 30, 255))
    pd.text((20, 10), "web page: server list / news", font=cjk_sans(16), fill=(255, 240, 220))
    for i in range(6):
        pd.rectangle((20, 60 + i * 50, 330, 96 + i * 50), outline=(150, 120, 90), width=2)
    win.alpha_composite(page, (436, 282))
    win.alpha_composite(A("entry_decor_left.png"), DECOR_LEFT_AT)
    win.alpha_composite(A("entry_decor_bottom.png"), DECOR_BOTTOM_AT)
    for key, (text, x, y, w, h, vw, vh) in LINK_BUTTONS.items():
        state = "over" if key == "topup" else "normal"
        im = A("entry_btn_%s_%s.jpg" % (key, state)).crop((0, 0, vw, vh))
        win.alpha_composite(im, (x, y))
    win.alpha_composite(A("entry_btn_minimize_normal.jpg"), MIN_BTN[:2])
    win.alpha_composite(A("entry_btn_close_over.jpg"), CLOSE_BTN[:2])
    win.alpha_composite(A("entry_btn_clearcache_normal.jpg"), CLEAR_BTN[:2])
    ImageDraw.Draw(win).text((VERSION_LABEL[0] + 2, VERSION_LABEL[1]), "v1.0.0.1", font=cjk_sans(11),
                             fill=(210, 180, 130, 255))
    desk.alpha_composite(win, (ox, oy))

    # --- game title bar (stretched to 1280 total and to 700 total)
    gy = oy + EH + 40
    dd.text((ox, gy - 20), "Game window title bar (1280 and 640 wide), hover on 'reload' and 'quit'",
            font=label_font, fill=(255, 255, 255))
    for total, yy in ((1280, gy), (640, gy + 80)):
        bar = Image.new("RGBA", (total, TB_H))
        tb = A("game_titlebar.jpg").resize((total - 422, TB_H), Image.BILINEAR)
        bar.alpha_composite(tb, (0, 0))
        ba = A("game_buttonarea.jpg")
        ba = ba.copy()
        ba.alpha_composite(A("game_btn_back_normal.jpg"), (70, 22))
        ba.alpha_composite(A("game_btn_reload_over.jpg"), (131, 22))
        ba.alpha_composite(A("game_btn_hide_normal.jpg"), (213, 22))
        ba.alpha_composite(A("game_btn_minimize_normal.png"), (314, 2))
        ba.alpha_composite(A("game_btn_maximize_normal.png"), (347, 2))
        ba.alpha_composite(A("game_btn_quit_over.png"), (380, 2))
        bar.alpha_composite(ba, (total - 422, 0))
        bar.alpha_composite(A("game_logo.png"), (10, 3))
        body = Image.new("RGBA", (total, 20), (40, 60, 40, 255))
        desk.alpha_composite(bar, (ox, yy))
        desk.alpha_composite(body, (ox, yy + TB_H))

    # --- close tips: all four arrows, each in its own tip window
    ty = gy + 180
    dd.text((ox, ty - 20), "Close tip 350x133, one per arrow; last row: every over/normal button",
            font=label_font, fill=(255, 255, 255))
    arrows = [("up_left", (6, 8)), ("up_right", (293, 9)), ("down_right", (271, 78)), ("down_left", (6, 62))]
    for i, (name, pos) in enumerate(arrows):
        tip = Image.new("RGBA", (350, 133), (0, 0, 0, 0))
        tip.alpha_composite(A("tip_banner.png"), (32, 32))
        tip.alpha_composite(A("tip_arrow_%s.png" % name), pos)
        tip.alpha_composite(A("tip_btn_close_%s.png" % ("over" if i == 1 else "normal")), (290, 46))
        td = ImageDraw.Draw(tip)
        td.text((32 + 90, 32 + 45), "7秒之后自动关闭。", font=cjk_sans(13), fill=(0, 255, 0, 255))
        desk.alpha_composite(tip, (ox + (i % 2) * 370, ty + (i // 2) * 145))

    # icons
    desk.alpha_composite(A("app_icon.png"), (ox + 760, ty))
    desk.alpha_composite(A("app_icon_48.png"), (ox + 1030, ty + 20))

    # every button, normal over
    by = ty + 300
    x = ox
    for name in sorted(EXPECTED):
        if "_normal." not in name:
            continue
        n = A(name)
        o = A(name.replace("_normal.", "_over."))
        if x + n.size[0] * 2 + 20 > sheet_w:
            x = ox
            by += 50
        desk.alpha_composite(n, (x, by))
        desk.alpha_composite(o, (x + n.size[0] + 4, by))
        x += n.size[0] * 2 + 24
    desk = desk.crop((0, 0, sheet_w, by + 60))
    os.makedirs(BUILD, exist_ok=True)
    out = os.path.join(BUILD, "artwork-preview.png")
    desk.convert("RGB").save(out)
    return out


def main():
    os.makedirs(ASSETS, exist_ok=True)

    bg = make_entry_background()
    save(bg, "entry_background.png", "P")
    save(make_decor_left(), "entry_decor_left.png", "RGBA")
    save(make_decor_bottom(), "entry_decor_bottom.png", "RGBA")

    # background as the window shows it, for the JPEG buttons' base pixels
    bg_rgb = bg.convert("RGB")

    def bg_crop(x, y, w, h):
        return bg_rgb.crop((x - ENTRY_BG_OFFSET_X, y, x - ENTRY_BG_OFFSET_X + w, y + h))

    for i, (key, (text, x, y, w, h, vw, vh)) in enumerate(LINK_BUTTONS.items()):
        for over in (False, True):
            base = bg_crop(x, y, w, h)
            img = text_button((w, h), (0, 0, vw, vh), text, 17, over, base=base, seed=500 + i)
            save(img, "entry_btn_%s_%s.jpg" % (key, "over" if over else "normal"), "JPEG")

    for name, (x, y, w, h), icon in (("minimize", MIN_BTN, "bar"), ("close", CLOSE_BTN, "cross")):
        for over in (False, True):
            base = bg_crop(x, y, w, h)
            r = min(w, h) / 2.0 - 0.5
            img = round_button(base, w / 2.0, h / 2.0, r, icon, over)
            save(img, "entry_btn_%s_%s.jpg" % (name, "over" if over else "normal"), "JPEG")

    x, y, w, h = CLEAR_BTN
    for over in (False, True):
        img = text_button((w, h), (0, 0, w, h), "清除缓存", 14, over, base=bg_crop(x, y, w, h), seed=600,
                          sans=False, diamonds=False)
        save(img, "entry_btn_clearcache_%s.jpg" % ("over" if over else "normal"), "JPEG")

    # game window
    save(make_titlebar(), "game_titlebar.jpg", "JPEG")
    area = make_buttonarea()
    save(area, "game_buttonarea.jpg", "JPEG")
    save(make_game_logo(), "game_logo.png", "RGBA")
    for name, icon in (("minimize", "bar"), ("maximize", "square"), ("restore", "squares"), ("quit", "cross")):
        for over in (False, True):
            save(game_window_button(icon, over), "game_btn_%s_%s.png" % (name, "over" if over else "normal"), "RGBA")
    for name, text, x, w in (("back", "选服", 70, 56), ("reload", "刷新游戏", 131, 81), ("hide", "隐藏游戏", 213, 76)):
        for over in (False, True):
            base = area.crop((x, 22, x + w, 42))
            img = text_button((w, 20), (0, 0, w, 20), text, 12, over, base=base, seed=700 + x, sans=True,
                              diamonds=False)
            save(img, "game_btn_%s_%s.jpg" % (name, "over" if over else "normal"), "JPEG")

    # close tip
    save(make_tip_banner(), "tip_banner.png", "RGBA")
    for name, img in make_tip_arrows().items():
        save(img, "tip_arrow_%s.png" % name, "RGBA")
    for over in (False, True):
        save(tip_close_button(over), "tip_btn_close_%s.png" % ("over" if over else "normal"), "RGBA")

    # icon
    big, smaller = make_app_icon()
    save(big, "app_icon.png", "RGBA")
    for size, img in smaller.items():
        save(img, "app_icon_%d.png" % size, "RGBA")

    extra = sorted(set(MADE) ^ set(EXPECTED))
    assert not extra, "file list mismatch: %s" % extra
    preview = make_preview()
    print("wrote %d files to %s" % (len(MADE), ASSETS))
    print("preview: %s" % preview)
    check()


if __name__ == "__main__":
    main()
