#!/usr/bin/env python3
"""Renders the readme page in headless Chromium and checks it as a reader meets it: the page
loads, every internal link and anchor leads somewhere, every picture loads, the screenshot shows
a page, every command it shows is one that works in the unpacked zip, and its lists of settings
keys, commands and location codes are the code's own."""
import argparse, html.parser, os, re, shutil, subprocess, sys, tempfile, urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "package"))
import page_commands, png_image, zip_layout

WIDTH = 900
failures = []
def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)

class Page(html.parser.HTMLParser):
    """Ids, links, images, and the rows of the table after each id: every cell's text and the
    <code> texts it starts with."""
    def __init__(self):
        super().__init__()
        self.ids, self.links, self.images, self.title, self.text = [], [], [], "", ""
        self.codes, self.code_text = [], None
        self.section, self.rows, self.in_title = None, {}, False
        self.cell, self.code = None, None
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
            self.rows.setdefault(self.section, []).append([])
        if tag in ("td", "th"):
            self.cell = {"text": "", "codes": [], "leading": True}
            self.rows[self.section][-1].append(self.cell)
        if tag == "code" and self.cell is not None:
            self.code = ""
        if tag == "code":
            self.code_text = ""
    def handle_endtag(self, tag):
        if tag == "title":
            self.in_title = False
        if tag == "code" and self.code_text is not None:
            self.codes.append(self.code_text)
            self.code_text = None
        if tag == "code" and self.code is not None:
            # Only a cell that starts with its code names it ("any other, e.g. JP" names none).
            if self.cell["leading"]:
                self.cell["codes"].append(self.code)
            self.code = None
        if tag in ("td", "th"):
            self.cell = None
    def handle_data(self, data):
        if self.in_title:
            self.title += data
        self.text += data
        if self.code_text is not None:
            self.code_text += data
        if self.cell is None:
            return
        self.cell["text"] += data
        if self.code is not None:
            self.code += data
        elif data.strip(" ,\n"):
            self.cell["leading"] = False
    def cells(self, section, column):
        """The given column of every row of a section's tables, header rows left out."""
        return [row[column] for row in self.rows.get(section, [])[1:] if len(row) > column]
    def first_cells(self, section):
        return [c for cell in self.cells(section, 0) for c in cell["codes"]]

def chromium(args, profile, *more):
    cmd = [args.chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--hide-scrollbars",
           "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        cmd.append("--no-sandbox")
    return subprocess.run(cmd + list(more), capture_output=True, text=True, timeout=120)

def read(path):
    return open(path, encoding="utf-8").read()

def source(src, *paths):
    return "".join(read(os.path.join(src, p)) for p in paths)

def header_strings(src):
    """Every #define NAME "text" of the headers under src/."""
    defs = {}
    for root, _, files in os.walk(os.path.join(src, "src")):
        for f in sorted(files):
            if f.endswith(".h"):
                defs.update(re.findall(r'^#define (\w+) "([^"]*)"$', read(os.path.join(root, f)), re.M))
    return defs

def c_string(expr, defs):
    """A C string expression: literals and macro names, joined."""
    out = ""
    for literal, name in re.findall(r'"((?:[^"\\]|\\.)*)"|(\w+)', expr):
        if name:
            check(name in defs, "no string macro %s" % name)
            out += defs.get(name, "")
        else:
            out += literal.encode().decode("unicode_escape")
    return out

def setting_defaults(src):
    """Each key with its default: the file written on a first start must say what the reader assumes."""
    settings, defs = source(src, "src/config/settings.cpp"), header_strings(src)
    defs.update(re.findall(r'^#define (\w+) "([^"]*)"$', settings, re.M))  # the key names
    text = re.search(r"kDefaultSettingsText\[\] =(.*?);", settings, re.S)
    written = {}
    for line in c_string(text.group(1), defs).split("\r\n") if text else []:
        if line:
            key, _, value = line.partition(" ")
            written[key] = value
    read_defaults = {}
    for kind, key, default in re.findall(r'Setting(Int|Bool|Text)\(("zonaro\.[\w.]+:"|KEY_\w+), ([^,)]+)', settings):
        read_defaults[c_string(key, defs)] = c_string(default, defs) if kind == "Text" else default.strip()
    check(written == read_defaults and written, "defaults written on a first start %s differ from those read %s"
          % (sorted(set(written.items()) - set(read_defaults.items())),
             sorted(set(read_defaults.items()) - set(written.items()))))
    return read_defaults

def cycle_seconds(src):
    """The auto-cycle interval, which every cycle timer must be started with."""
    texts = ""
    for root, _, files in os.walk(os.path.join(src, "src")):
        texts += "".join(read(os.path.join(root, f)) for f in sorted(files) if f.endswith((".h", ".cpp")))
    uses = re.findall(r"SetTimer\([^;]*?CYCLE_TIMER,\s*([^,]+),", texts)
    check(uses and all(u.strip() == "CYCLE_INTERVAL_MS" for u in uses),
          "cycle timers started with %s, not all with CYCLE_INTERVAL_MS" % uses)
    m = re.search(r"^#define CYCLE_INTERVAL_MS (\d+)$", texts, re.M)
    check(m is not None, "no CYCLE_INTERVAL_MS")
    return int(m.group(1)) // 1000 if m and int(m.group(1)) % 1000 == 0 else (m and int(m.group(1)) / 1000)

ORDINALS = {"first": 1, "second": 2, "third": 3, "fourth": 4, "last": "last"}
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September",
          "October", "November", "December"]

