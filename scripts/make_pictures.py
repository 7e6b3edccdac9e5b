#!/usr/bin/env python3
"""Draws the program's own pictures (button faces, icons, strips) as PNG files with
transparency into resources/program and resources/nolkres, and writes the two .qrc
files. Simple geometric drawings of the sizes the program expects; run it again after
changing a drawing."""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c if len(c) == 4 else c + (255,)

    # Coordinates in 0..1 of the canvas.
    def X(self, f):
        return f * (self.w - 1)

    def Y(self, f):
        return f * (self.h - 1)

    def rect(self, x0, y0, x1, y1, fill=None, line=None):
        ax, ay, bx, by = self.X(x0), self.Y(y0), self.X(x1), self.Y(y1)
        for y in range(int(round(ay)), int(round(by)) + 1):
            for x in range(int(round(ax)), int(round(bx)) + 1):
                edge = y in (int(round(ay)), int(round(by))) or x in (int(round(ax)), int(round(bx)))
                if line and edge:
                    self.set(x, y, line)
                elif fill:
                    self.set(x, y, fill)

    def line(self, x0, y0, x1, y1, c, width=1):
        ax, ay, bx, by = self.X(x0), self.Y(y0), self.X(x1), self.Y(y1)
        n = int(max(abs(bx - ax), abs(by - ay))) + 1
        for i in range(n + 1):
            t = i / n
            x, y = ax + (bx - ax) * t, ay + (by - ay) * t
            for dx in range(width):
                for dy in range(width):
                    self.set(x + dx - width // 2, y + dy - width // 2, c)

    def ellipse(self, cx, cy, rx, ry, fill=None, line=None):
        cx, cy, rx, ry = self.X(cx), self.Y(cy), rx * (self.w - 1), ry * (self.h - 1)
        for y in range(self.h):
            for x in range(self.w):
                if rx <= 0 or ry <= 0:
                    continue
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                inner = ((x - cx) / max(rx - 1, 0.5)) ** 2 + ((y - cy) / max(ry - 1, 0.5)) ** 2
                if d <= 1.0:
                    if line and inner > 1.0:
                        self.set(x, y, line)
                    elif fill:
                        self.set(x, y, fill)

    def polygon(self, pts, fill, line=None):
        P = [(self.X(a), self.Y(b)) for a, b in pts]
        for y in range(self.h):
            xs = []
            for i in range(len(P)):
                (x0, y0), (x1, y1) = P[i], P[(i + 1) % len(P)]
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(math.ceil(a)), int(math.floor(b)) + 1):
                    self.set(x, y, fill)
        if line:
            for i in range(len(pts)):
                self.line(*pts[i], *pts[(i + 1) % len(pts)], line)

    def greyed(self):
        g = Canvas(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                r, gg, b, a = self.px[y][x]
                if a:
                    v = 128 if (r * 3 + gg * 6 + b) / 10 < 170 else 192
                    g.px[y][x] = (v, v, v, a)
        return g

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x][3]:
                    self.set(ox + x, oy + y, other.px[y][x])

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in self.px)

        def chunk(t, d):
            return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

        data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(data)


K = (0, 0, 0)
W = (255, 255, 255)
RED = (200, 30, 30)
GREEN = (20, 150, 40)
BLUE = (30, 70, 200)
YEL = (240, 200, 40)
GREY = (120, 120, 120)
PAPER = (250, 250, 240)
BROWN = (150, 90, 40)


def page(c, x0=0.15, x1=0.75):
    c.polygon([(x0, 0.05), (x1 - 0.15, 0.05), (x1, 0.25), (x1, 0.95), (x0, 0.95)], PAPER, K)


def magnifier(c, s=1.0, ox=0.0, oy=0.0):
    c.ellipse(ox + 0.4 * s, oy + 0.4 * s, 0.28 * s, 0.28 * s, (200, 230, 255), K)
    c.line(ox + 0.6 * s, oy + 0.6 * s, ox + 0.95 * s, oy + 0.95 * s, BROWN, 2)


