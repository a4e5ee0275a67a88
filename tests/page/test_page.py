#!/usr/bin/env python3
"""The index page in headless Chromium, loaded from the file system as a user opens it.

    tests/page/test_page.py [-v] [TestClass[.test_name] ...]
"""
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unicodedata
import unittest
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browser  # noqa: E402
import fixture  # noqa: E402
from fixture import clipping  # noqa: E402

# Each would change the title if any of it ran; every one must show as plain text instead.
HOSTILE_TEXT = '</script><script>document.title="PWNED"</script>\\\');document.title="PWNED";//'
HOSTILE_NAME = '<img src=x onerror="document.title=\'PWNED\'">'
HOSTILE_PROJECT = 'javascript:document.title="PWNED";'
# The folder name the export makes of the project "Q#1 ?50% "ü" a:b/c".
ODD_PROJECT = 'Q#1 ?50% "ü" a\u2236b-c'
LONG_TEXT = "filler " * 2000 + "needle\u2028line & <b>bold</b>"


def sample():
    """A small export: plain, hostile, accented, CJK and odd-named clippings."""
    return [
        clipping("Work", 1, "Invoice", "Mail", "2019-03-04T10:20:30Z", "Invoice for March\nTotal 30 EUR"),
        clipping("Work", 2, None, "Safari", "2020-01-01T00:00:00Z", HOSTILE_TEXT),
        clipping("Work", 3, "Shop", None, "2016-02-02T02:02:02Z", "list"),
        clipping("Home", 1, HOSTILE_NAME, "Preview", "2018-05-05T05:05:05Z", None, image=True),
        clipping("Notes", 1, "Cours", "TextEdit", "2021-06-01T08:00:00Z", "RÉSUMÉ DE L'ÉCOLE"),
        clipping("Notes", 2, "日本語", None, "2017-01-01T00:00:00Z", "日本語のテキスト"),
        clipping("", 1, None, "Mail", None, "une e\u0301cole d\u00e9compos\u00e9e"),
        clipping(HOSTILE_PROJECT, 1, None, HOSTILE_NAME, "2015-01-01T00:00:00Z", "x"),
        clipping(ODD_PROJECT, 1, 'a #b? "c" 100%', "Notes", "2022-02-02T22:22:22Z", LONG_TEXT),
    ]


def key(c):
    return (c["project"], c["number"])


# A drawn row's key, read from what it shows.
ROW_KEY = "[r.querySelector('.project').textContent, Number(r.querySelector('.number').textContent.slice(1))]"


class PageCase(unittest.TestCase):
    """One export folder and one browser for the class."""

    clippings = None
    folders = True  # write the clipping folders the links point to
    width = 1200
    timezone = None  # the browser's own unless named

    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory(prefix="page-test-")
        cls.root = pathlib.Path(cls._dir.name)
        cls.clippings = sample() if cls.clippings is None else cls.clippings
        cls.page = fixture.write_export(cls.root, cls.clippings, folders=cls.folders).as_uri()
        cls.browser = browser.Browser(width=cls.width)
        if cls.timezone:
            cls.browser.send("Emulation.setTimezoneOverride", timezoneId=cls.timezone)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls._dir.cleanup()

    def open(self, fragment=""):
        self.browser.load(self.page + fragment)
        return self

    def js(self, expression):
        return self.browser.eval(expression)

    def shown(self):
        """The clippings drawn, top to bottom, as (project, number)."""
        rows = self.js("[...document.querySelectorAll('#list .clip')]"
                       ".sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top)"
                       f".map((r) => {ROW_KEY})")
        return [tuple(r) for r in rows]

    def set_hash(self, fragment):
        before = int(self.js("Number(document.body.dataset.searches)"))
        self.js(f"location.hash = {fragment!r}")
        self.browser.searched(before)

    def assertNoProblems(self):
        self.assertEqual(self.browser.problems(), [])


