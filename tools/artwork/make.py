"""Makes every picture in order, then the preview, then checks them all."""

import os

from .buttons import round_button, text_button
from .check import check, EXPECTED
from .close_tip import make_tip_arrows, make_tip_banner, tip_close_button
from .entry_background import make_entry_background
from .entry_decor import make_decor_bottom, make_decor_left
from .entry_layout import CLEAR_BTN, CLOSE_BTN, ENTRY_BG_OFFSET_X, LINK_BUTTONS, MIN_BTN
from .game_window import game_window_button, make_buttonarea, make_game_logo, make_titlebar
from .icon import make_app_icon
from .preview import make_preview
from .save import ASSETS, MADE, save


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