def arrow(c, d, col=GREEN):
    shapes = {
        "right": [(0.1, 0.35), (0.5, 0.35), (0.5, 0.1), (0.9, 0.5), (0.5, 0.9), (0.5, 0.65), (0.1, 0.65)],
        "left": [(0.9, 0.35), (0.5, 0.35), (0.5, 0.1), (0.1, 0.5), (0.5, 0.9), (0.5, 0.65), (0.9, 0.65)],
        "down": [(0.35, 0.1), (0.65, 0.1), (0.65, 0.5), (0.9, 0.5), (0.5, 0.9), (0.1, 0.5), (0.35, 0.5)],
        "up": [(0.35, 0.9), (0.65, 0.9), (0.65, 0.5), (0.9, 0.5), (0.5, 0.1), (0.1, 0.5), (0.35, 0.5)],
    }
    c.polygon(shapes[d], col, K)


def cross(c, col=RED, m=0.15):
    c.line(m, m, 1 - m, 1 - m, col, 2)
    c.line(m, 1 - m, 1 - m, m, col, 2)


def check(c, col=GREEN):
    c.line(0.1, 0.55, 0.4, 0.85, col, 2)
    c.line(0.4, 0.85, 0.9, 0.15, col, 2)


def plus(c, col=GREEN, cx=0.5, cy=0.5, r=0.3):
    c.line(cx - r, cy, cx + r, cy, col, 2)
    c.line(cx, cy - r, cx, cy + r, col, 2)


def clock(c):
    c.ellipse(0.5, 0.5, 0.45, 0.45, W, BLUE)
    c.line(0.5, 0.5, 0.5, 0.2, K)
    c.line(0.5, 0.5, 0.72, 0.5, K)


def printer(c):
    c.rect(0.25, 0.05, 0.75, 0.4, PAPER, K)
    c.rect(0.05, 0.4, 0.95, 0.8, (180, 180, 180), K)
    c.rect(0.25, 0.7, 0.75, 0.95, PAPER, K)


def cylinder(c, col=(90, 120, 200)):
    c.rect(0.15, 0.25, 0.85, 0.8, col, None)
    c.line(0.15, 0.25, 0.15, 0.8, K)
    c.line(0.85, 0.25, 0.85, 0.8, K)
    c.ellipse(0.5, 0.8, 0.35, 0.15, col, K)
    c.ellipse(0.5, 0.25, 0.35, 0.15, (150, 180, 240), K)


def gear(c, col=GREY):
    for i in range(8):
        a = i * math.pi / 4
        c.line(0.5, 0.5, 0.5 + 0.45 * math.cos(a), 0.5 + 0.45 * math.sin(a), col, 2)
    c.ellipse(0.5, 0.5, 0.32, 0.32, col, K)
    c.ellipse(0.5, 0.5, 0.12, 0.12, W, K)


def book(c, col):
    c.rect(0.15, 0.1, 0.85, 0.9, col, K)
    c.rect(0.25, 0.1, 0.3, 0.9, W, None)


