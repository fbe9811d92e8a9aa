#!/usr/bin/env python3
"""Prints "x y" of the first place (top-most, then left-most) where a small picture appears in a
screen capture, pixel for pixel; exits 1 when it does not appear. Both are binary PPM or PGM files
(P6 or P5, maxval 255), as pngtopnm and screen_grab write them.
Usage: find_image.py PICTURE.ppm CAPTURE.ppm"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] not in (b"P5", b"P6") or fields[3] != b"255":
        sys.exit("not a binary PPM or PGM with maxval 255: " + path)
    w, h = int(fields[1]), int(fields[2])
    if fields[0] == b"P6":
        return w, h, data[pos + 1:pos + 1 + w * h * 3]
    return w, h, bytes(v for v in data[pos + 1:pos + 1 + w * h] for _ in range(3))


def main():
    tw, th, tp = read_ppm(sys.argv[1])
    sw, sh, sp = read_ppm(sys.argv[2])
    rows = [tp[r * tw * 3:(r + 1) * tw * 3] for r in range(th)]
    stride = sw * 3
    for y in range(sh - th + 1):
        line = sp[y * stride:(y + 1) * stride]
        start = line.find(rows[0])
        while start >= 0:
            if start % 3 == 0:
                x = start // 3
                if x + tw <= sw and all(
                        sp[(y + r) * stride + start:(y + r) * stride + start + tw * 3] == rows[r] for r in range(1, th)):
                    print(x, y)
                    return 0
            start = line.find(rows[0], start + 1)
    return 1


if __name__ == "__main__":
    sys.exit(main())