def location_rules(src):
    """Each location code's rule as zone_time.cpp computes it: its codes, the periods of
    daylight saving ((ordinal, month, hour) of start and end, in standard time, and the year
    the period ends before), the year after which there is none, and whether it changes by UTC."""
    zone = source(src, "src/clock/zone_time.cpp")
    lookup = re.search(r"DstRule DstRuleForLocation\(const char\* location\) \{(.*?)\n\}", zone, re.S)
    codes = {}
    for test, rule in re.findall(r"if \((.*?)\) return (DST_\w+);", lookup.group(1) if lookup else ""):
        for a, b in re.findall(r"IsCode\(location, '(\w)', '(\w)'\)", test):
            codes[(a + b).upper()] = rule
    compute = re.search(r"static void ComputeRuleYear\(.*?\n\}", zone, re.S)
    body = compute.group(0) if compute else ""
    utc = re.search(r"r->utcClock = (.*?);", body)
    utc_rules = set(re.findall(r"DST_\w+", utc.group(1))) if utc else set()
    rules = {}
    for rule, block in re.findall(r"case (DST_\w+):(.*?)break;", body, re.S):
        periods, until, before = [{}], None, None
        for since, other, none_after, edge, kind, month, nth, hour in re.findall(
                r"if \(year >= (\d+)\)|(\} else \{)|r->none = year > (\d+);"
                r"|r->(start|end) = At\((LastSunday|NthSunday)\(year, (\d+)(?:, (\d+))?\), (\d+)\);", block):
            if since:
                before = int(since)
            elif other:
                periods.append({"before": before})
            elif none_after:
                until = int(none_after)
            else:
                periods[-1][edge] = ("last" if kind == "LastSunday" else int(nth), int(month), int(hour))
        rules[rule] = {"periods": [p for p in periods if "start" in p], "until": until, "utc": rule in utc_rules}
    return codes, rules

def page_rule(text):
    """The same facts from the page's words for one rule."""
    text = " ".join(text.split())
    day = r"the (%s) Sunday of (%s)" % ("|".join(ORDINALS), "|".join(MONTHS))
    periods, last = [], 0
    for m in re.finditer(r"from %s to %s" % (day, day), text):
        before = re.search(r"before (\d{4})", text[last:m.start()])
        periods.append({"start": (ORDINALS[m.group(1)], MONTHS.index(m.group(2)) + 1),
                        "end": (ORDINALS[m.group(3)], MONTHS.index(m.group(4)) + 1),
                        "before": int(before.group(1)) if before else None})
        last = m.end()
    until = re.search(r"up to (\d{4})", text)
    # "changing at 01:00 UTC", or "starting at 02:00 and ending at 03:00 local time"
    clock = re.search(r"changing at (\d\d):00 (UTC|local time)", text)
    if clock:
        clock = (int(clock.group(1)), int(clock.group(1)), clock.group(2))
    else:
        clock = re.search(r"starting at (\d\d):00 and ending at (\d\d):00 (UTC|local time)", text)
        clock = clock and (int(clock.group(1)), int(clock.group(2)), clock.group(3))
    return periods, int(until.group(1)) if until else None, clock

