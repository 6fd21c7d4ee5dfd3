"""The close tip: its banner, the four arrows and its close button."""

import math

from PIL import Image, ImageDraw

from .buttons import round_button
from .draw import (
    bevel, dilate, ellipse_mask, erode, gold_image, grain, metal_text, mul, poly_mask, put, radial,
    rgba, rrect_mask, shift, sub, threshold, unblue_rgb, union, vgradient)
from .fonts import cjk_font
from .ornaments import gem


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
