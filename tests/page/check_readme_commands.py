#!/usr/bin/env python3
"""The commands the README and docs/DEVELOPING.md show work as shown: each zonaro-cli command
(in a shell block, or inline) runs with the built tool in the folder of the sample lists and
exits 0, each Windows command names what the zip holds, and each script a shell line starts
with is in the tree; and every link between them leads to a file and a heading that exist."""
import argparse, os, re, shlex, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "package"))
import page_commands, zip_layout

BUILT = "build/native/tools/zonaro-cli/zonaro-cli"

failures = []
def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)

def shell_lines(text):
    """The lines of the ```sh blocks, each without its comment."""
    lines = []
    for block in re.findall(r"^ *```sh\n(.*?)^ *```", text, re.S | re.M):
        for line in block.replace("\\\n", " ").splitlines():
            line = re.sub(r"\s+#\s.*$", "", line).strip()
            if line:
                lines.append(line)
    return lines

def inline_codes(text):
    without_blocks = re.sub(r"^ *```.*?^ *```", "", text, flags=re.S | re.M)
    return re.findall(r"`([^`\n]+)`", without_blocks)

def anchors(text):
    """The ids a Markdown renderer gives the headings: lower case, blanks as -, no punctuation."""
    return {re.sub(r"[^\w\- ]", "", h.strip().lower()).replace(" ", "-")
            for h in re.findall(r"^#+ (.*)$", re.sub(r"^ *```.*?^ *```", "", text, flags=re.S | re.M), re.M)}

def check_links(doc, text, name):
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        linked = os.path.normpath(os.path.join(os.path.dirname(doc), path)) if path else doc
        check(os.path.isfile(linked), "%s: the link %s leads to no file" % (name, target))
        if anchor and os.path.isfile(linked):
            check(anchor in anchors(open(linked, encoding="utf-8").read()), "%s: the link %s leads to no heading" % (name, target))

def run_cli(cli, words, folder):
    r = subprocess.run([cli] + words, cwd=folder, capture_output=True, text=True, env=dict(os.environ, TZ="UTC"))
    return r.returncode, r.stdout

def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cli", required=True, help="the built zonaro-cli")
    p.add_argument("--source", required=True)
    p.add_argument("docs", nargs="+")
    args = p.parse_args()
    args.cli = os.path.abspath(args.cli)
    samples = os.path.join(args.source, "docs", "sample")
    ran = 0
    for doc in args.docs:
        name = os.path.relpath(doc, args.source)
        text = open(doc, encoding="utf-8").read()
        check_links(doc, text, name)
        commands = []
        for line in shell_lines(text):
            words = shlex.split(line)
            if words[0] == BUILT:
                commands.append(words[1:])
            elif words[0].startswith("scripts/"):
                script = os.path.join(args.source, words[0])
                check(os.path.isfile(script) and os.access(script, os.X_OK), "%s: %s is no script of the tree" % (name, words[0]))
        for code in page_commands.commands(inline_codes(text)):
            words = code.split()
            if len(words) < 3:
                continue  # "zonaro-cli check" names a command in a sentence: none to type
            if words[0] in page_commands.PROGRAMS:
                for problem in page_commands.problems(code, zip_layout.FILES, zip_layout.FOLDER):
                    check(False, "%s: %s" % (name, problem))
            elif words[0] == "zonaro-cli":
                commands.append(shlex.split(code)[1:])
        for words in commands:
            rc, out = run_cli(args.cli, words, samples)
            ran += 1
            check(rc == 0 and out.strip(), "%s: zonaro-cli %s in docs/sample: exit %d, %d bytes out"
                  % (name, " ".join(words), rc, len(out)))
    check(ran >= 8, "only %d zonaro-cli commands found in %s" % (ran, args.docs))
    print("%d commands run, %d failures" % (ran, len(failures)))
    return 1 if failures else 0

sys.exit(main())
