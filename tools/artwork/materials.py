"""The two surfaces most pictures are made of: stone and brushed bronze."""

from PIL import Image, ImageFilter, ImageOps

from .draw import fractal, grain, put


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
