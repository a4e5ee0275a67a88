#!/usr/bin/env python3
"""The index page with many clippings in headless Chromium: how soon it shows the newest
clippings, how much longer than an empty page it takes to answer the search in its fragment,
and how fast a typed search answers, measured in the page (bench/page/README.md).

    bench/page/run-page-bench.py [--clippings N] [--runs N] [--work DIR] [--index FOLDER ...]
"""
import argparse
import json
import pathlib
import random
import resource
import statistics
import sys
import tempfile
import time
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests/page"))
import browser  # noqa: E402
import fixture  # noqa: E402

FIRST_GOAL_MS = 300.0
SEARCH_GOAL_MS = 100.0


def answer_goal_s(clippings):
    """The complete answer to the fragment's search, beyond an empty page."""
    return 0.5 if clippings <= 20000 else 2.0
# One word of each kind: common, rare, two words, none, CJK, one letter, accented in capitals,
# accented words typed without their accents.
QUERIES = ["invoice", "zebra", "meeting budget", "nowhere-to-be-found", "東京", "e", "ÉCOLE", "naive ecole"]
VOCABULARY = ("the of and to in is for on that with as by at from this be or are it an was "
              "invoice meeting budget report draft customer order payment project address phone "
              "email password link note list todo shopping recipe flight hotel booking code "
              "function return value error test build release version branch commit merge").split()
SPICE = ["école", "Größe", "naïve", "東京", "日本語", "Привет", "zebra", "😀"]


def sample_text(rng):
    """A clipping's text: mostly short, some long, a few very long, as real histories are."""
    roll = rng.random()
    words = rng.randint(3, 50) if roll < 0.7 else rng.randint(50, 500) if roll < 0.95 else rng.randint(500, 5000)
    chosen = [rng.choice(VOCABULARY) for _ in range(words)]
    if rng.random() < 0.2:
        chosen[rng.randrange(words)] = rng.choice(SPICE)
    return " ".join(chosen)


def make_export(root, count, seed=1):
    rng = random.Random(seed)
    apps = ["Mail", "Safari", "TextEdit", "Terminal", "Preview", "Xcode", None]
    projects = ["Work", "Home", "Recipes", "Travel", "Code"]
    clippings = []
    for n in range(count):
        image = rng.random() < 0.15
        text = None if image and rng.random() < 0.7 else sample_text(rng)
        date = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(1.4e9 + rng.randrange(200_000_000)))
        clippings.append(fixture.clipping(projects[n % len(projects)], n // len(projects) + 1,
                                          rng.choice([None, None, "Clip %d" % n, "Note"]),
                                          rng.choice(apps), date, text, image=image))
    page = fixture.write_export(root, clippings, folders=False)
    return page, clippings


def fold(s):
    """As the page folds: compatibility decomposition, no combining marks, lower case."""
    s = "".join(ch for ch in unicodedata.normalize("NFKD", s) if not unicodedata.category(ch).startswith("M"))
    return s.lower().replace("\u03c2", "\u03c3").replace("\u2236", ":")


def expected_count(clippings, query):
    words = fold(query).split()
    found = 0
    for c in clippings:
        hay = fold("\n".join(x or "" for x in (c["project"], c["name"], c["application"], c["text"])))
        found += all(w in hay for w in words)
    return found


def timed_dump(url):
    """Wall-clock and CPU seconds (all of Chromium's processes) of one --dump-dom, and the DOM."""
    cpu = lambda: (lambda r: r.ru_utime + r.ru_stime)(resource.getrusage(resource.RUSAGE_CHILDREN))  # noqa: E731
    started, cpu_started = time.monotonic(), cpu()
    dom = browser.dump_dom(url, timeout=120)
    return time.monotonic() - started, cpu() - cpu_started, dom


def first_view(b, url):
    """Opens `url` in the running browser `b` by way of an empty page; returns the milliseconds
    after navigation of the first rows drawn and of the complete answer, and the rows found."""
    b.load(url)
    b.wait_for("document.body.dataset.ready === '1'", seconds=120)
    d = b.eval("[document.body.dataset.firstMs, document.body.dataset.loadMs, document.body.dataset.shown]")
    return float(d[0] or d[1]), float(d[1]), int(d[2])


