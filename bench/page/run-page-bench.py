#!/usr/bin/env python3
"""The index page with many clippings in headless Chromium: how much longer it takes to load
than an empty page, and how fast a search answers, measured in the page (bench/page/README.md).

    bench/page/run-page-bench.py [--clippings N] [--runs N] [--work DIR] [--index FOLDER]
"""
import argparse
import json
import pathlib
import random
import re
import resource
import statistics
import subprocess
import sys
import tempfile
import time
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests/page"))
import browser  # noqa: E402
import fixture  # noqa: E402

LOAD_GOAL_S = 2.0
SEARCH_GOAL_MS = 100.0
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--clippings", type=int, default=20000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work", help="folder for the export (a temporary one by default)")
    parser.add_argument("--index", metavar="FOLDER",
                        help="measure the page of this export folder's index instead, as the program wrote it")
    args = parser.parse_args()
    work = tempfile.TemporaryDirectory(prefix="page-bench-") if not args.work else None
    root = pathlib.Path(args.work or work.name)
    root.mkdir(parents=True, exist_ok=True)
    if args.index:
        page = pathlib.Path(args.index).resolve() / "index.html"
        with open(page.with_name("clippings.jsonl"), encoding="utf-8") as lines:
            clippings = [json.loads(line) for line in lines]
    else:
        page, clippings = make_export(root, args.clippings)
    data_mb = sum(f.stat().st_size for f in (page.parent / "index-files").glob("*.js")) / 1e6
    empty = root / "empty.html"
    empty.write_text("<!DOCTYPE html><title>empty</title>")
    print(f"{len(clippings)} clippings, index data {data_mb:.1f} MB, in {page.parent}")
    load = subprocess.run(["cat", "/proc/loadavg"], capture_output=True, text=True).stdout.split()[:3]
    print("load average before:", " ".join(load))

    # Load: the page with a search in its fragment against an empty page, alternating.
    url = page.as_uri() + "#q=meeting%20budget"
    page_s, empty_s, page_cpu, empty_cpu, load_ms, first_search_ms = [], [], [], [], [], []
    for _ in range(args.runs):
        seconds, cpu, _ = timed_dump(empty.as_uri())
        empty_s.append(seconds)
        empty_cpu.append(cpu)
        seconds, cpu, dom = timed_dump(url)
        page_s.append(seconds)
        page_cpu.append(cpu)
        attrs = dict(re.findall(r'data-([a-z-]+)="([^"]*)"', dom[dom.index("<body"):dom.index(">", dom.index("<body"))]))
        load_ms.append(float(attrs["load-ms"]))
        first_search_ms.append(float(attrs["search-ms"]))
        if int(attrs["shown"]) != expected_count(clippings, "meeting budget"):
            sys.exit(f"the page shows {attrs['shown']} clippings for the fragment's search")
    extra = statistics.median(page_s) - statistics.median(empty_s)
    print(f"\nload, median of {args.runs} (dump-dom wall clock):")
    print(f"  empty page {statistics.median(empty_s):.2f} s, index page {statistics.median(page_s):.2f} s,"
          f" difference {extra:.2f} s")
    print(f"  CPU time of all Chromium's processes: empty page {statistics.median(empty_cpu):.2f} s,"
          f" index page {statistics.median(page_cpu):.2f} s,"
          f" difference {statistics.median(page_cpu) - statistics.median(empty_cpu):.2f} s")
    print(f"  in the page: script done at {statistics.median(load_ms):.0f} ms after navigation start,"
          f" its first search {statistics.median(first_search_ms):.1f} ms")

    # Searches: typed into the box of one loaded page, each answered before the next.
    search = {}
    with browser.Browser() as b:
        b.load(page.as_uri())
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
        drawn = b.eval("document.querySelectorAll('#list .clip').length")
    print(f"\nsearch, typed into the box, answered and drawn (ms over {args.runs} rounds; the first"
          " query is the first search after opening the page; the best is the least disturbed"
          " by other work):")
    print(f"  {'query':24} {'median':>7} {'best':>7} {'worst':>7}")
    worst = 0.0
    for query, times in search.items():
        worst = max(worst, max(times))
        print(f"  {repr(query) if query else '(cleared)':24} {statistics.median(times):7.1f}"
              f" {min(times):7.1f} {max(times):7.1f}")
    print(f"  rows in the document: {drawn}")
    load = subprocess.run(["cat", "/proc/loadavg"], capture_output=True, text=True).stdout.split()[:3]
    print("load average after:", " ".join(load))

    print("\ngoal                                   figure     limit   result")
    print(f"load, beyond an empty page            {extra:6.2f} s  {LOAD_GOAL_S:6.2f} s   "
          f"{'pass' if extra <= LOAD_GOAL_S else 'FAIL'}")
    print(f"search, worst answer                 {worst:6.1f} ms {SEARCH_GOAL_MS:6.1f} ms  "
          f"{'pass' if worst <= SEARCH_GOAL_MS else 'FAIL'}")
    if work:
        work.cleanup()
    return 0 if extra <= LOAD_GOAL_S and worst <= SEARCH_GOAL_MS else 1


if __name__ == "__main__":
    sys.exit(main())
