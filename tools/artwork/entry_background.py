"""The entry window's background: the framed panel, its plates and the title."""

import math

from PIL import Image, ImageDraw, ImageFilter, ImageOps

from .draw import (
    bevel, dilate, erode, gold_image, KEY_BLUE, metal_text, mul, poly_mask, put, radial_mask,
    rrect_mask, screen_light, shift, sub, threshold, unblue_rgb, union, vgradient)
from .entry_layout import (
    BODY, BORDER, BTN_PLATE, CH, CLEAR_TAB, CREST_X, CW, DIVIDER, ENTRY_BG_OFFSET_X, LINK_BAR,
    SCENE, VERSION_PLATE, WEB, WEB_FRAME)
from .fonts import title_font
from .materials import bronze, stone
from .ornaments import emblem, gem, rivet
from .scene import draw_scene


def body_polygon(box, c=26):
    x0, y0, x1, y1 = box
    return [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c), (x1 - c, y1),
            (x0 + c, y1), (x0, y1 - c), (x0, y0 + c)]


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
