"""Fonts for the artwork's Chinese words and the Latin title, from Debian's font packages."""

import os
import sys

from PIL import ImageFont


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
