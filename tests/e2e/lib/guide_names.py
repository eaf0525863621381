#!/usr/bin/env python3
# Checks that what README.md and the guide (docs/*.md) name exists:
#  - every option written after zelvora2, zelstart, zelconv or zellist in
#    code (`...` spans and code blocks), and every code span that is an
#    option alone, is an option of that program (of one of them, when
#    alone) as its --help lists it, or a unique beginning of one, as the
#    programs take it;
#  - every zellist command written is one of its commands, and each option
#    written with a command goes with it: zellist is run with the command,
#    the option and names of missing files, and must not refuse the
#    command line (status 2);
#  - every scripts/ path, and every path of the source tree named in code,
#    exists;
#  - every relative link leads to a file or folder, and a link's #anchor to
#    a heading of the file it names;
#  - every option a manual page (man/) names is its program's.
# One line for each fault, naming the file, the line and what is wrong.
# Usage: guide_names.py BUILD/bin SOURCE_DIR   (status 1 when a fault is found)
import glob
import os
import re
import subprocess
import sys
import tempfile

PROGRAMS = ("zelvora2", "zelstart", "zelconv", "zellist")
# Words that end the command a program name starts.
SEPARATORS = {"|", "||", ";", "&&", "<", ">", "2>", "#", "&"}


class Program:
    """A program's options and commands, as its --help gives them."""

    def __init__(self, path):
        self.path = path
        text = subprocess.run([path, "--help"], capture_output=True, text=True).stdout
        self.options = {}  # "--name" -> whether it takes a value
        self.short = set()
        for line in text.splitlines():
            match = re.match(r"\s{2,}(?:(-\w), )?(--[\w-]+)(=\S+)?", line)
            if match:
                if match.group(1):
                    self.short.add(match.group(1))
                self.options[match.group(2)] = bool(match.group(3))
        self.commands = set(re.findall(r"^(?:Usage:)? *zellist ([a-z][a-z-]*)", text, re.M))

    def resolve(self, option):
        """The option's full name, or None and the reason it is no option."""
        if option in self.options or option in self.short:
            return option, ""
        if not option.startswith("--"):
            return None, "not an option"
        found = sorted(name for name in self.options if name.startswith(option))
        if len(found) == 1:
            return found[0], ""
        if found:
            return None, "ambiguous (" + ", ".join(found) + ")"
        return None, "not an option"


def heading_anchors(path):
    """The anchors of a Markdown file's headings, as GitHub makes them."""
    anchors, seen = set(), {}
    in_fence = False
    for line in open(path, encoding="utf-8"):
        if line.startswith("```"):
            in_fence = not in_fence
        match = re.match(r"#{1,6}\s+(.*?)\s*#*\s*$", line)
        if match and not in_fence:
            slug = re.sub(r"[^\w\- ]", "", match.group(1).strip().lower()).replace(" ", "-")
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            anchors.add(slug if count == 0 else f"{slug}-{count}")
    return anchors


def split_code(text):
    """(line number, code) for each code span and code-block line, and the
    text with the code blanked out (for links)."""
    pieces = []
    lines = text.split("\n")
    prose = []
    in_fence = False
    previous_blank = True
    in_block = False
    for number, line in enumerate(lines, 1):
        if line.startswith("```"):
            in_fence = not in_fence
            prose.append("")
            continue
        in_block = line.startswith("    ") and (previous_blank or in_block) and line.strip() != ""
        if in_fence or in_block:
            pieces.append((number, line))
            prose.append("")
        else:
            prose.append(line)
        previous_blank = line.strip() == ""
    joined = "\n".join(prose)
    # Code spans, which may run over a line end but not over a blank line.
    spans = re.compile(r"(`+)((?:(?!\n\s*\n).)+?)\1", re.S)
    for match in spans.finditer(joined):
        number = joined.count("\n", 0, match.start()) + 1
        pieces.append((number, match.group(2).replace("\n", " ").strip()))
    return pieces, spans.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), joined)