DRAW = {
    "ADD2LIST": lambda c: ([c.line(0.05, y, 0.6, y, BLUE) for y in (0.2, 0.4, 0.6, 0.8)], plus(c, GREEN, 0.75, 0.7, 0.22)),
    "BACKUP": lambda c: (cylinder(c), arrow_small(c, "down")),
    "CALCULATE": lambda c: (c.rect(0.15, 0.05, 0.85, 0.95, (210, 210, 210), K), c.rect(0.25, 0.12, 0.75, 0.35, (200, 240, 200), K),
                            [c.rect(x, y, x + 0.12, y + 0.12, K, None) for x in (0.25, 0.45, 0.63) for y in (0.5, 0.72)]),
    "CANCEL": lambda c: cross(c),
    "CLEARHISTORY": lambda c: (clock(c), c.line(0.1, 0.9, 0.9, 0.1, RED, 2)),
    "CLOSE": lambda c: (c.rect(0.2, 0.05, 0.8, 0.95, BROWN, K), c.rect(0.65, 0.45, 0.72, 0.55, YEL, None)),
    "CURSORDOWN": lambda c: arrow(c, "down", BLUE),
    "DELETE": lambda c: cross(c),
    "DOCUMENT": lambda c: (page(c, 0.2, 0.8), [c.line(0.3, y, 0.7, y, GREY) for y in (0.4, 0.55, 0.7)]),
    "EDIT": lambda c: (page(c, 0.1, 0.65), c.line(0.95, 0.1, 0.45, 0.75, BROWN, 2), c.set(c.X(0.42), c.Y(0.8), K)),
    "FIND": lambda c: magnifier(c),
    "FINDSTOP": lambda c: (magnifier(c, 0.8), c.rect(0.6, 0.05, 0.95, 0.4, RED, K)),
    "GLOBALENTRY": lambda c: (c.ellipse(0.5, 0.5, 0.45, 0.45, (120, 180, 250), K), c.line(0.05, 0.5, 0.95, 0.5, GREEN),
                              c.ellipse(0.5, 0.5, 0.2, 0.45, None, GREEN)),
    "GONEXT": lambda c: c.polygon([(0.25, 0.1), (0.8, 0.5), (0.25, 0.9)], BLUE, K),
    "GONEXT2": lambda c: (c.polygon([(0.15, 0.1), (0.65, 0.5), (0.15, 0.9)], BLUE, K), c.rect(0.72, 0.1, 0.85, 0.9, BLUE, K)),
    "GOPREVIOUS": lambda c: c.polygon([(0.75, 0.1), (0.2, 0.5), (0.75, 0.9)], BLUE, K),
    "GOPREVIOUS2": lambda c: (c.polygon([(0.85, 0.1), (0.35, 0.5), (0.85, 0.9)], BLUE, K), c.rect(0.15, 0.1, 0.28, 0.9, BLUE, K)),
    "HAPUSSLE": lambda c: c.polygon([(0.1, 0.6), (0.5, 0.2), (0.9, 0.45), (0.5, 0.85)], (240, 150, 180), K),
    "HELP": lambda c: (c.ellipse(0.5, 0.5, 0.45, 0.45, BLUE, K), c.rect(0.45, 0.25, 0.55, 0.55, W, None), c.rect(0.45, 0.68, 0.55, 0.78, W, None)),
    "HISTORY": lambda c: clock(c),
    "LINK": lambda c: (c.ellipse(0.35, 0.5, 0.3, 0.2, None, GREY), c.ellipse(0.65, 0.5, 0.3, 0.2, None, K)),
    "NEW": lambda c: (page(c, 0.05, 0.7), plus(c, GREEN, 0.7, 0.7, 0.25)),
    "OK": lambda c: check(c),
    "OTHER": lambda c: [c.ellipse(x, 0.5, 0.1, 0.1, K, None) for x in (0.2, 0.5, 0.8)],
    "PREVIEW": lambda c: (page(c, 0.05, 0.7), magnifier(c, 0.6, 0.4, 0.4)),
    "PRINT": lambda c: printer(c),
    "PRINTSETUP": lambda c: (printer(c), c.ellipse(0.8, 0.25, 0.18, 0.2, YEL, K)),
    "PROCESS": lambda c: gear(c, (60, 140, 60)),
    "REFRESH": lambda c: (c.ellipse(0.5, 0.5, 0.4, 0.4, None, GREEN), c.polygon([(0.6, 0.0), (0.95, 0.1), (0.7, 0.35)], GREEN)),
    "REPORT": lambda c: (page(c, 0.1, 0.8), [c.rect(x, 0.9 - h, x + 0.1, 0.85, col, None)
                                              for x, h, col in ((0.25, 0.3, RED), (0.42, 0.5, GREEN), (0.59, 0.4, BLUE))]),
    "RESTORE": lambda c: (cylinder(c), arrow_small(c, "up")),
    "RETURN": lambda c: (c.line(0.9, 0.2, 0.9, 0.6, BLUE, 2), c.line(0.9, 0.6, 0.3, 0.6, BLUE, 2),
                         c.polygon([(0.05, 0.6), (0.35, 0.35), (0.35, 0.85)], BLUE)),
    "SAVE": lambda c: (c.rect(0.05, 0.05, 0.95, 0.95, BLUE, K), c.rect(0.25, 0.05, 0.75, 0.4, W, K), c.rect(0.2, 0.6, 0.8, 0.95, (200, 200, 200), K)),
    "SCAN": lambda c: (c.rect(0.05, 0.45, 0.95, 0.85, (190, 190, 190), K), c.line(0.15, 0.55, 0.85, 0.55, (50, 200, 50)),
                       c.polygon([(0.1, 0.45), (0.8, 0.1), (0.9, 0.2), (0.3, 0.45)], (120, 120, 120), K)),
    "SELECT": lambda c: (c.rect(0.1, 0.1, 0.9, 0.9, W, K), check(c)),
    "SENDMAIL": lambda c: (c.rect(0.05, 0.2, 0.95, 0.8, PAPER, K), c.line(0.05, 0.2, 0.5, 0.55, K), c.line(0.95, 0.2, 0.5, 0.55, K)),
    "START": lambda c: c.polygon([(0.3, 0.05), (0.85, 0.5), (0.3, 0.95)], GREEN, K),
    "USER": lambda c: (c.ellipse(0.5, 0.3, 0.22, 0.25, (240, 200, 160), K), c.ellipse(0.5, 0.95, 0.42, 0.4, BLUE, K)),
    "ZOOM": lambda c: magnifier(c),
    "ZOOMIN": lambda c: (magnifier(c), plus(c, K, 0.4, 0.4, 0.14)),
    "ZOOMOUT": lambda c: (magnifier(c), c.line(0.26, 0.4, 0.54, 0.4, K, 2)),
}


