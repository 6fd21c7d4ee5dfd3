"""A contact sheet composing the windows from the written pictures."""

import os

from PIL import Image, ImageDraw

from .check import EXPECTED
from .draw import vgradient
from .entry_layout import (
    CLEAR_BTN, CLOSE_BTN, DECOR_BOTTOM_AT, DECOR_LEFT_AT, EH, ENTRY_BG_OFFSET_X, EW, LINK_BUTTONS,
    MIN_BTN, VERSION_LABEL)
from .fonts import cjk_sans
from .game_window import TB_H
from .save import ASSETS, BUILD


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
