#!/usr/bin/env python3
"""Builds the zip with CPack into a fresh folder and checks what a user unpacks from it."""
import argparse, datetime, html, os, re, subprocess, sys, tempfile, zipfile
from zoneinfo import ZoneInfo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "page"))
import page_commands
from zip_layout import FILES, FOLDER

# Where each city of the sample lists really is, to check the list's offset and location code.
CITY_ZONES = {
    "London": "Europe/London", "Berlin": "Europe/Berlin", "Helsinki": "Europe/Helsinki",
    "New_York": "America/New_York", "Chicago": "America/Chicago",
    "Los_Angeles": "America/Los_Angeles", "St_Johns": "America/St_Johns",
    "Mexico_City": "America/Mexico_City", "Sao_Paulo": "America/Sao_Paulo",
    "Mumbai": "Asia/Kolkata", "Kathmandu": "Asia/Kathmandu", "Tokyo": "Asia/Tokyo",
    "Adelaide": "Australia/Adelaide", "Sydney": "Australia/Sydney",
    "Auckland": "Pacific/Auckland", "Santiago": "America/Santiago",
    "London_Office": "Europe/London", "Berlin_Office": "Europe/Berlin",
    "New_York_Office": "America/New_York", "Bangalore_Office": "Asia/Kolkata",
    "Singapore_Office": "Asia/Singapore", "Sydney_Office": "Australia/Sydney",
}
# Summer and winter on both halves of the globe, and the hours around a change of Europe's clocks.
INSTANTS = ["2026-01-15T12:00Z", "2026-07-01T12:00Z", "2026-03-29T00:30Z", "2026-03-29T01:30Z"]
IMAGES = {"win32": "pei-i386", "win64": "pei-x86-64"}
EXPORTS = ["beginPlugin", "beginPluginEx", "endPlugin", "pluginInfo"]

failures = []
def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)

def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True)

def cli(args, *more):
    r = run(args.emulator + [args.cli] + list(more))
    return r.returncode, r.stdout.replace("\r\n", "\n")

def check_stripped(args, what, path, built):
    """An image of the zip's architecture, without debug sections or symbols, smaller than the build's."""
    headers = run([args.objdump, "-h", path]).stdout
    dump = run([args.objdump, "-p", path]).stdout
    image = IMAGES.get(args.arch, "pei-i386")
    check("file format %s\n" % image in headers, "%s is no %s image" % (what, image))
    debug = re.findall(r"\s(\.debug_\w+)\s", headers)
    check(not debug, "%s keeps debug sections %s" % (what, debug))
    check(".symtab" not in headers and "SYMBOL TABLE" not in dump, "%s keeps a symbol table" % what)
    size, built_size = os.path.getsize(path), os.path.getsize(built)
    check(size < built_size, "%s in the zip (%d bytes) is not smaller than the build's (%d)" % (what, size, built_size))
    return dump

def check_dll(args, path):
    dump = check_stripped(args, "dll", path, args.built_dll)
    data = open(path, "rb").read()
    table = dump.split("[Ordinal/Name Pointer] Table", 1)
    names = sorted(l.split()[-1] for l in table[1].split("\n\n", 1)[0].splitlines()
                   if l.strip().startswith("[")) if len(table) == 2 else []
    check(names == EXPORTS, "exports are %s" % names)
    # pluginInfo(2) answers this text; it is in the image once, terminated.
    check(b"\0" + args.version.encode() + b"\0" in data, "version %s not in the dll" % args.version)

