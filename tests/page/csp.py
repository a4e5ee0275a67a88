#!/usr/bin/env python3
"""Checks that the page's Content-Security-Policy names the hashes of its own inline script and
style, which are the only inline code a browser will run. With --fix, writes the current
hashes into the page (run it after every change to the page's script or style).

    tests/page/csp.py [--fix] [PAGE]
"""
import base64
import hashlib
import pathlib
import re
import sys

DEFAULT_PAGE = pathlib.Path(__file__).resolve().parents[2] / "src/archive/page/index.html"


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def expected_policy(page, policy):
    scripts = re.findall(r"<script>(.*?)</script>", page, re.S)
    styles = re.findall(r"<style>(.*?)</style>", page, re.S)
    if len(scripts) != 1 or len(styles) != 1:
        sys.exit(f"expected one inline <script> and one <style>, found {len(scripts)} and {len(styles)}")
    policy = re.sub(r"(script-src 'self') '[^']*'", r"\1 " + digest(scripts[0]), policy)
    return re.sub(r"(style-src) '[^']*'", r"\1 " + digest(styles[0]), policy)


def main(argv):
    fix = "--fix" in argv
    paths = [a for a in argv if a != "--fix"]
    path = pathlib.Path(paths[0]) if paths else DEFAULT_PAGE
    page = path.read_text(encoding="utf-8")
    found = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', page)
    if not found:
        sys.exit(f"{path}: no Content-Security-Policy")
    policy = found.group(1)
    wanted = expected_policy(page, policy)
    if policy == wanted:
        print(f"{path}: the policy names the page's inline script and style")
        return 0
    if fix:
        path.write_text(page.replace(policy, wanted), encoding="utf-8")
        print(f"{path}: hashes updated")
        return 0
    print(f"{path}: the policy's hashes are stale; run {sys.argv[0]} --fix\n"
          f"  policy: {policy}\n  wanted: {wanted}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
