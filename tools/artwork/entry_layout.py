"""Where the entry window puts its controls, in window coordinates.

The background is drawn to fit these places and the check makes sure it is
opaque under each of them.
"""

ENTRY_BG_OFFSET_X = 5         # entry_background.png is drawn at window (5, 0)
EW, EH = 1280, 768            # entry window client size
CW, CH = 1290, 800            # drawing canvas in window coordinates (x 0..1289)
BODY = (48, 148, 1244, 748)   # outer edge of the stone/metal panel
BORDER = 16
CREST_X = 786
SCENE = (64, 164, 410, 728)
DIVIDER = (410, 164, 421, 728)
WEB = (436, 282, 1136, 662)
WEB_FRAME = (426, 272, 1146, 672)
LINK_BAR = (500, 220, 1088, 271)
LINK_BUTTONS = {
    # name: (text, window x, y, w, h, visible w, visible h)
    "official": ("官方网站", 516, 229, 119, 37, 119, 37),
    "topup": ("充值中心", 644, 229, 138, 36, 138, 36),
    "service": ("客服中心", 793, 232, 140, 36, 133, 33),
    "forum": ("游戏论坛", 937, 229, 135, 36, 135, 36),
}
MIN_BTN = (1120, 167, 26, 26)
CLOSE_BTN = (1148, 165, 30, 32)
CLEAR_BTN = (972, 674, 91, 28)
VERSION_LABEL = (1149, 712, 66, 13)
BTN_PLATE = (1111, 159, 1187, 203)
CLEAR_TAB = (956, 668, 1079, 709)
VERSION_PLATE = (1143, 707, 1219, 730)
DECOR_LEFT_AT = (203, 145)
DECOR_BOTTOM_AT = (23, 440)
