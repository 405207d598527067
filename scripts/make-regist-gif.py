#!/usr/bin/env python3
"""Draws templates/regist.gif, the sample site's submit button: a blue
rounded button reading REGISTER, as a 4-colour GIF89a."""
import struct
import sys

WIDTH, HEIGHT = 72, 22
# 5x7 letters, one string per row, '#' set.
FONT = {
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'E': ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    'G': [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    'I': [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    'S': [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
}
WHITE, BORDER, FILL, TEXT = 0, 1, 2, 3
PALETTE = [(255, 255, 255), (16, 48, 112), (48, 104, 200), (255, 255, 255)]


def draw():
    pixels = [[WHITE] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            corner = min(x, WIDTH - 1 - x) + min(y, HEIGHT - 1 - y) < 3
            edge = x in (0, WIDTH - 1) or y in (0, HEIGHT - 1) or min(x, WIDTH - 1 - x) + min(y, HEIGHT - 1 - y) == 3
            if not corner:
                pixels[y][x] = BORDER if edge else FILL
    word = "REGISTER"
    left = (WIDTH - (len(word) * 6 - 1)) // 2
    top = (HEIGHT - 7) // 2
    for i, letter in enumerate(word):
        for row, line in enumerate(FONT[letter]):
            for column, dot in enumerate(line):
                if dot == '#':
                    pixels[top + row][left + i * 6 + column] = TEXT
    return [p for row in pixels for p in row]


def lzw(indices, min_code_size):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code, size):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    table = {(i,): i for i in range(clear)}
    size, next_code = min_code_size + 1, end + 1
    emit(clear, size)
    current = ()
    for index in indices:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current], size)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table = {(i,): i for i in range(clear)}
            size, next_code = min_code_size + 1, end + 1
        current = (index,)
    emit(table[current], size)
    emit(end, size)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif():
    data = lzw(draw(), 2)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    palette = b"".join(bytes(colour) for colour in PALETTE)
    return (b"GIF89a" + struct.pack("<HHBBB", WIDTH, HEIGHT, 0x81, 0, 0) + palette +
            b"\x2c" + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0) + b"\x02" + blocks + b"\x00\x3b")


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "templates/regist.gif", "wb") as f:
        f.write(gif())
