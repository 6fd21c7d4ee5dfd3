"""The check over the written pictures: sizes, formats and the colour key."""

import os

from PIL import Image

from .draw import mul
from .entry_layout import CLEAR_BTN, CLOSE_BTN, ENTRY_BG_OFFSET_X, MIN_BTN, VERSION_LABEL
from .save import ASSETS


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