def report_size(args, data):
    """The figures the README or DEVELOPING.md quotes: the shipped DLL's size and what the zone table is of it
    (the read-only data of the table's object file; its compiler's ident string left out)."""
    sections = re.findall(r"^\s*\d+\s+(\.rdata\S*)\s+([0-9a-f]+)\s", run([args.objdump, "-h", args.table_object]).stdout, re.M)
    table = sum(int(size, 16) for name, size in sections if name != ".rdata$zzz")
    check(table > 0, "no zone table data in %s" % args.table_object)
    rc, out = cli(args, "version")
    print("package: %s zonaro.dll in the zip: %s bytes, %s of them the zone table (%s)"
          % (args.arch, format(len(data), ","), format(table, ","), out.strip()))
    # The figures the documents quote are the ones measured here: the table's for the tz
    # database they name, the DLL's bound for every build.
    said = [m for doc in args.docs if os.path.isfile(doc) for m in re.findall(
        r"With tzdata (\d{4}[a-z]) the table is ([\d,]+) bytes of the\s+stripped DLL, which stays under (\d+) KB",
        open(doc, encoding="utf-8").read())]
    check(len(said) == 1, "the documents %s quote the DLL's size %d times, not once" % (args.docs, len(said)))
    if len(said) == 1:
        tzdata, table_said, bound = said[0]
        database = re.search(r"tz database (\S+)", out)
        if database and database.group(1) == tzdata:
            check(int(table_said.replace(",", "")) == table,
                  "the documents say the zone table of tzdata %s is %s bytes, it is %s" % (tzdata, table_said, format(table, ",")))
        check(len(data) < int(bound) * 1024, "zonaro.dll is %s bytes, the documents say under %s KB" % (format(len(data), ","), bound))

def check_list(args, folder, name):
    path = os.path.join(folder, name)
    lines = [l.strip() for l in open(path, encoding="ascii")]
    zones = [l for l in lines if l.lower().startswith("*worldtime")]
    check(len(zones) >= 6, "%s has only %d zones" % (name, len(zones)))
    rc, out = cli(args, "check", "--strict", path)
    check(rc == 0, "check --strict %s exit %d" % (name, rc))
    check(": warning:" not in out, "check %s warns:\n%s" % (name, out))
    check(("%d accepted" % len(zones)) in out, "check %s does not accept all %d zones:\n%s" % (name, len(zones), out))
    for at in INSTANTS:
        rc, out = cli(args, "times", path, "--at", at)
        check(rc == 0, "times %s --at %s exit %d" % (name, at, rc))
        utc = datetime.datetime.strptime(at, "%Y-%m-%dT%H:%MZ").replace(tzinfo=datetime.timezone.utc)
        shown = dict(l.split("\t")[:2] for l in out.splitlines() if "\t" in l)
        check(len(shown) == len(zones), "times %s shows %d of %d zones" % (name, len(shown), len(zones)))
        for city, text in shown.items():
            zone = CITY_ZONES.get(city)
            check(zone is not None, "%s: no known zone for %s" % (name, city))
            if zone:
                want = utc.astimezone(ZoneInfo(zone)).strftime("%H:%M")
                check(text == want, "%s at %s: %s shows %s, %s says %s" % (name, at, city, text, zone, want))

def check_template(text):
    """The settings a team's clocks start with: online mode on, a URL, a refresh, and nothing
    else (every other key keeps its default); one key a line, closed by CR LF."""
    check(text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""), "server/zonaro.rc has bare line ends")
    lines = text.split("\r\n")[:-1]
    keys = dict(l.split(": ", 1) for l in lines if ": " in l)
    check(len(keys) == len(lines) == 3, "server/zonaro.rc holds %r" % lines)
    check(keys.get("zonaro.online") == "true", "the template leaves online mode off")
    check(re.match(r"https?://[^/]+/\S*online\.ini$", keys.get("zonaro.online.url", "")) is not None,
          "the template's URL is %r" % keys.get("zonaro.online.url"))
    refresh = keys.get("zonaro.online.refresh", "")
    check(refresh.isdigit() and 0 < int(refresh) <= 24 * 60, "the template's refresh is %r" % refresh)
    return keys

