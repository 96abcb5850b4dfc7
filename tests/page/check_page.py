#!/usr/bin/env python3
"""Renders the readme page in headless Chromium and checks it as a reader meets it: the page
loads, every internal link and anchor leads somewhere, every image exists, the screenshot shows
a page, and its lists of settings keys, commands and location codes are the code's own."""
import argparse, html.parser, os, re, shutil, subprocess, sys, tempfile, urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png_image

WIDTH = 900
failures = []
def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)

class Page(html.parser.HTMLParser):
    """Ids, links, images, and the first-column <code> texts of the table after each id."""
    def __init__(self):
        super().__init__()
        self.ids, self.links, self.images, self.title = [], [], [], ""
        self.section, self.first_cells, self.in_title = None, {}, False
        self.cell, self.code, self.plain, self.names = 0, None, "", False
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.append(a["id"])
            if tag in ("h2", "h3"):
                self.section = a["id"]
        if tag == "a" and "href" in a:
            self.links.append(a["href"])
        if tag == "img":
            self.images.append(a.get("src", ""))
        if tag == "title":
            self.in_title = True
        if tag == "tr":
            self.cell = 0
        if tag in ("td", "th"):
            self.cell += 1
            self.plain, self.names = "", False
        # Only a cell that starts with its code names it ("any other, e.g. JP" names none).
        if tag == "code" and self.cell == 1 and (self.names or not self.plain.strip()):
            self.code, self.names = "", True
    def handle_endtag(self, tag):
        if tag == "title":
            self.in_title = False
        if tag == "code" and self.code is not None:
            self.first_cells.setdefault(self.section, []).append(self.code)
            self.code = None
    def handle_data(self, data):
        if self.in_title:
            self.title += data
        if self.code is not None:
            self.code += data
        elif self.cell == 1:
            self.plain += data

