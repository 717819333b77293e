#!/usr/bin/env python3
"""Draws the program's icon, ui/dovetailmoss.ico: a moss-green tile with a
cream dovetail joint. Writes 16, 32 and 48 pixel images, 32-bit BGRA."""
import struct
import sys

MOSS = (0x3A, 0x7A, 0x4A)   # RGB
DARK = (0x24, 0x52, 0x2E)
CREAM = (0xF4, 0xEC, 0xD2)


def pixel(x, y, n):
    """Colour (r, g, b, a) of pixel (x, y) in an n-by-n image, y from the top."""
    u, v = (x + 0.5) / n, (y + 0.5) / n
    # Rounded tile.
    r = 0.18
    cx = min(max(u, r), 1 - r)
    cy = min(max(v, r), 1 - r)
    if (u - cx) ** 2 + (v - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    if u < 0.06 or u > 0.94 or v < 0.06 or v > 0.94:
        return DARK + (255,)
    # Upper board: a band with a dovetail tail hanging down from it.
    if 0.18 <= v <= 0.42 and 0.16 <= u <= 0.84:
        return CREAM + (255,)
    depth = (v - 0.42) / 0.30           # 0 at the band, 1 at the tail's end
    if 0.42 < v <= 0.72:
        half = 0.12 + 0.10 * depth      # widens downwards: the dovetail
        if abs(u - 0.5) <= half:
            return CREAM + (255,)
    # Lower board around the tail.
    if 0.46 <= v <= 0.82 and 0.16 <= u <= 0.84:
        return DARK + (255,)
    return MOSS + (255,)


def image(n):
    rows = []
    for y in range(n - 1, -1, -1):      # bottom-up
        for x in range(n):
            r, g, b, a = pixel(x, y, n)
            rows.append(struct.pack("BBBB", b, g, r, a))
    xor = b"".join(rows)
    mask_row = ((n + 31) // 32) * 4
    and_mask = b"\0" * (mask_row * n)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return header + xor + and_mask


def main(out):
    sizes = [16, 32, 48]
    images = [image(n) for n in sizes]
    data = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, img in zip(sizes, images):
        data += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(out, "wb") as f:
        f.write(data + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "ui/dovetailmoss.ico")