def check_location_rules(page, src):
    codes, rules = location_rules(src)
    check(codes and rules, "no location rules read from the code")
    for row in page.rows.get("locations", [])[1:]:
        if len(row) < 2 or not row[0]["codes"]:
            continue
        named = row[0]["codes"]
        kinds = set(codes.get(c) for c in named)
        check(len(kinds) == 1 and None not in kinds, "codes %s of one row have the rules %s" % (named, kinds))
        rule = rules.get(kinds.pop())
        if not rule:
            continue
        periods, until, clock = page_rule(row[1]["text"])
        code_periods = [{"start": p["start"][:2], "end": p["end"][:2], "before": p.get("before")}
                        for p in rule["periods"]]
        check(periods == code_periods, "%s: the page says %s, the code computes %s" % (named, periods, code_periods))
        check(until == rule["until"], "%s: daylight saving until %s on the page, %s in the code"
              % (named, until, rule["until"]))
        if clock:
            start, end, where = clock
            check((where == "UTC") == rule["utc"], "%s: the page changes at %s, the code by %s"
                  % (named, where, "UTC" if rule["utc"] else "local time"))
            # An end is computed in standard time; local time then reads it an hour later.
            shift = 0 if rule["utc"] else 1
            hours = set((p["start"][2], p["end"][2] + shift) for p in rule["periods"])
            check(hours == {(start, end)}, "%s: the page changes at %02d:00 and %02d:00, the code at %s"
                  % (named, start, end, sorted(hours)))
        else:
            check(False, "%s: the page names no time of the change" % named)

NUMBERS = {"one": 1, "two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8,
           "nine": 9, "ten": 10, "eleven": 11, "twelve": 12, "fifteen": 15, "twenty": 20, "thirty": 30}

def check_defaults_and_cycle(page, src):
    defaults = setting_defaults(src)
    for row in page.rows.get("settings", [])[1:]:
        if len(row) < 2 or not row[0]["codes"]:
            continue
        key = row[0]["codes"][0]
        cell = row[1]
        shown = cell["codes"][0] if cell["codes"] else ("" if cell["text"].strip() == "(empty)" else cell["text"].strip())
        check(key not in defaults or shown == defaults[key],
              "settings defaults: %s defaults to %r on the page, %r in the code" % (key, shown, defaults.get(key)))
    seconds = cycle_seconds(src)
    said = re.findall(r"every (\w+) seconds?", " ".join(page.text.split()))
    check(said, "the page names no cycle interval")
    for word in said:
        value = NUMBERS.get(word, int(word) if word.isdigit() else None)
        check(value == seconds, "the page cycles every %s seconds, the code every %s" % (word, seconds))
    for section, name in (("settings", "zonaro.autocycle:"), ("commands", "@Zonaro ToggleAutoCycle")):
        rows = [r for r in page.rows.get(section, []) if r and name in r[0]["codes"]]
        check(rows and re.search(r"every\s+\w+\s+seconds?", rows[0][-1]["text"]),
              "the %s row names no interval" % name)

def code_tables(src):
    """The settings keys, command words and location codes as the code spells them."""
    keys = set(setting_defaults(src))
    names = read(os.path.join(src, "src/window/broadcast_text.cpp"))
    table = re.search(r"kCommandNames\[COMMAND_COUNT\] = \{(.*?)\};", names, re.S)
    commands = set(w for w in re.findall(r'"(\w*)"', table.group(1)) if w) if table else set()
    return keys, commands, set(location_rules(src)[0])

def page_tables(page):
    keys = set(page.first_cells("settings"))
    commands = set()
    for c in page.first_cells("commands"):
        m = re.match(r"@Zonaro (\w+)", c)
        check(m is not None, "command cell %r is no @Zonaro command" % c)
        if m:
            commands.add(m.group(1))
    codes = set(page.first_cells("locations"))
    return keys, commands, codes