class DumpDomTest(unittest.TestCase):
    """`chromium --headless --dump-dom`, the way the issue tries the page."""

    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory(prefix="page-test-")
        cls.page = fixture.write_export(cls._dir.name, sample()).as_uri()

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()

    def body(self, fragment=""):
        dom = browser.dump_dom(self.page + fragment)
        return dom, dom[dom.index("<body"):]

    def test_search_in_the_fragment_shows_the_matches_and_the_title(self):
        dom, body = self.body("#q=INVOICE%20march")
        self.assertIn("<title>1 of 9 clippings", dom)
        self.assertEqual(body.count('<article class="clip"'), 1)
        self.assertIn("><mark>Invoice</mark> for <mark>March</mark>\nTotal 30 EUR<", body)

    def test_hostile_texts_show_as_text_and_nothing_runs(self):
        dom, body = self.body()
        self.assertIn("<title>9 clippings</title>", dom)
        self.assertNotIn("PWNED</title>", dom)
        # Only the page's own script and its one data file, and no image but the one thumbnail.
        self.assertEqual(body.count("<script"), 2)
        self.assertEqual(len(re.findall(r"<img\b", body)), 1)
        self.assertIn("&lt;/script&gt;&lt;script&gt;document.title=\"PWNED\"&lt;/script&gt;", body)
        self.assertIn("&lt;img src=x onerror=\"document.title='PWNED'\"&gt;", body)
        hrefs = re.findall(r'href="([^"]*)"', body[body.index("<main>"):])
        self.assertTrue(hrefs)
        self.assertTrue(all(h.startswith("./") for h in hrefs), hrefs)
        self.assertIn('href="./javascript%3Adocument.title%3D%22PWNED%22%3B.snipset/01.snipping/"', body)

    def test_accents_fold_away_in_the_first_search(self):
        # The first search reads unfolded texts up to their first character beyond ASCII; a
        # word there must still find what the folded text holds, accents and all.
        with tempfile.TemporaryDirectory(prefix="page-test-") as folder:
            page = fixture.write_export(folder, [
                clipping("P", 1, None, None, None, "cafe\u0301 au lait"),
                clipping("P", 2, None, None, None, "CAFE noir \u00e9 na\u00efve"),
            ]).as_uri()
            for query, expected in [("cafe", [1, 2]), ("caf%C3%A9", [1, 2]), ("CAFE%20lait", [1]),
                                    ("au%20lait", [1]), ("naive%20cafe", [2])]:
                with self.subTest(query=query):
                    dom = browser.dump_dom(page + "#q=" + query)
                    self.assertIn(f"<title>{len(expected)} of 2 clippings", dom)
                    self.assertEqual([int(n) for n in re.findall(r'data-index="(\d+)"', dom)],
                                     [n - 1 for n in expected])


