#!/usr/bin/env python3
"""Writes a small demonstration export and takes a screenshot of its page in headless Chromium
(docs/screenshots/index-page.png by default).

    tests/page/screenshot.py [OUTPUT.png] [FRAGMENT]
"""
import pathlib
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browser  # noqa: E402
import fixture  # noqa: E402
from fixture import clipping  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]


def gradient_png(width, height, a, b):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    rows = b""
    for y in range(height):
        rows += b"\0"
        for x in range(width):
            t = (x / width + y / height) / 2
            rows += bytes(round(a[i] + (b[i] - a[i]) * t) for i in range(3))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def demo():
    return [
        clipping("Work", 1, "Invoice", "Mail", "2019-03-04T10:20:30Z",
                 "Invoice 2019-031\nConsulting, March: 12 h at 80 EUR\nTotal 960 EUR, due 2019-04-03"),
        clipping("Work", 2, None, "Terminal", "2019-03-05T16:02:11Z",
                 "git log --oneline --since=yesterday | wc -l"),
        clipping("Work", 3, "Logo draft", "Preview", "2019-03-06T09:12:00Z", None, image=True),
        clipping("Work", 4, "Meeting notes", "TextEdit", "2019-03-07T14:45:00Z",
                 "Agenda: budget, hiring, the new office. Decisions: move in May; two more "
                 "engineers; review the budget again in April."),
        clipping("Recipes", 1, "Crêpes", "Safari", "2018-11-24T18:30:00Z",
                 "250 g de farine, 4 œufs, 50 cl de lait, une pincée de sel. Laisser reposer une heure."),
        clipping("Recipes", 2, None, "Safari", "2018-11-25T08:15:00Z", None, image=True),
        clipping("Travel", 1, "Tokyo hotel", "Mail", "2019-02-10T07:00:00Z",
                 "東京都新宿区 — check-in 15:00, booking 4471-XK"),
        clipping("Travel", 2, "Boarding pass", "Preview", "2019-02-14T05:40:00Z", None, image=True),
        clipping("Travel", 3, None, "Notes", "2019-02-15T21:05:00Z",
                 "<script>alert('a text that looks like code stays text')</script>"),
    ]


def main(argv):
    output = pathlib.Path(argv[0]) if argv else ROOT / "docs/screenshots/index-page.png"
    fragment = argv[1] if len(argv) > 1 else ""
    colours = [((230, 90, 60), (250, 200, 80)), ((60, 140, 90), (200, 230, 120)),
               ((40, 80, 160), (120, 200, 240))]
    with tempfile.TemporaryDirectory(prefix="page-demo-") as root:
        clippings = demo()
        page = fixture.write_export(root, clippings)
        images = [n for n, c in enumerate(clippings) if c["thumbnail"]]
        for k, n in enumerate(images):
            size = [(180, 120), (120, 160), (200, 90)][k % 3]
            (pathlib.Path(root) / clippings[n]["thumbnail"]).write_bytes(gradient_png(*size, *colours[k % 3]))
        with browser.Browser(width=1100, height=760) as b:
            b.load(page.as_uri() + fragment)
            b.eval("new Promise((done) => setTimeout(done, 300))")  # thumbnails decode
            b.screenshot(output)
    print(output)


if __name__ == "__main__":
    main(sys.argv[1:])