def first_views(pages, runs, empty):
    """In one running browser, an empty page, then for each page the page and the page with a
    search in its fragment, in each round; pages measured side by side take turns. Returns
    each page's goals as (what, figure, limit, unit)."""
    firsts, answers, empties = {}, {}, []
    with browser.Browser() as b:
        for _ in range(runs):
            b.load(empty.as_uri())
            empties.append(b.eval("performance.now()"))
            for label, page, clippings in pages:
                firsts.setdefault(label, []).append(first_view(b, page.as_uri())[0])
                _, answer, shown = first_view(b, page.as_uri() + "#q=meeting%20budget")
                answers.setdefault(label, []).append(answer)
                if shown != expected_count(clippings, "meeting budget"):
                    sys.exit(f"{label} shows {shown} clippings for the fragment's search")
    goals = []
    print(f"\nfirst view, median of {runs} rounds in a running browser (an empty page"
          f" {statistics.median(empties):.0f} ms):")
    for label, page, clippings in pages:
        first, answer = statistics.median(firsts[label]), statistics.median(answers[label])
        beyond = (answer - statistics.median(empties)) / 1000
        print(f"  {label}: first rows drawn {first:.0f} ms after navigation (best"
              f" {min(firsts[label]):.0f}); complete answer to #q= {answer:.0f} ms (best"
              f" {min(answers[label]):.0f}), {beyond:.2f} s beyond the empty page")
        goals += [(f"{label}: first rows drawn", first, FIRST_GOAL_MS, "ms"),
                  (f"{label}: answer beyond an empty page", beyond, answer_goal_s(len(clippings)), "s")]
    return goals


def measure(label, page, clippings, args, empty):
    """Measures one page in a fresh browser and its typed searches; returns the goal of the
    searches as (what, figure, limit, unit)."""
    print(f"\n== {label}: {len(clippings)} clippings in {page.parent}")
    url = page.as_uri() + "#q=meeting%20budget"

    # A fresh browser, as a user opens the page: --dump-dom of it against an empty page.
    page_s, empty_s = [], []
    for _ in range(args.runs):
        empty_s.append(timed_dump(empty.as_uri())[0])
        page_s.append(timed_dump(url)[0])
    print(f"fresh browser (--dump-dom): empty page {statistics.median(empty_s):.2f} s,"
          f" the page {statistics.median(page_s):.2f} s")

    # Searches: typed into the box of one loaded page, each answered before the next.
    search = {}
    with browser.Browser() as b:
        b.load(page.as_uri())
        b.wait_for("document.body.dataset.ready === '1'", seconds=120)
        time.sleep(1)  # a user looks at the page before typing; the page folds texts meanwhile
        for _ in range(args.runs):
            for query in QUERIES + [""]:
                before = int(b.eval("Number(document.body.dataset.searches)"))
                b.eval(f"(() => {{ const q = document.getElementById('q'); q.value = {query!r};"
                       " q.dispatchEvent(new Event('input')); })()")
                b.searched(before)
                search.setdefault(query, []).append(float(b.eval("document.body.dataset.searchMs")))
                shown = int(b.eval("document.body.dataset.shown"))
                if query and shown != expected_count(clippings, query):
                    sys.exit(f"the page shows {shown} clippings for {query!r}")
    print(f"search, typed into the box, answered and drawn (ms over {args.runs} rounds; the first"
          " query is the first search after opening the page):")
    print(f"  {'query':24} {'median':>7} {'best':>7} {'worst':>7}")
    worst = 0.0
    for query, times in search.items():
        worst = max(worst, statistics.median(times))
        print(f"  {repr(query) if query else '(cleared)':24} {statistics.median(times):7.1f}"
              f" {min(times):7.1f} {max(times):7.1f}")
    return [(f"{label}: search, slowest median", worst, SEARCH_GOAL_MS, "ms")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--clippings", type=int, default=20000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work", help="folder for the export (a temporary one by default)")
    parser.add_argument("--index", metavar="FOLDER", nargs="+",
                        help="measure the page of these export folders' index instead, as the program wrote it")
    args = parser.parse_args()
    work = tempfile.TemporaryDirectory(prefix="page-bench-") if not args.work else None
    root = pathlib.Path(args.work or work.name)
    root.mkdir(parents=True, exist_ok=True)
    pages = []
    for folder in args.index or []:
        page = pathlib.Path(folder).resolve() / "index.html"
        with open(page.with_name("clippings.jsonl"), encoding="utf-8") as lines:
            pages.append((folder, page, [json.loads(line) for line in lines]))
    if not pages:
        page, clippings = make_export(root, args.clippings)
        pages.append(("made", page, clippings))
    empty = root / "empty.html"
    empty.write_text("<!DOCTYPE html><title>empty</title>")
    print("load average before:", open("/proc/loadavg").read().split()[:3])
    goals = first_views(pages, args.runs, empty)
    for label, page, clippings in pages:
        goals += measure(label, page, clippings, args, empty)
    print("load average after:", open("/proc/loadavg").read().split()[:3])

    print(f"\n{'goal':60} {'figure':>10} {'limit':>10}   result")
    failed = False
    for what, figure, limit, unit in goals:
        failed |= figure > limit
        print(f"{what:60} {figure:8.2f} {unit:2} {limit:7.2f} {unit:2}   {'pass' if figure <= limit else 'FAIL'}")
    if work:
        work.cleanup()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
