#!/usr/bin/env python3
"""Checks that the READMEs' commands work when copied.

  readme_check.py --source DIR --build DIR CHECK

CHECK is one of:
  recipes   runs every ```sh block of the root README's first-hour section
            with bash, each in a fresh folder with fresh board state, the
            build's programs first on PATH; a block fails on a non-zero status
  ctest     every ctest line of every README selects at least one test of the
            build (as -N would list it)
  programs  every command line naming a program of build/bin uses only
            options that the program's --help lists
  folders   every library and program folder (one with a CMakeLists.txt) has
            a README, except test/ and fuzz/ folders and the subfolders of
            sim/devices and bench, which their parent's README covers
  self      the checks above find the faults of the fixture in test/data

Prints one line per fault (file:line: what) and exits 1 when there is one.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

# Options a program accepts without listing them in --help; each one is
# named as hidden where a README uses it.
HIDDEN_OPTIONS = {
    ("zentrel_cpf", "--iocsr"),
    ("zentrel_pgm", "--bkp_test"),
    ("zentrel_pgm", "--bkp_options"),
}

# Folders a README of a parent covers.
COVERED_BY_PARENT = ("sim/devices/", "bench/")

RECIPE_TIMEOUT_S = 300
HELP_TIMEOUT_S = 30

# Qt's offscreen plug-in and the font library free their caches only at
# unload, which the leak checker of the sanitizer build would report.
LSAN_SUPPRESSIONS = "leak:libqoffscreen.so\nleak:libfontconfig.so\n"


class Faults:
    def __init__(self):
        self.lines = []

    def add(self, where, text):
        self.lines.append(f"{where}: {text}")


# ------------------------------------------------------------ markdown

def readmes(source):
    """Every README.md of the tree, as paths relative to source."""
    found = []
    for root, dirs, files in os.walk(source):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
        # Test data (the checker's own fixture among them) is no README of the tree.
        if "README.md" in files and "/test/data" not in "/" + os.path.relpath(root, source).replace(os.sep, "/"):
            found.append(os.path.relpath(os.path.join(root, "README.md"), source))
    return found


def fenced_blocks(text):
    """(language, first line number, lines) of each fenced code block."""
    blocks = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        opening = re.match(r"^\s*```(\w*)\s*$", lines[i])
        if not opening:
            i += 1
            continue
        start = i + 1
        i += 1
        while i < len(lines) and not re.match(r"^\s*```\s*$", lines[i]):
            i += 1
        blocks.append((opening.group(1), start + 1, lines[start:i]))
        i += 1
    return blocks


def text_outside_fences(text):
    """The text with fenced blocks blanked (line numbers kept)."""
    out = []
    inside = False
    for line in text.split("\n"):
        if re.match(r"^\s*```", line):
            inside = not inside
            out.append("")
        else:
            out.append("" if inside else line)
    return "\n".join(out)


def command_lines(text):
    """(line number, command text) of every command a README shows: each
    line of a code block (continuations joined, here-documents skipped)
    and each inline code span."""
    found = []
    for _, first, lines in fenced_blocks(text):
        heredoc_end = None
        pending, pending_line = "", 0
        for offset, line in enumerate(lines):
            if heredoc_end is not None:
                if line.strip() == heredoc_end:
                    heredoc_end = None
                continue
            if not pending:
                pending_line = first + offset
            if line.rstrip().endswith("\\"):
                pending += line.rstrip()[:-1] + " "
                continue
            pending += line
            found.append((pending_line, pending))
            marker = re.search(r"<<-?\s*'?\"?(\w+)'?\"?", pending)
            if marker:
                heredoc_end = marker.group(1)
            pending = ""
    prose = text_outside_fences(text)
    for match in re.finditer(r"`([^`]+)`", prose):
        line = prose.count("\n", 0, match.start()) + 1
        found.append((line, match.group(1).replace("\n", " ")))
    return found


def segments(command):
    """The simple commands of a command line: split at pipes, lists and
    parentheses; None when the line does not split as a shell would."""
    try:
        lexer = shlex.shlex(command, posix=True, punctuation_chars=True)
        lexer.whitespace_split = True
        tokens = list(lexer)
    except ValueError:
        return None
    parts, current = [], []
    for token in tokens:
        if token and all(c in "();<>|&" for c in token):
            if current:
                parts.append(current)
            current = []
        else:
            current.append(token)
    if current:
        parts.append(current)
    return parts


def program_of(words, programs):
    """The build/bin program a simple command runs (after any NAME=value
    words), and its arguments; None when it runs none."""
    while words and re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0]):
        words = words[1:]
    if not words:
        return None
    name = words[0]
    for prefix in ("./build/bin/", "build/bin/", "$PWD/build/bin/"):
        if name.startswith(prefix):
            name = name[len(prefix):]
    if name in programs:
        return name, words[1:]
    return None


# ------------------------------------------------------------ recipes

def first_hour_recipes(source):
    text = open(os.path.join(source, "README.md"), encoding="utf-8").read()
    section = re.search(r"^## The first hour\n(.*?)(?=^## )", text, re.S | re.M)
    if not section:
        return None
    before = text[:section.start(1)].count("\n")
    recipes = []
    for language, line, lines in fenced_blocks(section.group(1)):
        if language == "sh":
            recipes.append((before + line, "\n".join(lines)))
    return recipes


def recipe_environment(build, folder):
    env = dict(os.environ)
    for name in ("ZENTREL_SIM_BOARDS", "DISPLAY", "ZENTREL_DEBUG", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    home = os.path.join(folder, "home")
    for sub in ("home/.config", "home/.state", "tmp", "work"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    suppressions = os.path.join(folder, "lsan.supp")
    with open(suppressions, "w") as out:
        out.write(LSAN_SUPPRESSIONS)
    lsan = env.get("LSAN_OPTIONS", "")
    env.update({
        "PATH": os.path.join(build, "bin") + os.pathsep + env.get("PATH", ""),
        "ZENTREL_SIM_STATE": os.path.join(folder, "state"),
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_STATE_HOME": os.path.join(home, ".state"),
        "ZENTREL_INI": "",
        "TMPDIR": os.path.join(folder, "tmp"),
        "LSAN_OPTIONS": (lsan + ":" if lsan else "") + "suppressions=" + suppressions,
    })
    return env


def run_recipe(source, build, line, body):
    with tempfile.TemporaryDirectory(prefix="readme_recipe_") as folder:
        env = recipe_environment(build, folder)
        script = "set -euo pipefail\nsrc=" + shlex.quote(source) + "\n" + body + "\n"
        try:
            run = subprocess.run(["bash", "-c", script], cwd=os.path.join(folder, "work"), env=env,
                                 stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                 timeout=RECIPE_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            return line, f"did not end within {RECIPE_TIMEOUT_S} s"
        if run.returncode != 0:
            tail = (run.stdout + run.stderr).strip().split("\n")[-12:]
            return line, f"ended with status {run.returncode}:\n    " + "\n    ".join(tail)
    return line, None


def check_recipes(source, build, faults, readme="README.md"):
    recipes = first_hour_recipes(source)
    if not recipes:
        faults.add(readme, "no ```sh recipe in a section '## The first hour'")
        return
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        results = list(pool.map(lambda r: run_recipe(source, build, *r), recipes))
    for line, fault in results:
        if fault:
            faults.add(f"{readme}:{line}", "the recipe " + fault)


# ------------------------------------------------------------ ctest lines

def test_list(build):
    """Each test of the build: (name, labels)."""
    run = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], capture_output=True,
                         text=True, stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        raise SystemExit("ctest --show-only failed: " + run.stderr)
    tests = []
    for test in json.loads(run.stdout).get("tests", []):
        labels = []
        for prop in test.get("properties", []):
            if prop.get("name") == "LABELS":
                labels = prop.get("value", [])
        tests.append((test["name"], labels))
    return tests


FILTERS = {"-R": "name", "--tests-regex": "name", "-E": "not_name", "--exclude-regex": "not_name",
           "-L": "label", "--label-regex": "label", "-LE": "not_label", "--label-exclude": "not_label"}
# Options that change what runs, not what is selected.
RUN_OPTIONS_WITH_VALUE = {"-j", "--parallel", "--timeout", "--repeat", "--output-junit"}
RUN_OPTIONS = {"-N", "--show-only", "--output-on-failure", "-V", "-VV", "--verbose", "--extra-verbose",
               "-Q", "--quiet", "--rerun-failed", "--no-tests=error", "--schedule-random"}


def selected(arguments, tests, source, build):
    """How many tests the ctest arguments select; a text saying why the
    line cannot be run as written otherwise."""
    filters = []
    test_dir = None
    i = 0
    while i < len(arguments):
        word = arguments[i]
        value = arguments[i + 1] if i + 1 < len(arguments) else None
        if word == "--preset":
            if value not in ("default", "asan"):
                return f"no test preset '{value}'"
            i += 2
        elif word == "--test-dir":
            test_dir = value
            i += 2
        elif word in FILTERS:
            if value is None:
                return f"{word} without its value"
            filters.append((FILTERS[word], value))
            i += 2
        elif word in RUN_OPTIONS_WITH_VALUE:
            i += 2
        elif word in RUN_OPTIONS or re.match(r"^-j\d+$", word):
            i += 1
        else:
            return f"ctest option '{word}' the checker does not know"
    if test_dir is not None and test_dir.rstrip("/") != "build":
        if not test_dir.startswith("build/"):
            return f"--test-dir {test_dir} is no folder of the build"
        folder = os.path.join(build, test_dir[len("build/"):])
        if not os.path.isdir(folder):
            return f"--test-dir {test_dir}: the build has no such folder"
        run = subprocess.run(["ctest", "--test-dir", folder, "-N"] + [w for w in arguments if w not in
                             ("--test-dir", test_dir)], capture_output=True, text=True, stdin=subprocess.DEVNULL)
        total = re.search(r"Total Tests: (\d+)", run.stdout)
        return int(total.group(1)) if total else 0
    try:
        compiled = [(kind, re.compile(pattern)) for kind, pattern in filters]
    except re.error as error:
        return f"the pattern does not compile: {error}"
    count = 0
    for name, labels in tests:
        keep = True
        for kind, pattern in compiled:
            if kind == "name":
                keep = keep and bool(pattern.search(name))
            elif kind == "not_name":
                keep = keep and not pattern.search(name)
            elif kind == "label":
                keep = keep and any(pattern.search(label) for label in labels)
            elif kind == "not_label":
                keep = keep and not any(pattern.search(label) for label in labels)
        count += keep
    return count


def check_ctest_lines(source, build, faults, files=None):
    tests = test_list(build)
    for readme in files or readmes(source):
        text = open(os.path.join(source, readme), encoding="utf-8").read()
        for line, command in command_lines(text):
            for words in segments(command) or []:
                while words and re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0]):
                    words = words[1:]
                if not words or words[0] != "ctest":
                    continue
                count = selected(words[1:], tests, source, build)
                if isinstance(count, str):
                    faults.add(f"{readme}:{line}", f"`{command}`: {count}")
                elif count == 0:
                    faults.add(f"{readme}:{line}", f"`{command}` selects no test")


# ------------------------------------------------------------ program lines

def build_programs(build):
    folder = os.path.join(build, "bin")
    return sorted(name for name in os.listdir(folder)
                  if os.access(os.path.join(folder, name), os.X_OK) and not name.endswith(".hlp"))


def help_texts(build, programs):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env["QT_QPA_PLATFORM"] = "offscreen"
    texts = {}
    for program in programs:
        run = subprocess.run([os.path.join(build, "bin", program), "--help"], capture_output=True, text=True,
                             stdin=subprocess.DEVNULL, env=env, timeout=HELP_TIMEOUT_S)
        text = run.stdout + run.stderr
        # A program that answers --help with its usage and status 0 takes the option.
        if run.returncode == 0 and text.strip():
            text += "\n--help\n"
        texts[program] = text
    return texts


def option_name(word):
    """The option a command word gives, or None for a value."""
    if not word.startswith("-") or word in ("-", "--") or re.match(r"^-\d", word):
        return None
    return word.split("=", 1)[0]


def check_program_lines(source, build, faults, files=None):
    programs = build_programs(build)
    helps = help_texts(build, programs)
    for readme in files or readmes(source):
        text = open(os.path.join(source, readme), encoding="utf-8").read()
        for line, command in command_lines(text):
            for words in segments(command) or []:
                found = program_of(words, programs)
                if not found:
                    named = [w for w in words if re.match(r"^(\./)?build/bin/", w)]
                    if named:
                        faults.add(f"{readme}:{line}", f"`{command}`: build/bin has no program {named[0]}")
                    continue
                program, arguments = found
                for word in arguments:
                    name = option_name(word)
                    if name is None or (program, name) in HIDDEN_OPTIONS:
                        continue
                    if not re.search(r"(?<![\w-])" + re.escape(name) + r"(?![\w-])", helps[program]):
                        faults.add(f"{readme}:{line}", f"`{command}`: {program} --help lists no option {name}")


# ------------------------------------------------------------ folders

def check_folders(source, faults):
    for root, dirs, files in os.walk(source):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
        relative = os.path.relpath(root, source).replace(os.sep, "/")
        if relative == "." or "CMakeLists.txt" not in files:
            continue
        parts = relative.split("/")
        if "test" in parts or "fuzz" in parts or any(relative.startswith(p) for p in COVERED_BY_PARENT):
            continue
        if "README.md" not in files:
            faults.add(relative, "a module folder without README.md")


# ------------------------------------------------------------ self test

def check_self(source, build, faults):
    """The fixture's README holds one fault of each kind; each must be found."""
    fixture = os.path.join(source, "tools", "readme_check", "test", "data")
    found = Faults()
    check_recipes(fixture, build, found)
    check_ctest_lines(fixture, build, found, files=["README.md"])
    check_program_lines(fixture, build, found, files=["README.md"])
    check_folders(fixture, found)
    expected = {
        "the recipe ended with status 3": "a recipe whose device fails it",
        "selects no test": "a ctest line whose \\| escape selects nothing",
        "--help lists no option --no-such-option": "an option the program does not have",
        "build/bin has no program build/bin/zentrel_prog": "a program build/bin does not hold",
        "a module folder without README.md": "a module folder without README",
    }
    report = "\n".join(found.lines)
    for text, what in expected.items():
        if text not in report:
            faults.add("tools/readme_check/test/data", f"the checker missed {what}; it found:\n{report}")
    if "zentrel_cpf --help lists no option --iocsr" in report:
        faults.add("tools/readme_check/test/data", "the checker refused the hidden option --iocsr")
    if len(found.lines) != len(expected):
        faults.add("tools/readme_check/test/data", f"the checker found other faults too:\n{report}")
    # The selection is worked out here rather than by a ctest run a line;
    # ctest itself must agree on the fixture's lines.
    tests = test_list(build)
    text = open(os.path.join(fixture, "README.md"), encoding="utf-8").read()
    for line, command in command_lines(text):
        for words in segments(command) or []:
            if not words or words[0] != "ctest":
                continue
            arguments = [w for w in words[1:] if w not in ("--preset", "default")]
            run = subprocess.run(["ctest", "--test-dir", build, "-N"] + arguments, capture_output=True, text=True,
                                 stdin=subprocess.DEVNULL)
            total = re.search(r"Total Tests: (\d+)", run.stdout)
            listed = int(total.group(1)) if total else -1
            counted = selected(words[1:], tests, source, build)
            if counted != listed:
                faults.add(f"tools/readme_check/test/data/README.md:{line}",
                           f"`{command}`: the checker counts {counted} tests, ctest -N lists {listed}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("check", choices=["recipes", "ctest", "programs", "folders", "self"])
    args = parser.parse_args()
    source, build = os.path.abspath(args.source), os.path.abspath(args.build)
    faults = Faults()
    if args.check == "recipes":
        check_recipes(source, build, faults)
    elif args.check == "ctest":
        check_ctest_lines(source, build, faults)
    elif args.check == "programs":
        check_program_lines(source, build, faults)
    elif args.check == "folders":
        check_folders(source, faults)
    else:
        check_self(source, build, faults)
    for line in faults.lines:
        print(line)
    print(f"{len(faults.lines)} fault(s)")
    return 1 if faults.lines else 0


if __name__ == "__main__":
    sys.exit(main())