def check_rollout(args, folder, out):
    """The recipe as an admin follows it: the checked sample list published on nginx, the
    template with its URL line pointed there put beside the zip's zonaro.dll and its helper, no other file:
    the clock's first start downloads the team list and shows its zones, without a box."""
    root = os.environ.get("ZONARO_NGINX_ROOT", "")
    port = os.environ.get("ZONARO_NGINX_PORT", "")
    if not args.quarn or not root or not port:
        check(False, "no rollout run: the test runs Quarn.exe beside scripts/with-nginx.sh")
        return
    published = open(os.path.join(folder, "server", "online.ini"), "rb").read()
    with open(os.path.join(root[2:].replace("\\", "/"), "online.ini"), "wb") as f:
        f.write(published)
    machine = os.path.join(out, "machine")
    os.makedirs(machine)
    for name in ("zonaro.dll", "zonaro-fetch.exe"):
        with open(os.path.join(folder, name), "rb") as f, open(os.path.join(machine, name), "wb") as g:
            g.write(f.read())
    template = open(os.path.join(folder, "server", "zonaro.rc"), "rb").read().decode("ascii")
    url = "http://127.0.0.1:%s/full/online.ini" % port
    rc = re.sub(r"(?m)^zonaro\.online\.url: .*$", "zonaro.online.url: " + url + "\r", template)
    with open(os.path.join(machine, "zonaro.rc"), "w", newline="") as f:
        f.write(rc)
    script, log = os.path.join(machine, "run.script"), os.path.join(machine, "events.log")
    with open(script, "w") as f:
        f.write("wait 300\nmenu 0\n")
    r = run(args.emulator + [args.quarn, "--log", log, "--script", script, os.path.join(machine, "zonaro.dll")])
    check(r.returncode == 0, "Quarn.exe with the template exited %d:\n%s%s" % (r.returncode, r.stdout, r.stderr))
    events = open(log, encoding="latin-1").read().splitlines() if os.path.exists(log) else []
    done = "status Zonaro -> Synchronization complete!"
    check(done in events, "the first start did not download the team list:\n%s" % "\n".join(events[:40]))
    check(not any(e.startswith("errorbox ") for e in events), "a box came up: %s" % [e for e in events if e.startswith("errorbox ")])
    copy = os.path.join(machine, "online.ini")
    check(os.path.exists(copy) and open(copy, "rb").read() == published, "online.ini is not the published list")
    check(any(e.startswith("menu ") and "item London_Office|" in e for e in events), "the menu lists no team zone")

def page_pictures(page):
    return sorted(set(re.findall(r'<img src="([^"]+)"', page)))

def check_commands(args, folder, files, page, readme):
    """Every command the page and readme.txt show, typed in a command prompt in the unpacked
    zonaro folder, finds what it names and does its work."""
    codes = [html.unescape(re.sub(r"<[^>]+>", "", c)) for c in re.findall(r"<code[^>]*>(.*?)</code>", page, re.S)]
    shown = [("the page", c) for c in page_commands.commands(codes)]
    shown += [("readme.txt", c) for c in page_commands.readme_commands(readme)]
    shown = list(dict.fromkeys(shown))  # a command shown twice in one text runs once
    # readme.txt shows a command on its own line, the whole line, or it is no command a user can copy.
    for line in readme.splitlines():
        check("zonaro-cli " not in line or page_commands.readme_commands(line),
              "readme.txt: %r names the checker in a line that is no command of its own" % line.strip())
    for where in ("the page", "readme.txt"):
        check(any(w == where for w, _ in shown), "%s shows no command" % where)
    env = dict(os.environ, ZONARO_WINE_ARCH=args.arch)
    for where, command in shown:
        for problem in page_commands.problems(command, files, FOLDER):
            check(False, "%s: %s" % (where, problem))
        r = subprocess.run(args.emulator + ["cmd", "/c", command], cwd=folder, env=env, capture_output=True, text=True)
        lines = [l for l in r.stdout.splitlines() if l.strip()]
        check(r.returncode == 0 and lines, "%s: %r in the zonaro folder: exit %d, %d lines\n%s%s"
              % (where, command, r.returncode, len(lines), r.stdout[-400:], r.stderr[-400:]))
        print("package: %s: %s (%d lines)" % (where, command, len(lines)))

