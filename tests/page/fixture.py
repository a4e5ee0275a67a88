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

# A clipping's fields before its files, in the order of its row. The rows and their texts go
# newest first into clippings-1.js, -2.js and so on, the first file small.
ROW = ("project", "number", "name", "application", "date", "folder", "thumbnail")
FIRST_FILE = 48 * 1024
FILE = 512 * 1024


def script_json(value):
    text = json.dumps(value, separators=(",", ":"))
    return "".join(_ESCAPES.get(ch, ch) for ch in text)


def data_file(piece_json):
    """A data file of index-files as the index writes it: the piece's JSON in a JavaScript
    string in single quotes, given to pastelloIndex.push."""
    return "pastelloIndex.push('" + piece_json.replace("\\", "\\\\").replace("'", "\\'") + "');\n"


def row(c, kinds):
    """The clipping's row: its folder within its project's folder, and each file as the first
    word of its name, its kind (the rest of the name, uti, type, encoding) in `kinds`, and its
    size in bytes ([bytes, width, height] for an image whose size is known)."""
    values = [c[k] for k in ROW]
    values[ROW.index("folder")] = c["folder"].split("/", 1)[1]
    for f in c["files"]:
        word, space, rest = f["file"].partition(" ")
        kind = [space + rest, f["uti"], f["type"], f["encoding"]]
        if kind not in kinds:
            kinds.append(kind)
        values += [word, kinds.index(kind), [f["bytes"], *f["size"]] if f.get("size") else f["bytes"]]
    return values


def index_scripts(clippings, skipped=0):
    """The files of index-files that hold the data, by name, as the index writes them."""
    kinds, projects = [], []
    for c in clippings:
        if c["project"] not in projects:
            projects.append(c["project"])
    rows = [(c["date"] or "", script_json(row(c, kinds)), script_json(c["text"])) for c in clippings]
    rows.sort(key=lambda r: r[0], reverse=True)  # stable: one date keeps the export's order
    files, size = [[]], 0
    for r in rows:
        if files[-1] and size + len(r[1]) + len(r[2]) + 2 > (FIRST_FILE if len(files) == 1 else FILE):
            files.append([])
            size = 0
        files[-1].append(r)
        size += len(r[1]) + len(r[2]) + 2
    scripts = {}
    for k, piece in enumerate(files, 1):
        head = f'{{"piece":{k}'
        if k == 1:
            head += (f',"pieces":{len(files)},"clippings":{len(rows)},"projects":{script_json(projects)}'
                     f',"fileKinds":{script_json(kinds)},"skipped":{skipped}')
        scripts[f"clippings-{k}.js"] = data_file(f'{head},"rows":[' + ",".join(r[1] for r in piece) +
                                                 '],"texts":[' + ",".join(r[2] for r in piece) + "]}")
    return scripts


def png(width, height, rgb):
    """A plain one-colour PNG."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


TEXT_FLAVORS = (("utf8", "public.utf8-plain-text", "UTF-8", "utf-8"),
                ("utxt", "public.utf16-plain-text", "UTF-16", "utf-16"),
                ("ut16", "public.utf16-external-plain-text", "UTF-16LE", "utf-16-le"),
                ("TEXT", "com.apple.traditional-mac-plain-text", "macintosh", "mac_roman"))


def clipping(project, number, name=None, application=None, date="2019-03-04T10:20:30Z",
             text=None, image=False):
    """One element of the index, with the files an export would hold for it."""
    folder = f"{project}.snipset/{number:02d}" + (f' ("{name}")' if name else "") + ".snipping"
    # A text in the four forms an export writes for it, as the sample stores hold it.
    files = [] if text is None else [
        {"file": f"{n:02d} ('{kind}', {uti}, {encoding}).txt", "uti": uti, "type": kind,
         "encoding": encoding, "bytes": len(text.encode(codec, "replace"))}
        for n, (kind, uti, encoding, codec) in enumerate(TEXT_FLAVORS, 1)]
    if image:
        files.append({"file": f"{len(files) + 1:02d} ('TIFF', public.tiff).tiff",
                      "uti": "public.tiff", "type": "TIFF", "encoding": None, "bytes": 1234,
                      "size": [640, 480]})
    return {"project": project, "number": number, "name": name, "application": application,
            "date": date, "folder": folder, "files": files, "text": text,
            "thumbnail": True if image else None}


def write_export(root, clippings, skipped=0, data=True, folders=True):
    """Writes the export folder `root` for `clippings` (made by clipping()): index.html, the
    index data (none when `data` is False; when it is a dict, the files of index-files it
    names, with their contents), one thumbnail per image clipping and, with `folders`, the
    clipping folders and their files."""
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
    elif isinstance(data, dict):
        for name, script in data.items():
            (root / "index-files" / name).write_text(script, encoding="utf-8")
    return root / "index.html"