class SearchTest(PageCase):
    QUERIES = [
        # (fragment, the clippings that match)
        ("#q=", None),  # an empty search shows everything
        ("#q=invoice", [("Work", 1)]),
        ("#q=INVOICE%20MARCH", [("Work", 1)]),
        ("#q=%20%20invoice%20%20%20march%20", [("Work", 1)]),
        ("#q=invoice+march", [("Work", 1)]),  # "+" is a blank, as in a query string
        ("#q=invoice%20april", []),
        ("#q=%C3%A9cole", [("Notes", 1), ("", 1)]),  # "école" finds ÉCOLE and a decomposed école
        ("#q=%C3%89COLE", [("Notes", 1), ("", 1)]),
        ("#q=日本語", [("Notes", 2)]),
        ("#q=%E3%83%86%E3%82%AD", [("Notes", 2)]),  # inside the text
        ("#q=work%20mail", [("Work", 1)]),  # words found in different fields
        ("#q=workshop", []),  # never across two fields
        ("#q=shop", [("Work", 3)]),
        ("#q=preview", [("Home", 1)]),  # application
        ("#q=needle", [(ODD_PROJECT, 1)]),  # far beyond the preview
        ("#q=%3Cb%3Ebold", [(ODD_PROJECT, 1)]),  # markup is searched as the text it is
        ("#q=onerror", [("Home", 1), (HOSTILE_PROJECT, 1)]),
        ("#q=%E0%A4%A", []),  # a broken escape is searched as typed, not an error
        ("#q=UNE", [("", 1)]),  # a plain word in a text beyond ASCII
        ("#q=e.r", []),  # a word is searched as typed, never as a pattern ("EUR" is no match)
        ("#q=eur%20(x", []),
        # Accents, case and compatibility forms fold away in the text and in the query.
        ("#q=resume%20ecole", [("Notes", 1)]),
        ("#q=R%C3%A9sum%C3%A9", [("Notes", 1)]),
        ("#q=decomposee", [("", 1)]),
        ("#q=%EF%BC%A5COLE", [("Notes", 1), ("", 1)]),  # a full-width capital E
        ("#q=ue", []),  # "ü" is "u", not "ue"
        # The project's folder name holds look-alikes of ":" and "/": found by what they stand for.
        ("#q=a%3Ab%2Fc", [(ODD_PROJECT, 1)]),
        ("#q=a%E2%88%B6b", [(ODD_PROJECT, 1)]),
    ]

    def assertFinds(self, expected):
        everything = sorted(map(key, self.clippings))
        self.assertEqual(sorted(self.shown()), sorted(expected) if expected is not None else everything)
        n = len(everything if expected is None else expected)
        title = self.js("document.title")
        if expected is not None:
            self.assertTrue(title.startswith(f"{n} of 9 clippings"), title)
        else:
            self.assertEqual(title, "9 clippings")
        notice = self.js("document.getElementById('notice').textContent")
        self.assertEqual(notice, "" if n else "No clipping matches.")

    def test_queries_from_the_fragment(self):
        self.open("#q=first")
        for fragment, expected in self.QUERIES:  # each differs from the one before
            with self.subTest(fragment=fragment):
                self.set_hash(fragment)
                self.assertFinds(expected)
        self.assertNoProblems()

    def test_queries_as_the_first_search_of_the_page(self):
        # The first search runs before the texts are folded, and searches them otherwise.
        for fragment, expected in self.QUERIES:
            with self.subTest(fragment=fragment):
                self.open(fragment)
                self.assertFinds(expected)
        self.assertNoProblems()

    def test_the_page_opens_with_the_fragments_search(self):
        self.open("#q=caf%C3%A9%20invoice")
        self.assertEqual(self.js("document.getElementById('q').value"), "café invoice")
        self.assertEqual(self.js("document.title"), "0 of 9 clippings matching \u201ccafé invoice\u201d")
        self.assertNoProblems()

    def test_typing_keeps_the_fragment_and_title_current(self):
        self.open()
        self.js("document.getElementById('q').focus()")
        self.browser.type("école résumé")
        self.browser.searched(0)
        self.assertEqual(self.js("document.body.dataset.shown"), "1")
        self.assertEqual(self.js("document.title"), "1 of 9 clippings matching \u201cécole résumé\u201d")
        self.assertEqual(urllib.parse.unquote(self.js("location.hash")), "#q=école résumé")
        # The fragment opens the same search again, as a bookmark would.
        self.open(self.js("location.hash"))
        self.assertEqual(self.shown(), [("Notes", 1)])
        self.js("const q = document.getElementById('q'); q.value = ''; q.dispatchEvent(new Event('input'))")
        self.assertEqual(self.js("location.hash"), "")
        self.assertEqual(self.js("location.href"), self.page)
        self.assertEqual(self.js("document.title"), "9 clippings")
        self.assertNoProblems()


