"""The commands the readme page and readme.txt show, as a user types them in a command prompt
in the zonaro folder of the unpacked zip: found in the texts, and checked against the files
the zip holds."""
import re

# A command starts with the checker's name, with a folder before it or not.
COMMAND = re.compile(r"^\S*zonaro-cli(\.exe)?\s+\S")
# The checker as the command prompt in the zonaro folder finds it.
PROGRAMS = ("server\\zonaro-cli", "server\\zonaro-cli.exe")

def is_synopsis(text):
    """"zonaro-cli changes [FILE] [--days N]" describes a command; it is not one to type."""
    return "[" in text or re.search(r"\b[A-Z]{3,}\b", text) is not None

def commands(texts):
    """The commands among texts (each a <code> element's text or one line of readme.txt)."""
    found = []
    for text in texts:
        text = " ".join(text.split())
        if COMMAND.match(text) and not is_synopsis(text):
            found.append(text)
    return found

def readme_commands(readme):
    """readme.txt shows each command on a line of its own, indented."""
    return commands(line for line in readme.splitlines() if line.startswith(" "))

def problems(command, files, folder):
    """What keeps the command from working in the folder of the unpacked zip holding files."""
    words = command.split()
    found = []
    if words[0] not in PROGRAMS:
        found.append("%r: the program is %r, not %s, as the zip holds it" % (command, words[0], PROGRAMS[0]))
    for word in words[1:]:
        looks_like_file = not word.startswith("-") and re.search(r"\.(ini|rc|txt)$|\\", word)
        if looks_like_file and folder + word.replace("\\", "/") not in files:
            found.append("%r: no %s in the zip's %s folder" % (command, word, folder.rstrip("/")))
    return found
