"""Headless Chromium for the page's tests and benchmark: the DevTools protocol over a pipe
(--remote-debugging-pipe), with nothing but the standard library."""
import base64
import json
import os
import select
import shutil
import subprocess
import tempfile

CHROMIUM = os.environ.get("CHROMIUM", shutil.which("chromium") or "/usr/bin/chromium")


def chromium_args():
    """Headless Chromium as a user starts it; its sandbox refuses to run as root."""
    args = [CHROMIUM, "--headless", "--disable-gpu", "--no-first-run", "--mute-audio",
            "--hide-scrollbars"]
    if os.geteuid() == 0:
        args.append("--no-sandbox")
    return args


def dump_dom(url, timeout=60):
    """The page's DOM after loading, as `chromium --headless --dump-dom` prints it."""
    run = subprocess.run(chromium_args() + ["--dump-dom", url], capture_output=True,
                         timeout=timeout, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"chromium failed ({run.returncode}): {run.stderr[-2000:]}")
    return run.stdout


class Browser:
    """One headless browser with one tab, driven over the DevTools protocol."""

    TIMEOUT = 30  # seconds without a word from the browser before giving up
    MIN_WINDOW_WIDTH = 500

    def __init__(self, width=1200, height=900):
        self._profile = tempfile.TemporaryDirectory(prefix="page-test-profile-")
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()

        def fds():
            # Chromium reads commands from descriptor 3 and writes replies to 4; both ends are
            # first moved out of the way so that neither dup2 overwrites the other.
            r, w = os.dup(to_child_r), os.dup(from_child_w)
            os.dup2(r, 3, inheritable=True)
            os.dup2(w, 4, inheritable=True)

        self._process = subprocess.Popen(
            chromium_args() + ["--remote-debugging-pipe", f"--user-data-dir={self._profile.name}",
                               f"--window-size={width},{height}", "about:blank"],
            pass_fds=(3, 4), preexec_fn=fds,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self._buffer = b""
        self._id = 0
        self.events = []
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self._session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        if width < self.MIN_WINDOW_WIDTH:
            # A window is never narrower than this; the tab is given the width of a phone's.
            self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                      deviceScaleFactor=1, mobile=False)
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Log.enable")

    def close(self):
        try:
            self.call("Browser.close")
        except (OSError, RuntimeError):
            pass
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        os.close(self._to_child)
        os.close(self._from_child)
        self._profile.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def _read_message(self):
        while b"\0" not in self._buffer:
            if not select.select([self._from_child], [], [], self.TIMEOUT)[0]:
                raise TimeoutError(f"chromium sent nothing for {self.TIMEOUT} s")
            chunk = os.read(self._from_child, 1 << 20)
            if not chunk:
                raise RuntimeError("chromium closed the DevTools pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=None, **params):
        """Sends one command and returns its result (browser-wide when `session` is None)."""
        self._id += 1
        message = {"id": self._id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self._to_child, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read_message()
            if reply.get("id") == self._id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self.events.append(reply)

    def send(self, method, **params):
        """A command to the tab."""
        return self.call(method, session=self._session, **params)

    def wait_event(self, method):
        while True:
            for n, event in enumerate(self.events):
                if event.get("method") == method:
                    del self.events[: n + 1]
                    return event.get("params", {})
            self.events.append(self._read_message())

    def load(self, url):
        """Opens `url` and waits for its load event."""
        # By way of an empty page, so that a URL that differs only in its fragment loads the
        # page anew, as opening a bookmark does.
        for target in ("about:blank", url):
            self.events.clear()
            self.send("Page.navigate", url=target)
            self.wait_event("Page.loadEventFired")

    def eval(self, expression):
        """The value of a JavaScript expression in the page (promises are awaited)."""
        result = self.send("Runtime.evaluate", expression=expression, awaitPromise=True,
                           returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def type(self, text):
        """Types into the focused element as a keyboard would, one key event per character."""
        for ch in text:
            self.send("Input.dispatchKeyEvent", type="keyDown", text=ch, key=ch)
            self.send("Input.dispatchKeyEvent", type="keyUp", key=ch)

    KEYS = {"ArrowDown": 40, "ArrowUp": 38, "Enter": 13, "Escape": 27}

    def press(self, key):
        """One key pressed and released, as the keyboard sends it."""
        code = self.KEYS.get(key)
        text = "\r" if key == "Enter" else "" if code else key
        self.send("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown", key=key,
                  text=text, windowsVirtualKeyCode=code or ord(key.upper()))
        self.send("Input.dispatchKeyEvent", type="keyUp", key=key,
                  windowsVirtualKeyCode=code or ord(key.upper()))

    def click(self, selector):
        """A mouse click in the middle of the first element that `selector` finds."""
        x, y = self.eval(f"""(() => {{ const b = document.querySelector({selector!r})
            .getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2]; }})()""")
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def searched(self, after):
        """Waits until the page has finished more than `after` searches; returns their count."""
        return self.eval(f"""new Promise((done) => {{
            const check = () => Number(document.body.dataset.searches || 0) > {after}
                ? done(Number(document.body.dataset.searches)) : requestAnimationFrame(check);
            check(); }})""")

    def wait_for(self, expression, seconds=30):
        """Waits until a JavaScript expression is true in the page (checked every frame)."""
        return self.eval(f"""new Promise((done, fail) => {{
            const until = performance.now() + {seconds * 1000};
            const check = () => ({expression}) ? done(true)
                : performance.now() > until ? fail(new Error('timed out: ' + {expression!r}))
                : requestAnimationFrame(check);
            check(); }})""")

    def problems(self):
        """Uncaught exceptions, console errors and refusals (such as the Content-Security-Policy's)
        that the page reported since it was loaded, as text."""
        self.eval("0")  # collects the events that arrived meanwhile
        found = []
        for e in self.events:
            method, params = e.get("method"), e.get("params", {})
            if method == "Runtime.exceptionThrown":
                found.append(json.dumps(params["exceptionDetails"])[:500])
            elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
                found.append(json.dumps(params.get("args"))[:500])
            elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
                found.append(params["entry"].get("text", ""))
        return found

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))