class FilterAndOrderTest(PageCase):
    def choose(self, select, label):
        before = int(self.js("Number(document.body.dataset.searches)"))
        self.js(f"""(() => {{ const s = document.getElementById({select!r});
            s.selectedIndex = [...s.options].findIndex((o) => o.text.startsWith({label!r}));
            s.dispatchEvent(new Event('change')); }})()""")
        self.browser.searched(before)

    def test_orders(self):
        by_date = sorted((c for c in self.clippings if c["date"]), key=lambda c: c["date"])
        undated = [key(c) for c in self.clippings if not c["date"]]
        self.open()
        self.assertEqual(self.shown(), [key(c) for c in reversed(by_date)] + undated)
        self.choose("order", "Oldest")
        self.assertEqual(self.shown(), [key(c) for c in by_date] + undated)
        self.assertEqual(self.js("location.hash"), "#order=oldest")
        self.choose("order", "Project")
        self.assertEqual(self.shown(), [key(c) for c in self.clippings])

    def test_filters_combine_with_the_search_and_live_in_the_fragment(self):
        cases = [
            # (select, option label, query, clippings shown)
            ("project", "Work (3)", "", [("Work", 2), ("Work", 1), ("Work", 3)]),
            ("project", "Work (3)", "invoice", [("Work", 1)]),
            ("project", "(unnamed project) (1)", "", [("", 1)]),
            ("app", "Mail (2)", "", [("Work", 1), ("", 1)]),
            ("app", "(no application) (2)", "", [("Notes", 2), ("Work", 3)]),
        ]
        for select, label, query, expected in cases:
            with self.subTest(select=select, label=label, query=query):
                self.open("#q=" + urllib.parse.quote(query) if query else "")
                self.choose(select, label)
                self.assertEqual(self.shown(), expected)
                self.assertTrue(self.js("document.title").startswith(f"{len(expected)} of 9 clippings"))
                fragment = self.js("location.hash")
                self.open(fragment)  # the bookmark opens the same view
                self.assertEqual(self.shown(), expected)
        self.assertNoProblems()


class ContentTest(PageCase):
    def test_a_row_shows_the_clipping_and_links_to_its_files(self):
        self.open("#q=invoice")
        row = self.js("""(() => { const r = document.querySelector('#list .clip');
            return { project: r.querySelector('.project').textContent,
                     number: r.querySelector('.number').textContent,
                     name: r.querySelector('.name').textContent,
                     app: r.querySelector('.app').textContent,
                     date: r.querySelector('time').dateTime,
                     preview: r.querySelector('.preview').textContent }; })()""")
        self.assertEqual(row, {"project": "Work", "number": "#1", "name": "Invoice", "app": "Mail",
                               "date": "2019-03-04T10:20:30Z",
                               "preview": "Invoice for March\nTotal 30 EUR"})

    def test_links_and_thumbnails_reach_the_files_whatever_their_names(self):
        self.open()
        urls = self.js("[...document.querySelectorAll('#list a, #list img')].map((e) => e.href || e.src)")
        self.assertGreater(len(urls), len(self.clippings))
        for url in urls:
            with self.subTest(url=url):
                self.assertTrue(url.startswith("file://"), url)
                path = pathlib.Path(urllib.parse.unquote(urllib.parse.urlparse(url).path))
                self.assertTrue(path.exists(), path)
                self.assertTrue(path.is_relative_to(self.root), path)
        loaded = self.js("[...document.querySelectorAll('#list img')].map((i) => i.complete && i.naturalWidth)")
        self.assertEqual(loaded, [48])
        self.assertNoProblems()

    def test_the_whole_clipping_opens_as_text(self):
        for query, text in (("needle", LONG_TEXT), ("pwned%20safari", HOSTILE_TEXT)):
            with self.subTest(query=query):
                self.open("#q=" + query)
                self.js("document.querySelector('#list .name').click()")
                self.assertTrue(self.js("document.getElementById('detail').open"))
                self.assertEqual(self.js("document.querySelector('#detail pre').textContent"), text)
                files = self.js("""[...document.querySelectorAll('#detail tr')].slice(1)
                    .map((tr) => [...tr.cells].map((td) => td.textContent))""")
                self.assertEqual(files[1], ["Plain text (UTF-16)", f"{len(text.encode('utf-16')):,}"])
        self.assertEqual(self.js("document.querySelectorAll('script').length"), 2)
        self.assertNoProblems()


