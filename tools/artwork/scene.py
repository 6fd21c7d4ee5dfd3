"""The painting in the entry window's left panel: a castle at dusk."""

import random

from PIL import Image, ImageDraw, ImageFilter, ImageOps

from .draw import (
    ellipse_mask, fractal, grain, lerp, mul, poly_mask, put, radial, radial_mask, screen_light, SS,
    vgradient)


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