def check_list_counts(page, src):
    """The page names both lists a user may meet: the one the first start writes (its zones
    counted in the code's text) and the zip's sample (counted in its file)."""
    text = " ".join(page.text.split())
    default = re.search(r"kDefaultListText\[\] =(.*?);", source(src, "src/config/world_times.cpp"), re.S)
    check(default, "no kDefaultListText in src/config/world_times.cpp")
    written = c_string(default.group(1), {}).count("\n*WorldTime ") if default else None
    sample = sum(1 for l in read(os.path.join(src, "docs/sample/zonaro.ini")).splitlines() if l.startswith("*WorldTime "))
    for pattern, count, what in ((r"holds (\w+) example zones?", written, "the list the first start writes"),
                                 (r"a sample list of (\w+) cities", sample, "the zip's docs/sample/zonaro.ini")):
        said = re.findall(pattern, text)
        check(said, "the page does not say how many zones %s has" % what)
        for word in said:
            value = NUMBERS.get(word, int(word) if word.isdigit() else None)
            check(value == count, "the page says %s zones for %s, it has %s" % (word, what, count))

def check_commands(page):
    """Every command the page shows is typed in the zonaro folder of the unpacked zip: the
    checker as the zip holds it, with files the zip holds (the package test runs them)."""
    shown = page_commands.commands(page.codes)
    check(shown, "the page shows no command")
    for command in shown:
        for problem in page_commands.problems(command, zip_layout.FILES, zip_layout.FOLDER):
            check(False, problem)

def check_tables(page, src):
    for what, code, shown in zip(("settings keys", "commands", "location codes"), code_tables(src), page_tables(page)):
        check(code and code == shown, "%s: the code has %s, the page %s; missing %s, extra %s"
              % (what, len(code), len(shown), sorted(code - shown), sorted(shown - code)))
    check_defaults_and_cycle(page, src)
    check_location_rules(page, src)
    check_list_counts(page, src)
    check_commands(page)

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
    p.add_argument("--tables-only", action="store_true",
                   help="compare the page's tables with the code, reading the file itself, no browser")
    p.add_argument("--replace", nargs=2, metavar=("OLD", "NEW"),
                   help="check the page with OLD replaced by NEW: its tables and commands with "
                        "--tables-only, else the pictures of the copy the browser loads them in")
    args = p.parse_args()
    page_path = os.path.abspath(args.page)
    if args.tables_only:
        text = read(page_path)
        if args.replace:
            check(args.replace[0] in text, "the page has no %r to replace" % args.replace[0])
            text = text.replace(args.replace[0], args.replace[1])
        page = Page()
        page.feed(text)
        check_tables(page, args.source)
        print("%d failures" % len(failures))
        return 1 if failures else 0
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
            # The zip ships the page's pictures in this folder beside it.
            check(src.startswith("screenshots/"), "image %r is not in screenshots/" % src)

        # The version the page names is the one the plugin reports.
        version = re.search(r'#define ZONARO_VERSION "([^"]+)"', read(os.path.join(args.source, "src/state/plugin_state.h")))
        check(version and version.group(1) in page.title, "title %r names no version %s" % (page.title, version and version.group(1)))

        check_tables(page, args.source)

        # The whole page in one shot: its height measured by the browser, once every picture has
        # loaded, on a copy that says it and what size each picture loaded with.
        probe = os.path.join(tmp, "probe.html")
        text = read(page_path).replace("<head>", '<head><base href="%s">' % urllib.parse.urljoin(url, "."), 1)
        if args.replace:
            check(args.replace[0] in text, "the page has no %r to replace" % args.replace[0])
            text = text.replace(args.replace[0], args.replace[1])
        with open(probe, "w", encoding="utf-8") as f:
            f.write(text + '<script>window.addEventListener("load", function () {'
                    ' for (const i of document.images) i.setAttribute("data-loaded", i.naturalWidth + "x" + i.naturalHeight);'
                    ' document.body.setAttribute("data-height", document.documentElement.scrollHeight); })</script>')
        r = chromium(args, os.path.join(tmp, "probe-profile"), "--window-size=%d,1000" % WIDTH, "--dump-dom",
                     "file://" + urllib.parse.quote(probe))
        loaded = re.findall(r'<img[^>]*\bsrc="([^"]*)"[^>]*\bdata-loaded="(\d+)x(\d+)"', r.stdout)
        check(len(loaded) == len(page.images), "the browser reports %d of the %d pictures" % (len(loaded), len(page.images)))
        for src, width, height in loaded:
            check(int(width) > 0 and int(height) > 0, "picture %s does not load (%sx%s)" % (src, width, height))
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
