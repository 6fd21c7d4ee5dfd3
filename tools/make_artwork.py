#!/usr/bin/env python3
"""Generate the Quorvel launcher window artwork.

Run with Debian's interpreter from anywhere:

    /usr/bin/python3 tools/make_artwork.py

Needs only the standard library, Debian's python3-pil (Pillow) and Debian
fonts: fonts-noto-cjk (fallback fonts-wqy-zenhei) for the Chinese words and
fonts-urw-base35 / fonts-dejavu-core for the Latin "Quorvel" title (the Noto
CJK serif is used as a last resort for Latin too).

Every picture is written into <repo>/assets/ (the repo root is found from the
scripts' own location).  The output is deterministic: all randomness comes
from random.Random(seed) with fixed seeds.  A contact sheet composing the
three windows is written to <repo>/build/artwork-preview.png (not an asset).

The windows use pure blue RGB (0, 0, 255) as a see-through colour key, so no
opaque pixel of any picture may be exactly (0, 0, 255); the check at the end
asserts that, along with every file's size and format.

The drawing lives in the artwork package beside this script (tools/artwork/).
"""

from artwork.make import main

if __name__ == "__main__":
    main()