def chromium(args, profile, *more):
    cmd = [args.chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--hide-scrollbars",
           "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        cmd.append("--no-sandbox")
    return subprocess.run(cmd + list(more), capture_output=True, text=True, timeout=120)

def read(path):
    return open(path, encoding="utf-8").read()

def code_tables(src):
    """The settings keys, command words and location codes as the code spells them."""
    settings = read(os.path.join(src, "src/config/settings.cpp"))
    written = set(re.findall(r'"(zonaro\.[\w.]+:) ', settings))
    read_keys = set(re.findall(r'Setting(?:Int|Bool|Text)\("(zonaro\.[\w.]+:)"', settings))
    check(written == read_keys and written, "keys written by default %s differ from keys read %s"
          % (sorted(written), sorted(read_keys)))
    names = read(os.path.join(src, "src/window/broadcast_text.cpp"))
    table = re.search(r"kCommandNames\[COMMAND_COUNT\] = \{(.*?)\};", names, re.S)
    commands = set(w for w in re.findall(r'"(\w*)"', table.group(1)) if w) if table else set()
    zone = read(os.path.join(src, "src/clock/zone_time.cpp"))
    rule = re.search(r"DstRule DstRuleForLocation\(const char\* location\) \{(.*?)\n\}", zone, re.S)
    codes = set((a + b).upper() for a, b in re.findall(r"IsCode\(location, '(\w)', '(\w)'\)", rule.group(1))) \
        if rule else set()
    return written | read_keys, commands, codes

def page_tables(page):
    keys = set(page.first_cells.get("settings", []))
    commands = set()
    for c in page.first_cells.get("commands", []):
        m = re.match(r"@Zonaro (\w+)", c)
        check(m is not None, "command cell %r is no @Zonaro command" % c)
        if m:
            commands.add(m.group(1))
    codes = set(page.first_cells.get("locations", []))
    return keys, commands, codes

def check_screenshot(path):
    width, height, channels, rows = png_image.read_png(path)
    check(width == WIDTH and height > 1000, "screenshot is %dx%d" % (width, height))
    background = bytes(rows[0][:channels])
    ink = colours = 0
    seen = set()
    for row in rows[::4]:
        for x in range(0, width * channels, channels * 4):
            px = bytes(row[x:x + channels])
            seen.add(px)
            ink += px != background
    samples = len(rows[::4]) * len(range(0, width * channels, channels * 4))
    colours = len(seen)
    # A page of text and tables: many shades, and a few per cent of the page not background.
    check(colours > 20 and 0.02 < ink / samples < 0.6,
          "screenshot looks empty: %d colours, %.3f of it not background" % (colours, ink / samples))

def main():
    p = argparse.ArgumentParser()
    p.add_argument("--chromium", default="chromium")
    p.add_argument("--page"); p.add_argument("--source")
    p.add_argument("--screenshot", help="where to keep the screenshot (else a temporary file)")
    args = p.parse_args()
    page_path = os.path.abspath(args.page)
    with tempfile.TemporaryDirectory(prefix="zonaro-page-") as tmp:
        url = "file://" + urllib.parse.quote(page_path)
        r = chromium(args, os.path.join(tmp, "dom-profile"), "--window-size=%d,1000" % WIDTH, "--dump-dom", url)
        dom = r.stdout
        check(r.returncode == 0 and "<body" in dom, "page did not load (exit %d): %s" % (r.returncode, r.stderr[-500:]))
        page = Page()
        page.feed(dom)
        check("Zonaro" in page.title and "<h1" in dom, "page has no title or heading: %r" % page.title)

        ids = set(page.ids)
        check(len(ids) == len(page.ids), "ids used twice: %s" % sorted(i for i in ids if page.ids.count(i) > 1))
        for href in page.links:
            target = urllib.parse.urlparse(href)
            if target.scheme in ("http", "https", "mailto"):
                continue
            if target.path:
                local = os.path.join(os.path.dirname(page_path), urllib.parse.unquote(target.path))
                check(os.path.exists(local), "link %s leads to no file" % href)
            if target.fragment and not target.path:
                check(target.fragment in ids, "link %s leads to no anchor" % href)
        for src in page.images:
            check(src != "" and os.path.isfile(os.path.join(os.path.dirname(page_path), src)),
                  "image %r does not exist" % src)

        # The version the page names is the one the plugin reports.
        version = re.search(r'#define ZONARO_VERSION "([^"]+)"', read(os.path.join(args.source, "src/plugin/plugin_state.h")))
        check(version and version.group(1) in page.title, "title %r names no version %s" % (page.title, version and version.group(1)))

        for what, code, shown in zip(("settings keys", "commands", "location codes"),
                                     code_tables(args.source), page_tables(page)):
            check(code and code == shown, "%s: the code has %s, the page %s; missing %s, extra %s"
                  % (what, len(code), len(shown), sorted(code - shown), sorted(shown - code)))

        # The whole page in one shot: its height measured by the browser on a copy that says it.
        probe = os.path.join(tmp, "probe.html")
        text = read(page_path).replace("<head>", '<head><base href="%s">' % urllib.parse.urljoin(url, "."), 1)
        with open(probe, "w", encoding="utf-8") as f:
            f.write(text + '<script>document.body.setAttribute("data-height", '
                    'document.documentElement.scrollHeight)</script>')
        r = chromium(args, os.path.join(tmp, "probe-profile"), "--window-size=%d,1000" % WIDTH, "--dump-dom",
                     "file://" + urllib.parse.quote(probe))
        m = re.search(r'data-height="(\d+)"', r.stdout)
        check(m is not None, "browser did not measure the page")
        height = int(m.group(1)) if m else 4000
        shot = args.screenshot or os.path.join(tmp, "page.png")
        r = chromium(args, os.path.join(tmp, "shot-profile"), "--window-size=%d,%d" % (WIDTH, height),
                     "--screenshot=" + os.path.abspath(shot), url)
        check(r.returncode == 0 and os.path.isfile(shot), "no screenshot (exit %d): %s" % (r.returncode, r.stderr[-500:]))
        if os.path.isfile(shot):
            check_screenshot(shot)
    print("%d failures" % len(failures))
    return 1 if failures else 0

sys.exit(main())