class Checker:
    def __init__(self, bin_dir, root):
        self.root = root
        self.programs = {name: Program(os.path.join(bin_dir, name)) for name in PROGRAMS}
        self.faults = []
        self.scratch_folder = tempfile.TemporaryDirectory()
        self.scratch = self.scratch_folder.name
        # The folders of the source tree, so that a path in code can be told
        # from a file name (history/ID.his) or a build's folder.
        self.tree_folders = {
            name for name in os.listdir(root)
            if os.path.isdir(os.path.join(root, name))
            and not name.startswith((".", "build")) and name != "node_modules"
        }

    def fault(self, where, message):
        self.faults.append(f"{where}: {message}")

    def check_option(self, where, name, option):
        full, reason = self.programs[name].resolve(option)
        if full is None:
            self.fault(where, f"{name} {option}: {reason} of {name} (see {name} --help)")
        return full

    def check_zellist_use(self, where, command, option, value):
        """Runs zellist with the command and the option on missing files; a
        refused command line (status 2) means they do not go together."""
        operands = {"export": ["missing.rus"], "import": ["missing.txt", "missing.rus"],
                    "fields": ["missing.txt"], "show": ["missing.rus"],
                    "merge": ["missing.rus", "copy.rus"], "speak": ["missing.rus", "sounds"],
                    "stress": ["missing.rus"]}
        args = [command, option] + ([value] if value is not None else [])
        if option == "--wav" and command == "export":
            args.append("--audio")
        result = subprocess.run([self.programs["zellist"].path] + args + operands[command],
                                cwd=self.scratch, capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, timeout=30)
        if result.returncode == 2:
            said = result.stderr.splitlines()[0] if result.stderr else "status 2"
            self.fault(where, f"zellist {command} {option}: refused: {said}")

    def check_command(self, where, words):
        """Words after a program's name, up to the end of its command."""
        name = os.path.basename(words[0])
        program = self.programs[name]
        command = None
        i = 1
        while i < len(words) and words[i] not in SEPARATORS and not words[i].startswith("#"):
            word = words[i].strip("[]")
            i += 1
            if word.startswith("-") and word != "-":
                option, _, value = word.partition("=")
                full = self.check_option(where, name, option)
                if full and program.options.get(full):
                    if not value and i < len(words) and words[i] not in SEPARATORS:
                        value = words[i]
                        i += 1
                    if value.isupper():
                        value = ""  # a placeholder such as N or NAME
                    if not value:
                        continue  # nothing to run it with
                if full and command:
                    self.check_zellist_use(where, command, option, value or None)
            elif name == "zellist" and command is None:
                command = word
                if word not in program.commands:
                    self.fault(where, f"zellist {word}: not a command of zellist "
                               f"({', '.join(sorted(program.commands))})")
                    return

    def check_code(self, where, code):
        words = code.split()
        if not words:
            return
        if words[0].startswith("--"):
            # An option alone: an option of one of the programs.
            for word in words:
                if word.startswith("--"):
                    option = word.strip("[],.").partition("=")[0]
                    if not any(p.resolve(option)[0] for p in self.programs.values()):
                        self.fault(where, f"{option}: not an option of any program "
                                   f"({', '.join(PROGRAMS)})")
            return
        for i, word in enumerate(words):
            if os.path.basename(word) in PROGRAMS and (i == 0 or words[i - 1] != "man"):
                self.check_command(where, words[i:])
            self.check_path(where, word)

    def check_path(self, where, word):
        path = word.strip("`'\"()[],.:;")
        top = path.split("/")[0]
        if "/" not in path or top not in self.tree_folders:
            return
        if not glob.glob(os.path.join(self.root, path)):
            self.fault(where, f"{path}: no such file in the source tree")

    def check_links(self, name, prose):
        base = os.path.dirname(os.path.join(self.root, name))
        for match in re.finditer(r"!?\[[^\]]*\]\(([^)\s]+)[^)]*\)", prose):
            where = f"{name}:{prose.count(chr(10), 0, match.start()) + 1}"
            target = match.group(1)
            if re.match(r"[a-z][a-z0-9+.-]*:", target):
                continue  # a web address
            path, _, anchor = target.partition("#")
            file = os.path.normpath(os.path.join(base, path)) if path else os.path.join(self.root, name)
            if not os.path.exists(file):
                self.fault(where, f"link {target}: {path} does not exist")
            elif anchor and file.endswith(".md") and anchor not in heading_anchors(file):
                self.fault(where, f"link {target}: {os.path.relpath(file, self.root)} "
                           f"has no heading #{anchor}")

    def check_file(self, name):
        text = open(os.path.join(self.root, name), encoding="utf-8").read()
        pieces, prose = split_code(text)
        for number, code in pieces:
            self.check_code(f"{name}:{number}", code)
        self.check_links(name, prose)
        # Scripts named anywhere, in code or not.
        for match in re.finditer(r"(?<![\w/.-])scripts/[\w./-]*\w", text):
            if not os.path.isfile(os.path.join(self.root, match.group(0))):
                where = f"{name}:{text.count(chr(10), 0, match.start()) + 1}"
                self.fault(where, f"{match.group(0)}: no such script")


def check_manual_pages(checker):
    """Every option a manual page names is one of its program's (of any of
    them, in the pages of the file formats)."""
    for path in sorted(glob.glob(os.path.join(checker.root, "man", "*.[15]"))):
        name = os.path.relpath(path, checker.root)
        program = checker.programs.get(os.path.basename(path)[:-2])
        for number, line in enumerate(open(path, encoding="utf-8"), 1):
            for option in re.findall(r"(?<![\w\\-])\\-\\-[a-z][a-z\\-]*", line):
                option = option.replace("\\-", "-").rstrip("-")
                where = f"{name}:{number}"
                if program:
                    if not program.resolve(option)[0]:
                        checker.fault(where, f"{option}: not an option of {os.path.basename(program.path)}")
                elif not any(p.resolve(option)[0] for p in checker.programs.values()):
                    checker.fault(where, f"{option}: not an option of any program")


def main():
    bin_dir, root = sys.argv[1], sys.argv[2]
    checker = Checker(bin_dir, root)
    names = ["README.md"] + sorted(
        os.path.relpath(path, root) for path in glob.glob(os.path.join(root, "docs", "*.md")))
    for name in names:
        checker.check_file(name)
    check_manual_pages(checker)
    checker.scratch_folder.cleanup()
    for line in dict.fromkeys(checker.faults):
        print(line)
    sys.exit(1 if checker.faults else 0)


main()