class ManyClippingsTest(PageCase):
    """Rows drawn only while on screen, and searches long enough to run in slices."""

    clippings = [clipping(f"P{n * 7 // 5001}", n, f"Clip {n}", "App", f"2020-01-01T00:00:{n % 60:02d}Z",
                          f"text {n} " + "lorem ipsum dolor " * 120) for n in range(1, 5001)]
    folders = False

    def test_the_last_search_typed_wins_and_every_match_is_found(self):
        self.open()
        # Two searches one right after the other, as fast typing makes them: the second one's
        # matches are shown, whether or not the first had finished.
        self.js("""(() => { const q = document.getElementById('q');
            for (const v of ['lorem 12', 'ipsum 4999']) { q.value = v; q.dispatchEvent(new Event('input')); } })()""")
        self.browser.wait_for("document.title.endsWith('\u201cipsum 4999\u201d')")
        self.assertEqual(self.shown(), [key(self.clippings[4998])])
        self.assertTrue(self.js("document.title").startswith("1 of 5000 clippings"))
        self.js("const q = document.getElementById('q'); q.value = 'LOREM 12'; q.dispatchEvent(new Event('input'))")
        self.browser.wait_for("document.title.endsWith('\u201cLOREM 12\u201d')")
        expected = sum("12" in str(n) for n in range(1, 5001))
        self.assertEqual(int(self.js("document.body.dataset.shown")), expected)
        self.assertNoProblems()

    def test_only_the_rows_on_screen_are_drawn(self):
        self.open("#order=folder")
        self.assertLess(self.js("document.querySelectorAll('#list .clip').length"), 40)
        self.assertEqual(self.shown()[0], key(self.clippings[0]))
        self.js("window.scrollTo(0, document.body.scrollHeight)")
        self.js("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))")
        self.assertLess(self.js("document.querySelectorAll('#list .clip').length"), 40)
        visible = self.js("""[...document.querySelectorAll('#list .clip')].filter((r) => {
            const b = r.getBoundingClientRect(); return b.bottom > 0 && b.top < innerHeight; })
            .map((r) => """ + ROW_KEY + ")")
        self.assertIn(list(key(self.clippings[-1])), visible)
        self.assertNoProblems()

class MarkTest(PageCase):
    def marks(self, selector):
        return self.js(f"[...document.querySelectorAll({selector + ' mark'!r})].map((m) => m.textContent)")

    def test_matches_are_marked_where_they_are_shown(self):
        cases = [
            # (fragment, marks in the row's name, in its preview, the preview's start)
            ("#q=invoice%20MARCH", ["Invoice"], ["Invoice", "March"], "Invoice for March"),
            # Unnamed, so the start of its text stands for its name.
            ("#q=une%20ecole", ["une", "e\u0301cole"], ["une", "e\u0301cole"], "une e\u0301cole"),
            # Beyond what the preview shows: a snippet from a little before the match.
            ("#q=needle", [], ["needle"], "\u2026 filler filler"),
            ("#q=%3Cb%3Ebold", [], ["<b>bold"], "\u2026 filler"),
        ]
        for fragment, name, preview, start in cases:
            with self.subTest(fragment=fragment):
                self.open(fragment)
                self.assertEqual(len(self.shown()), 1)
                self.assertEqual(self.marks("#list .name"), name)
                self.assertEqual(self.marks("#list .preview"), preview)
                text = self.js("document.querySelector('#list .preview').textContent")
                self.assertTrue(text.startswith(start), text[:40])
                # The text is never markup, marked or not.
                self.assertEqual(self.js("[...document.querySelectorAll('#list .preview *')]"
                                         ".map((e) => e.tagName)"), ["MARK"] * len(preview))
        self.assertNoProblems()

    def test_the_detail_marks_the_name_and_the_whole_text(self):
        self.open("#q=march%20invoice")
        self.browser.click("#list .preview")
        self.assertEqual(self.marks("#detail-title"), ["Invoice"])
        self.assertEqual(self.marks("#detail pre"), ["Invoice", "March"])
        self.assertEqual(self.js("document.querySelector('#detail pre').textContent"),
                         "Invoice for March\nTotal 30 EUR")
        self.assertNoProblems()