def arrow_small(c, d):
    sub = Canvas(max(4, c.w // 2), max(4, c.h // 2))
    arrow(sub, d, GREEN)
    c.paste(sub, c.w - sub.w, c.h - sub.h)


FACES = [("ADD2LIST", 18, 17), ("BACKUP", 18, 16), ("CALCULATE", 18, 14), ("CANCEL", 18, 16),
         ("CLEARHISTORY", 20, 16), ("CLOSE", 18, 18), ("CURSORDOWN", 20, 17), ("DELETE", 20, 16),
         ("DOCUMENT", 18, 13), ("EDIT", 20, 16), ("FIND", 20, 16), ("FINDSTOP", 20, 16),
         ("GLOBALENTRY", 18, 17), ("GONEXT", 20, 20), ("GONEXT2", 20, 20), ("GOPREVIOUS", 20, 20),
         ("GOPREVIOUS2", 20, 20), ("HAPUSSLE", 20, 17), ("HELP", 20, 16), ("HISTORY", 19, 16),
         ("LINK", 18, 18), ("NEW", 13, 15), ("OK", 24, 22), ("OTHER", 20, 17), ("PREVIEW", 18, 17),
         ("PRINT", 18, 16), ("PRINTSETUP", 18, 16), ("PROCESS", 19, 16), ("REFRESH", 18, 18),
         ("REPORT", 19, 16), ("RESTORE", 18, 17), ("RETURN", 18, 18), ("SAVE", 17, 16), ("SCAN", 22, 19),
         ("SELECT", 20, 14), ("SENDMAIL", 18, 16), ("START", 22, 14), ("USER", 20, 16), ("ZOOM", 15, 16),
         ("ZOOMIN", 15, 16), ("ZOOMOUT", 15, 16)]


def bag(col):
    def d(c):
        c.ellipse(0.5, 0.3, 0.18, 0.18, None, K)
        c.rect(0.15, 0.35, 0.85, 0.95, col, K)
    return d


def windows4(c):
    c.rect(0.05, 0.05, 0.45, 0.45, RED, None)
    c.rect(0.55, 0.05, 0.95, 0.45, GREEN, None)
    c.rect(0.05, 0.55, 0.45, 0.95, BLUE, None)
    c.rect(0.55, 0.55, 0.95, 0.95, YEL, None)


ICONS = [
    ("ICON_BAGORANGE", 32, 32, bag((250, 150, 40))), ("ICON_BAGGREEN", 32, 32, bag(GREEN)),
    ("ICON_BAGMAGENTA", 32, 32, bag((220, 40, 200))), ("ICON_BAGRED", 32, 32, bag(RED)),
    ("ICON_BAGPURPLE", 32, 32, bag((120, 40, 170))),
    ("ICON_BOOK", 16, 16, lambda c: book(c, BLUE)), ("ICON_BOOKDISABLED", 16, 16, lambda c: book(c, (160, 160, 160))),
    ("ICON_BOOKRED", 16, 16, lambda c: book(c, RED)), ("ICON_CANCEL", 16, 16, lambda c: cross(c)),
    ("ICON_BOOKOPEN", 16, 16, lambda c: (c.polygon([(0.05, 0.2), (0.5, 0.3), (0.5, 0.95), (0.05, 0.85)], PAPER, K),
                                        c.polygon([(0.95, 0.2), (0.5, 0.3), (0.5, 0.95), (0.95, 0.85)], PAPER, K))),
    ("ICON_CONFIRM", 16, 15, lambda c: check(c)), ("ICON_BLANK", 16, 16, lambda c: None),
    ("ICON_SKIP", 16, 16, lambda c: arrow(c, "right", GREY)),
    ("ICON_UP", 16, 16, lambda c: c.polygon([(0.5, 0.25), (0.85, 0.75), (0.15, 0.75)], GREY)),
    ("ICON_DOWN", 16, 16, lambda c: c.polygon([(0.5, 0.75), (0.85, 0.25), (0.15, 0.25)], GREY)),
    ("ICON_PRINT", 16, 16, printer), ("Icon_CRPE", 16, 16, lambda c: (page(c, 0.1, 0.85), c.rect(0.3, 0.5, 0.6, 0.8, BLUE, None))),
    ("ICON_DOT", 32, 32, lambda c: c.ellipse(0.5, 0.5, 0.3, 0.3, BLUE, K)),
    ("ICON_ERROR", 32, 32, lambda c: (c.ellipse(0.5, 0.5, 0.45, 0.45, RED, K), cross(c, W, 0.3))),
    ("ICON_MONEY", 32, 32, lambda c: (c.ellipse(0.5, 0.5, 0.45, 0.45, YEL, BROWN), c.rect(0.45, 0.2, 0.55, 0.8, BROWN, None))),
    ("ICON_REPORT", 16, 16, DRAW["REPORT"]), ("ICON_SETUP", 32, 32, gear),
    ("ICON_WINDOWS", 32, 32, windows4),
    ("ICON_ZIP", 32, 32, lambda c: (c.rect(0.1, 0.1, 0.9, 0.9, (230, 200, 120), K), c.rect(0.45, 0.1, 0.55, 0.9, K, None))),
    ("MASTER_ICON", 64, 64, lambda c: (c.ellipse(0.5, 0.5, 0.45, 0.45, (40, 120, 200), K), book_small(c))),
    ("APP_ICON", 64, 64, lambda c: (c.rect(0.1, 0.1, 0.9, 0.9, (40, 120, 200), K), book_small(c))),
    ("_BICOCLASSES", 32, 32, windows4),
]


def splash(c):
    # A blue ground with a white panel on the left holding the book; the program writes
    # its name and release on the right part.
    c.rect(0, 0, 1, 1, (30, 80, 160), None)
    c.rect(0.05, 0.1, 0.3, 0.9, (250, 250, 250), None)
    sub = Canvas(120, 120)
    book(sub, YEL)
    c.paste(sub, int(c.w * 0.175) - 60, int(c.h * 0.5) - 60)


def data_folders(c):
    # The select-data-folder dialog's picture: a cabinet of company folders, one open
    # with its ledger book.
    c.rect(0, 0, 1, 1, (232, 238, 250), None)
    for i, col in enumerate([(200, 160, 60), (220, 180, 70), (240, 200, 80)]):
        x = 0.08 + i * 0.07
        c.polygon([(x, 0.30), (x + 0.10, 0.30), (x + 0.12, 0.36), (x + 0.40, 0.36), (x + 0.40, 0.80), (x, 0.80)],
                  col, BROWN)
    c.polygon([(0.30, 0.40), (0.62, 0.40), (0.56, 0.82), (0.24, 0.82)], (250, 215, 100), BROWN)
    sheet = Canvas(int(c.w * 0.26), int(c.h * 0.56))
    page(sheet, 0.1, 0.9)
    c.paste(sheet, int(c.w * 0.64), int(c.h * 0.18))
    sub = Canvas(int(c.h * 0.34), int(c.h * 0.34))
    book(sub, YEL)
    c.paste(sub, int(c.w * 0.70), int(c.h * 0.40))


def book_small(c):
    sub = Canvas(c.w // 2, c.h // 2)
    book(sub, YEL)
    c.paste(sub, c.w // 4, c.h // 4)


OTHERS = [
    ("CHECKED", 16, 15, lambda c: check(c, K)),
    ("LIGHTBULB", 48, 48, lambda c: (c.ellipse(0.5, 0.4, 0.3, 0.32, YEL, K), c.rect(0.38, 0.72, 0.62, 0.92, GREY, K))),
    ("INDEXES", 164, 408, lambda c: ([c.rect(0.1, y, 0.9, y + 0.06, (220, 230, 250), BLUE) for y in [i / 10 for i in range(1, 9)]])),
    ("SECURITY", 85, 85, lambda c: (c.rect(0.2, 0.45, 0.8, 0.9, YEL, K), c.ellipse(0.5, 0.45, 0.2, 0.25, None, K))),
    ("BMP_LINEMSG", 64, 64, lambda c: c.ellipse(0.5, 0.5, 0.45, 0.4, (0, 185, 0), K)),
    ("BMP_WHATSAPP", 64, 64, lambda c: c.ellipse(0.5, 0.5, 0.45, 0.45, (37, 211, 102), K)),
    ("BMP_KALENDER", 92, 92, lambda c: (c.rect(0.05, 0.1, 0.95, 0.95, W, K), c.rect(0.05, 0.1, 0.95, 0.3, RED, K))),
    ("SPLASH_BMP", 570, 278, lambda c: splash(c)),
    ("NOLKFOLD", 440, 250, lambda c: data_folders(c)),
]

LIBRARY = ["CLOSEBUTTON", "DELETEBUTTON", "EDITBUTTON", "FINDBUTTON", "NEWBUTTON", "PRINTBUTTON",
           "REPORTBUTTON", "PRINTSETUPBUTTON", "RESETPASSWORDBUTTON", "CALCULATEBUTTON", "MARKBUTTON",
           "SEARCHMULTIBUTTON", "SEARCHPISAHBUTTON", "AUTOBUTTON", "PAJAKBUTTON", "GROUPBUTTON",
           "RINCIANBUTTON", "SATUANBUTTON", "DUPLICATEBUTTON", "HELPBUTTON", "HARGABUTTON"]
LIBRARY_DRAW = {"CLOSEBUTTON": "CLOSE", "DELETEBUTTON": "DELETE", "EDITBUTTON": "EDIT", "FINDBUTTON": "FIND",
                "NEWBUTTON": "NEW", "PRINTBUTTON": "PRINT", "REPORTBUTTON": "REPORT", "PRINTSETUPBUTTON": "PRINTSETUP",
                "RESETPASSWORDBUTTON": "HISTORY", "CALCULATEBUTTON": "CALCULATE", "MARKBUTTON": "OK",
                "SEARCHMULTIBUTTON": "ZOOMIN", "SEARCHPISAHBUTTON": "ZOOMOUT", "AUTOBUTTON": "PROCESS",
                "PAJAKBUTTON": "DOCUMENT", "GROUPBUTTON": "ADD2LIST", "RINCIANBUTTON": "DOCUMENT",
                "SATUANBUTTON": "REFRESH", "DUPLICATEBUTTON": "PREVIEW", "HELPBUTTON": "HELP", "HARGABUTTON": "REPORT"}

def money(c):
    c.ellipse(0.5, 0.5, 0.45, 0.45, YEL, BROWN)
    c.rect(0.45, 0.2, 0.55, 0.8, BROWN, None)


# The main tool bar's strip: picture n is the face of the buttons that name picture n
# (exit 5, backup 2, chart of accounts 8, fixed assets 1, journal entry 7, inventory
# values 11, exchange-rate validation 13, ledger 4, report processing 10, employees
# 12, salaries 14).
STRIP_ORDER = ["NEW", "PROCESS", "BACKUP", "SAVE", "FIND", "CLOSE", "PREVIEW", "EDIT", "DOCUMENT",
               "RESTORE", "REPORT", "CALCULATE", "USER", "REFRESH", money, "HELP"]


def draw(fn, w, h):
    c = Canvas(w, h)
    fn(c)
    return c


def main():
    prog = os.path.join(ROOT, "program")
    lib = os.path.join(ROOT, "nolkres")
    os.makedirs(prog, exist_ok=True)
    os.makedirs(lib, exist_ok=True)
    names = []
    for name, w, h in FACES:
        c = draw(DRAW[name], w, h)
        c.save(os.path.join(prog, "BMP%s.png" % name))
        dw = 16 if name == "PREVIEW" else w
        d = draw(DRAW[name], dw, h).greyed()
        d.save(os.path.join(prog, "BMP%sDISABLE.png" % name))
        names += ["BMP%s" % name, "BMP%sDISABLE" % name]
    for name, w, h, fn in ICONS + OTHERS:
        draw(fn, w, h).save(os.path.join(prog, name + ".png"))
        names.append(name)
    strip = Canvas(1024, 64)
    for i, n in enumerate(STRIP_ORDER):
        strip.paste(draw(n if callable(n) else DRAW[n], 56, 56), i * 64 + 4, 4)
    strip.save(os.path.join(prog, "GLTOOLBAR.png"))
    names.append("GLTOOLBAR")
    deflt = Canvas(132 * 16, 16)
    keys = list(DRAW)
    for i in range(132):
        deflt.paste(draw(DRAW[keys[i % len(keys)]], 16, 16), i * 16, 0)
    deflt.save(os.path.join(prog, "IDB_DEFTOOLBAR.png"))
    names.append("IDB_DEFTOOLBAR")
    with open(os.path.join(ROOT, "program.qrc"), "w") as f:
        f.write('<RCC>\n  <qresource prefix="/program">\n')
        for n in sorted(names):
            f.write('    <file alias="%s.png">program/%s.png</file>\n' % (n, n))
        f.write("  </qresource>\n</RCC>\n")
    for n in LIBRARY:
        draw(DRAW[LIBRARY_DRAW[n]], 16, 16).save(os.path.join(lib, n + ".png"))
    with open(os.path.join(ROOT, "nolkres.qrc"), "w") as f:
        f.write('<RCC>\n  <qresource prefix="/nolkres">\n')
        for n in LIBRARY:
            f.write('    <file alias="%s.png">nolkres/%s.png</file>\n' % (n, n))
        f.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
