"""The launcher's icon, at each size the desktop asks for."""

from PIL import Image, ImageFilter

from .draw import put, rgba, scale_mask, unblue_rgb, union
from .ornaments import emblem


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