class DateTest(PageCase):
    """Days of the browser's time zone: Auckland is 13 hours ahead of UTC in March 2019."""

    timezone = "Pacific/Auckland"
    clippings = [
        clipping("P", 1, "Feb 28, 23:30", None, "2019-02-28T10:30:00Z", "a"),
        clipping("P", 2, "Mar 1, 00:30", None, "2019-02-28T11:30:00Z", "b"),
        clipping("P", 3, "Mar 31, 23:00", None, "2019-03-31T10:00:00Z", "c"),
        clipping("P", 4, "Apr 1, 00:30", None, "2019-03-31T11:30:00Z", "d"),
        clipping("P", 5, "undated", None, None, "e"),
    ]

    def test_a_range_of_days_in_the_fragment(self):
        cases = [
            # (fragment, the clippings shown by number, what the title says of the dates)
            ("#from=2019-03-01&to=2019-03-31", [3, 2], "dated 2019-03-01 to 2019-03-31"),
            ("#from=2019-03-01", [4, 3, 2], "dated 2019-03-01 or later"),
            ("#to=2019-02-28", [1], "dated 2019-02-28 or earlier"),
            ("#from=2019-03-31&to=2019-03-31&q=C", [3], "matching \u201cC\u201d dated 2019-03-31 to 2019-03-31"),
            ("#from=2019-04-02&to=2019-03-01", [], "dated 2019-04-02 to 2019-03-01"),
            ("#from=2019-3-1", [4, 3, 2, 1, 5], None),  # not a day: no range
        ]
        for fragment, numbers, about in cases:
            with self.subTest(fragment=fragment):
                self.open(fragment)
                self.assertEqual(self.shown(), [("P", n) for n in numbers])
                title = self.js("document.title")
                self.assertEqual(title, f"{len(numbers)} of 5 clippings {about}" if about else "5 clippings")

    def test_the_date_fields_write_the_fragment(self):
        self.open("#q=c")
        before = int(self.js("Number(document.body.dataset.searches)"))
        self.js("""(() => { const f = document.getElementById('from'), t = document.getElementById('to');
            f.value = '2019-03-01'; t.value = '2019-03-31'; t.dispatchEvent(new Event('change')); })()""")
        self.browser.searched(before)
        self.assertEqual(self.js("location.hash"), "#q=c&from=2019-03-01&to=2019-03-31")
        self.assertEqual(self.shown(), [("P", 3)])
        self.assertNoProblems()


