"""Export folders for the page's tests and benchmark: the page, the index data in index-files
and thumbnails written as the index writes them, and the clipping folders they point to."""
import json
import pathlib
import shutil
import struct
import zlib

PAGE = pathlib.Path(__file__).resolve().parents[2] / "src/archive/page/index.html"

# The index escapes these in its scripts, so that the data can never close a script element;
# every other character beyond ASCII is escaped too (json.dumps does that).
_ESCAPES = {"<": "\\u003c", ">": "\\u003e", "&": "\\u0026"}

# A clipping's fields in the order of its row in clippings.js; the texts are in turn in
# texts-1.js and texts-2.js.
ROW = ("project", "number", "name", "application", "date", "folder", "files", "thumbnail")
FILE = ("file", "uti", "type", "encoding", "bytes")
TEXT_FILES = 2


def script_json(value):
    text = json.dumps(value, separators=(",", ":"))
    return "".join(_ESCAPES.get(ch, ch) for ch in text)


def index_scripts(clippings, skipped=0):
    """The files of index-files that hold the data, by name, as the index writes them."""
    rows = [[[[f[k] for k in FILE] for f in c[k]] if k == "files" else c[k] for k in ROW]
            for c in clippings]
    scripts = {"clippings.js": "window.pastelloIndex = " +
               script_json({"clippings": rows, "skipped": skipped}) + ";\n"}
    for k in range(TEXT_FILES):
        texts = [c["text"] for c in clippings[k::TEXT_FILES]]
        scripts[f"texts-{k + 1}.js"] = f"window.pastelloTexts{k + 1} = " + script_json(texts) + ";\n"
    return scripts


def png(width, height, rgb):
    """A plain one-colour PNG."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def clipping(project, number, name=None, application=None, date="2019-03-04T10:20:30Z",
             text=None, image=False):
    """One element of the index, with the files an export would hold for it."""
    folder = f"{project}.snipset/{number:02d}" + (f' ("{name}")' if name else "") + ".snipping"
    files = []
    if text is not None:
        files.append({"file": "01 ('utf8', public.utf8-plain-text, UTF-8).txt",
                      "uti": "public.utf8-plain-text", "type": "utf8", "encoding": "UTF-8",
                      "bytes": len(text.encode())})
    if image:
        files.append({"file": f"{len(files) + 1:02d} ('TIFF', public.tiff).tiff",
                      "uti": "public.tiff", "type": "TIFF", "encoding": None, "bytes": 1234})
    return {"project": project, "number": number, "name": name, "application": application,
            "date": date, "folder": folder, "files": files, "text": text,
            "thumbnail": True if image else None}


def write_export(root, clippings, skipped=0, data=True, folders=True):
    """Writes the export folder `root` for `clippings` (made by clipping()): index.html, the
    index data (none when `data` is False, or only clippings.js holding `data` when it is a
    string), one
    thumbnail per image clipping and, with `folders`, the clipping folders and their files."""
    root = pathlib.Path(root)
    (root / "index-files/thumbnails").mkdir(parents=True, exist_ok=True)
    shutil.copyfile(PAGE, root / "index.html")
    thumb = png(48, 32, (30, 120, 200))
    for n, c in enumerate(clippings):
        if c.get("thumbnail") is True:
            c["thumbnail"] = f"index-files/thumbnails/{n}.png"
            (root / c["thumbnail"]).write_bytes(thumb)
        if folders:
            folder = root / c["folder"]
            folder.mkdir(parents=True, exist_ok=True)
            for f in c["files"]:
                (folder / f["file"]).write_bytes((c["text"] or "").encode() if f["uti"].endswith("text") else b"")
    if data is True:
        for name, script in index_scripts(clippings, skipped).items():
            (root / "index-files" / name).write_text(script, encoding="ascii")
    elif isinstance(data, str):
        (root / "index-files/clippings.js").write_text(data, encoding="utf-8")
    return root / "index.html"
