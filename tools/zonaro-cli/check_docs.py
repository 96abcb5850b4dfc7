#!/usr/bin/env python3
"""The tool's output as the documents show it: every block of the README (fenced) and of the
readme page (<pre>) whose first line is a prompt and zonaro-cli with arguments ("$ zonaro-cli
ARGS", "> server\\zonaro-cli ARGS") must be what zonaro-cli prints for those arguments, list
files named after the fixtures of tests/fixtures/lists, the computer in UTC. Each document must
show the tool's --help."""
import argparse, html, os, re, shlex, subprocess, sys

def blocks(path):
    text = open(path, encoding="utf-8").read()
    if path.endswith(".html"):
        return [html.unescape(b) for b in re.findall(r"<pre>(.*?)</pre>", text, re.S)]
    return re.findall(r"^```[a-z]*\n(.*?)^```", text, re.S | re.M)

def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cli", required=True)
    p.add_argument("--emulator", default="")
    p.add_argument("--fixtures", required=True)
    p.add_argument("docs", nargs="+")
    args = p.parse_args()
    env = dict(os.environ, TZ="UTC")
    failures = []
    for doc in args.docs:
        shown = 0
        help_shown = False
        for block in blocks(doc):
            first, _, expected = block.partition("\n")
            # A shell's prompt or a command prompt's, the program with its folder or without.
            prompt = re.match(r"[$>] (\S*[\\/])?zonaro-cli(\.exe)? ", first)
            if not prompt:
                continue
            words = shlex.split(first[prompt.end():])
            run = [os.path.join(args.fixtures, w) if os.path.exists(os.path.join(args.fixtures, w)) else w
                   for w in words]
            r = subprocess.run(shlex.split(args.emulator) + [args.cli] + run, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            out = r.stdout.decode("utf-8").replace("\r\n", "\n")
            shown += 1
            help_shown |= words == ["--help"]
            if out != expected:
                failures.append("%s: '%s' prints\n%s--- the document shows\n%s" % (doc, first, out, expected))
        if not help_shown:
            failures.append("%s shows no block of 'zonaro-cli --help'" % doc)
        print("%s: %d blocks of zonaro-cli's output compared" % (doc, shown))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main())