class FilesAndCopyTest(PageCase):
    def links(self, selector):
        return self.js(f"""[...document.querySelectorAll({selector!r})]
            .map((e) => [e.textContent, e.title, e.tagName === 'A' ? decodeURI(e.href).split('/').pop() : null])""")

    def test_files_are_labelled_for_people(self):
        self.open("#q=invoice")
        texts = [("Plain text (UTF-8)", "01 ('utf8', public.utf8-plain-text, UTF-8).txt"),
                 ("Plain text (UTF-16)", "02 ('utxt', public.utf16-plain-text, UTF-16).txt"),
                 ("Plain text (UTF-16LE)", "03 ('ut16', public.utf16-external-plain-text, UTF-16LE).txt"),
                 ("Plain text (Mac Roman)", "04 ('TEXT', com.apple.traditional-mac-plain-text, macintosh).txt")]
        # The row names the text once; a text flavor opens the text as the index decoded it,
        # since the browser would guess the encoding of a file of UTF-16 or Mac Roman wrong.
        self.assertEqual(self.links("#list .files > *"),
                         [["Folder", 'Work.snipset/01 ("Invoice").snipping', ""], [*texts[0], None]])
        self.browser.click("#list .files button")
        self.assertTrue(self.js("document.getElementById('detail').open"))
        self.assertEqual(self.links("#detail td > *"), [[*t, None] for t in texts])
        self.js("document.querySelectorAll('#detail td button')[2].click()")
        self.assertEqual(self.js("document.activeElement.tagName + ':' + document.activeElement.textContent"),
                         "PRE:Invoice for March\nTotal 30 EUR")
        # An image the browser cannot show opens its largest preview, the thumbnail.
        self.open("#q=onerror%20preview")
        self.assertEqual(self.links("#list .files a:not(.folder)"),
                         [["Image (TIFF, 640\u00d7480)", "01 ('TIFF', public.tiff).tiff", "3.png"]])
        self.assertNoProblems()

    def test_copy_puts_the_text_on_the_clipboard(self):
        self.browser.call("Browser.grantPermissions",
                          permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        self.open("#q=invoice")
        self.browser.click("#list .copy")
        self.browser.wait_for("document.querySelector('#list .copy').textContent === 'Copied'")
        self.assertEqual(self.js("navigator.clipboard.readText()"), "Invoice for March\nTotal 30 EUR")
        self.browser.wait_for("document.querySelector('#list .copy').textContent === 'Copy'", 5)
        # An image alone: Chromium lets no page opened from a file copy an image, and the
        # button says so rather than leave the clipboard as it was without a word.
        self.open("#q=onerror%20preview")
        self.browser.click("#list .copy")
        self.browser.wait_for("document.querySelector('#list .copy').textContent !== 'Copy'")
        self.assertEqual(self.js("document.querySelector('#list .copy').textContent"), "Not copied")
        self.assertIn("open the image", self.js("document.querySelector('#list .copy').title"))
        self.assertNoProblems()


class NarrowTest(PageCase):
    """A phone's width, and the keyboard."""

    width = 420

    def test_each_row_shows_its_name_and_date_and_opens_when_tapped(self):
        self.open()
        boxes = self.js("""[...document.querySelectorAll('#list .clip')].map((r) => {
            const row = r.getBoundingClientRect();
            return ['.name', '.date', '.copy'].map((s) => { const b = r.querySelector(s).getBoundingClientRect();
                return b.width > 8 && b.left >= row.left && b.right <= row.right + 0.5; }); })""")
        self.assertTrue(boxes)
        self.assertEqual(boxes, [[True, True, True]] * len(boxes))
        self.assertLessEqual(self.js("document.documentElement.scrollWidth"), 420)
        self.browser.click("#list .preview")
        self.assertTrue(self.js("document.getElementById('detail').open"))
        self.assertNoProblems()

    def test_the_keyboard_moves_opens_and_closes(self):
        self.open()
        order = self.shown()
        focused = """(() => { const e = document.activeElement;
            const r = e; return e.id || (e.classList.contains('clip') ? """ + ROW_KEY + """ : e.tagName); })()"""
        at = lambda n: list(order[n])  # noqa: E731
        self.browser.press("/")
        self.assertEqual(self.js(focused), "q")
        steps = [("ArrowDown", at(0)), ("ArrowDown", at(1)), ("ArrowDown", at(2)), ("ArrowUp", at(1))]
        for k, expected in steps:
            self.browser.press(k)
            self.assertEqual(self.js(focused), expected, k)
        self.browser.press("Enter")
        self.assertTrue(self.js("document.getElementById('detail').open"))
        self.assertIn(f"#{order[1][1]}", self.js("document.getElementById('detail-title').textContent"))
        self.browser.press("Escape")
        self.assertFalse(self.js("document.getElementById('detail').open"))
        self.assertEqual(self.js(focused), at(1))
        for _ in range(2):
            self.browser.press("ArrowUp")
        self.assertEqual(self.js(focused), "q")
        self.assertNoProblems()


def piece(k, **fields):
    """One data file of the index with the given fields."""
    return {f"clippings-{k}.js": fixture.data_file(json.dumps({"piece": k, **fields}))}


class MissingDataTest(unittest.TestCase):
    """The page explains itself when the index data is missing, empty or odd."""

    ROW = ["P", 1, "n", "a", "2019-01-01T00:00:00Z", "01.snipping", None]
    CASES = [
        # (the files of index-files written: None for none; title; notice starts with)
        (None, "0 clippings", "The index data"),
        ({"clippings-1.js": ""}, "0 clippings", "The index data"),
        (piece(1, rows="x"), "0 clippings", "The index data"),
        ({"clippings-1.js": fixture.data_file('{"piece":1,"rows":[')}, "0 clippings", "The index data"),
        (piece(1, pieces=1, clippings=0, rows=[], texts=[]), "0 clippings", "This export holds no"),
        (piece(1, pieces=1, rows=[None, {}, 7, ROW]), "1 clipping", "Texts of the index"),
        # A file that is missing leaves out its clippings only.
        ({**piece(1, pieces=3, clippings=3, rows=[ROW], texts=["a"]), **piece(3, rows=[ROW], texts=["c"])},
         "2 clippings", "Part of the index data (index-files/clippings-2.js)"),
    ]

    def test_missing_empty_and_odd_data(self):
        with browser.Browser() as b:
            for data, title, notice in self.CASES:
                with self.subTest(data=data), tempfile.TemporaryDirectory(prefix="page-test-") as root:
                    page = fixture.write_export(root, [], data=False if data is None else data)
                    b.load(page.as_uri())
                    self.assertEqual(b.eval("document.title"), title)
                    self.assertTrue(b.eval("document.getElementById('notice').textContent").startswith(notice))
                    problems = [p for p in b.problems() if "ERR_FILE_NOT_FOUND" not in p]
                    self.assertEqual(problems, [])

    def test_skipped_folders_are_reported(self):
        with tempfile.TemporaryDirectory(prefix="page-test-") as root, browser.Browser() as b:
            page = fixture.write_export(root, sample()[:1], skipped=3)
            b.load(page.as_uri())
            self.assertEqual(b.eval("document.getElementById('status').textContent"),
                             "1 clipping \u00b7 3 unreadable clipping folders left out")


class PolicyTest(unittest.TestCase):
    def test_no_other_script_can_be_added(self):
        with tempfile.TemporaryDirectory(prefix="page-test-") as root, browser.Browser() as b:
            b.load(fixture.write_export(root, sample()[:1]).as_uri())
            for attempt in ("document.createElement('script').src = 'index-files/clippings-1.js'",
                            "trustedTypes.createPolicy('other', { createScriptURL: (u) => u })"):
                with self.subTest(attempt=attempt):
                    self.assertEqual(b.eval(f"(() => {{ try {{ {attempt}; return 'done'; }}"
                                            " catch (e) { return e.name; } })()"), "TypeError")

    def test_the_policy_names_the_pages_own_script_and_style(self):
        check = subprocess.run([sys.executable, str(pathlib.Path(__file__).with_name("csp.py"))],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stderr)


class ProgramIndexTest(unittest.TestCase):
    """The index the program itself writes, opened in the browser: its data files and the page
    must agree on their form, which the other tests take from the fixture."""

    def test_the_programs_index_opens_and_searches(self):
        with tempfile.TemporaryDirectory(prefix="page-test-") as root, browser.Browser() as b:
            store, export = pathlib.Path(root, "Pastello.pl5"), pathlib.Path(root, "export")
            subprocess.run([os.environ["PASTELLO_SAMPLE_STORE"], "--clippings", "300", str(store)],
                           check=True, capture_output=True)
            subprocess.run([os.environ["PASTELLO_CONVERTER"], str(store), "-o", str(export), "-q", "--index"],
                           check=True, capture_output=True)
            lines = [json.loads(line) for line in (export / "clippings.jsonl").read_text().splitlines()]
            self.assertGreater(len(list((export / "index-files").glob("clippings-*.js"))), 1)
            b.load((export / "index.html").as_uri())
            self.assertEqual(b.eval("document.title"), f"{len(lines)} clippings")
            # A word of one clipping's text, found in the text the page parsed.
            word = next(t for c in lines if c["text"] for t in c["text"].split() if t.isascii() and t.isalpha())
            fold = lambda s: "".join(ch for ch in unicodedata.normalize("NFKD", s)  # noqa: E731
                                     if not unicodedata.category(ch).startswith("M")).lower()
            expected = sum(1 for c in lines if any(fold(word) in fold(str(c[k] or ""))
                                                   for k in ("project", "name", "application", "text")))
            b.load((export / "index.html").as_uri() + "#q=" + word)
            self.assertTrue(b.eval("document.title").startswith(f"{expected} of {len(lines)} clippings"))
            self.assertEqual(b.problems(), [])


if __name__ == "__main__":
    unittest.main()
