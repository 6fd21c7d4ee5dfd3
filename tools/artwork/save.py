"""Where the pictures go and how each kind is written."""

import os

# the repo root: this package is tools/artwork/
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
BUILD = os.path.join(ROOT, "build")
JPEG_OPTS = dict(quality=93, subsampling=0, optimize=False, progressive=False)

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