def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cpack"); p.add_argument("--config"); p.add_argument("--objdump")
    p.add_argument("--version"); p.add_argument("--arch"); p.add_argument("--built-dll")
    p.add_argument("--built-cli"); p.add_argument("--page"); p.add_argument("--emulator", default="")
    p.add_argument("--table-object"); p.add_argument("--quarn")
    p.add_argument("--docs", nargs="*", default=[], help="the documents that quote the DLL's size")
    args = p.parse_args()
    args.emulator = [args.emulator] if args.emulator else []
    with tempfile.TemporaryDirectory(prefix="zonaro-package-") as out:
        r = run([args.cpack, "-G", "ZIP", "--config", args.config, "-B", out])
        check(r.returncode == 0, "cpack failed:\n%s%s" % (r.stdout, r.stderr))
        zip_path = os.path.join(out, "zonaro-%s-%s.zip" % (args.version, args.arch))
        check(os.path.isfile(zip_path), "no %s among %s" % (os.path.basename(zip_path), os.listdir(out)))
        if failures:
            return 1
        with zipfile.ZipFile(zip_path) as z:
            check(z.testzip() is None, "zip has a bad member")
            names = sorted(n for n in z.namelist() if not n.endswith("/"))
            page = z.read("zonaro/Zonaro.html").decode("utf-8") if "zonaro/Zonaro.html" in names else ""
            # The page's pictures are in the zip beside it, as in the source tree.
            files = FILES + [FOLDER + p for p in page_pictures(page)]
            check(names == sorted(files), "zip holds %s, not %s" % (names, sorted(files)))
            z.extractall(out)
        folder = os.path.join(out, "zonaro")
        docs = os.path.dirname(args.page)
        pictures = page_pictures(page)
        check(len(pictures) >= 8, "the page shows %d pictures" % len(pictures))
        for picture in pictures:
            shipped = os.path.join(folder, picture)
            check(os.path.isfile(shipped) and open(shipped, "rb").read() == open(os.path.join(docs, picture), "rb").read(),
                  "the zip's %s is not the page's" % picture)
        check_dll(args, os.path.join(folder, "zonaro.dll"))
        # The checker the admin runs is the zip's own: it is what checks the sample lists below.
        args.cli = os.path.join(folder, "server", "zonaro-cli.exe")
        check_stripped(args, "zonaro-cli.exe", args.cli, args.built_cli)
        rc, said = cli(args, "version")
        check(rc == 0 and re.match(r"Zonaro %s, tz database \d{4}[a-z]\n$" % re.escape(args.version), said),
              "zonaro-cli.exe version says %r (exit %d)" % (said, rc))
        report_size(args, open(os.path.join(folder, "zonaro.dll"), "rb").read())
        shipped_page = open(os.path.join(folder, "Zonaro.html"), "rb").read()
        check(shipped_page == open(args.page, "rb").read(), "Zonaro.html differs from %s" % args.page)
        readme = open(os.path.join(folder, "readme.txt"), "rb").read().decode("ascii")
        check(("Zonaro %s" % args.version) in readme and args.arch in readme, "readme.txt names no version and arch")
        check("\n" not in readme.replace("\r\n", ""), "readme.txt has bare line ends")
        check_commands(args, folder, files, page, readme.replace("\r\n", "\n"))
        for name in ("zonaro.ini", "server/online.ini"):
            check_list(args, folder, name)
        check_template(open(os.path.join(folder, "server", "zonaro.rc"), "rb").read().decode("ascii"))
        check_rollout(args, folder, out)
    print("%d failures" % len(failures))
    return 1 if failures else 0

sys.exit(main())
