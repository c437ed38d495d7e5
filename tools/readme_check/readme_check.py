#!/usr/bin/env python3
"""Checks that the READMEs' commands work when copied.

  readme_check.py --source DIR --build DIR CHECK

CHECK is one of:
  recipes   runs every ```sh block of the root README's first-hour section
            with bash, each in a fresh folder with fresh board state, the
            build's programs first on PATH; a block fails on a non-zero status
  oneshell  runs the section's set-up block and then all its ```sh blocks in
            order in one bash, as a user pastes them into one shell
  examples  every fenced block of every README is marked: ```sh blocks outside
            the first-hour section run in one bash a README, in order, from a
            fresh folder; ```fragment blocks show forms that are not run; other
            languages (text, json, ...) are data, and a line of theirs that runs
            a program of the build is a fault; every help topic's Example runs
            on its board; a file written into the source tree is a fault
  ctest     every ctest line of every README selects at least one test of the
            build (as -N would list it)
  programs  every command line naming a program of build/bin uses only
            options that the program's --help lists, and an inline code
            span that gives a whole command is one a ```sh block of its
            README runs, or shows a form (<placeholders>)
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
import shutil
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

# The fence language of a block that shows a command's form and is not run.
FRAGMENT = "fragment"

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

def first_hour_section(source):
    """(first line number, text) of the root README's first-hour section."""
    text = open(os.path.join(source, "README.md"), encoding="utf-8").read()
    section = re.search(r"^## The first hour\n(.*?)(?=^## )", text, re.S | re.M)
    if not section:
        return None
    return text[:section.start(1)].count("\n"), section.group(1)


def first_hour_recipes(source):
    found = first_hour_section(source)
    if not found:
        return None
    before, section = found
    return [(before + line, "\n".join(lines)) for language, line, lines in fenced_blocks(section)
            if language == "sh"]


def first_hour_setup(source):
    """The set-up block a user runs once before the recipes: the section's
    first fenced block, when it comes before every recipe and is unmarked."""
    found = first_hour_section(source)
    blocks = fenced_blocks(found[1]) if found else []
    if blocks and blocks[0][0] in ("", FRAGMENT):
        return "\n".join(blocks[0][2])
    return None


def recipe_environment(build, folder, boards=None):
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
    if boards:
        env["ZENTREL_SIM_BOARDS"] = boards
    return env


def run_script(source, build, body, cwd=None, boards=None, status=0):
    """Runs body with bash -e in a fresh folder (or cwd) with fresh board
    state; None when it ends with status, else what went wrong."""
    with tempfile.TemporaryDirectory(prefix="readme_recipe_") as folder:
        env = recipe_environment(build, folder, boards)
        script = "set -euo pipefail\nsrc=" + shlex.quote(source) + "\n" + body + "\n"
        try:
            run = subprocess.run(["bash", "-c", script], cwd=cwd or os.path.join(folder, "work"), env=env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True, timeout=RECIPE_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            return f"did not end within {RECIPE_TIMEOUT_S} s"
        if run.returncode != status:
            tail = run.stdout.strip().split("\n")[-12:]
            return f"ended with status {run.returncode}:\n    " + "\n    ".join(tail)
    return None


def check_recipes(source, build, faults, readme="README.md"):
    recipes = first_hour_recipes(source)
    if not recipes:
        faults.add(readme, "no ```sh recipe in a section '## The first hour'")
        return
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        results = list(pool.map(lambda r: (r[0], run_script(source, build, r[1])), recipes))
    for line, fault in results:
        if fault:
            faults.add(f"{readme}:{line}", "the recipe " + fault)


def check_one_shell(source, build, faults, readme="README.md"):
    """The set-up and every recipe in order in one shell: a recipe that
    leaves a board or a folder set for the next one shows here. Each recipe
    echoes its line first, so a failure names the recipe it stopped in."""
    recipes = first_hour_recipes(source)
    setup = first_hour_setup(source)
    if not recipes or setup is None:
        faults.add(readme, "no set-up block and ```sh recipes in a section '## The first hour'")
        return
    body = ("trap 'status=$?; [ $status -eq 0 ] || echo \"stopped in the recipe at $recipe\"' EXIT\n"
            "recipe=set-up\n" + setup + "\n" +
            "\n".join(f"recipe={readme}:{line}\n{recipe}" for line, recipe in recipes))
    with tempfile.TemporaryDirectory(prefix="readme_tree_") as tree:
        fault = run_script(source, build, body, cwd=tree_view(source, build, tree))
    if fault:
        faults.add(readme, "the first-hour section in one shell " + fault)


def tree_view(source, build, folder):
    """A folder that looks like the source tree with this build as its
    build/, for the set-up's $PWD/build/bin: links to the source's entries."""
    for name in os.listdir(source):
        if not name.startswith("build"):
            os.symlink(os.path.join(source, name), os.path.join(folder, name))
    os.symlink(build, os.path.join(folder, "build"))
    return folder


# ------------------------------------------------------------ examples

# A help topic's example: "Example[ (ends with status N)], with
# ZENTREL_SIM_BOARDS=NAME[ (...)]:", possibly over two lines, then its
# command lines indented by two spaces.
EXAMPLE = re.compile(r"^Example(?: \(ends with status (\d+)\))?, with ZENTREL_SIM_BOARDS=(\w+(?::\w+)*)")
# The user's own files a help file names, which its later examples take: a
# block shown "..., as NAME:" then indented lines; "NAME, a copy of PATH"
# (PATH in the source tree); "NAME, an empty file" (or folder).
SAVED_AS = re.compile(r"\bas ([\w.]+):$")
COPY_OF = re.compile(r"\b([\w.]+), a copy of\s+([\w./-]+\w)")
EMPTY_FILE = re.compile(r"\b([\w.]+), an empty file\b")
EMPTY_FOLDER = re.compile(r"\b([\w.]+), an empty folder\b")


def help_topics(source):
    """Every help topic file (*.hlp) of the tree, relative to source."""
    found = []
    for root, dirs, files in os.walk(source):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build")
                         and d != "data")
        found += [os.path.relpath(os.path.join(root, f), source) for f in sorted(files) if f.endswith(".hlp")]
    return found


def indented_block(lines, start):
    """The lines indented by two spaces from start on, unindented."""
    block = []
    while start < len(lines) and lines[start].startswith("  "):
        block.append(lines[start][2:])
        start += 1
    return block


def users_files(source, lines, i, given):
    """Adds to given (name: shell lines that make it) the files line i names."""
    line = lines[i]
    prose = " ".join(lines[i:i + 2])
    saved = SAVED_AS.search(line)
    if saved and not line.startswith("  "):
        content = "\n".join(indented_block(lines, i + 1))
        given[saved.group(1)] = f"cat > {shlex.quote(saved.group(1))} <<'END_OF_USERS_FILE'\n{content}\nEND_OF_USERS_FILE"
    for name, path in COPY_OF.findall(prose):
        given[name] = f"cp {shlex.quote(os.path.join(source, path))} {shlex.quote(name)}"
    for name in EMPTY_FILE.findall(prose):
        given[name] = f": > {shlex.quote(name)}"
    for name in EMPTY_FOLDER.findall(prose):
        given[name] = f"mkdir -p {shlex.quote(name)}"


def topic_examples(source, text):
    """(line, boards, status, set-up, commands, their line numbers) of each
    Example of a help file; the set-up makes the user's files the file
    named before it."""
    examples = []
    lines = text.split("\n")
    given = {}
    for i, line in enumerate(lines):
        users_files(source, lines, i, given)
        example = EXAMPLE.match(line)
        if not example:
            continue
        start = i + 1
        while start < len(lines) and not lines[start - 1].rstrip().endswith(":"):
            users_files(source, lines, start, given)
            start += 1
        commands = indented_block(lines, start)
        examples.append((i + 1, example.group(2), int(example.group(1) or 0), "\n".join(given.values()),
                         commands, range(start + 1, start + 1 + len(commands))))
    return examples


def stray_commands(text, programs, ran):
    """(line, text) of each command line of a program of the build that
    is in no run block (ran: the line numbers that run)."""
    found = []
    for number, line in enumerate(text.split("\n"), 1):
        words = line.split()
        # A command stands indented or gives options; prose may begin with a program's name.
        command = words and (line[0].isspace() or (len(words) > 1 and words[1].startswith("-")))
        if number not in ran and command and program_of(words, programs):
            found.append((number, line.strip()))
    return found


def readme_scripts(source, programs, faults):
    """(where, script) of each README's ```sh blocks outside the first-hour
    section, in order; faults for blocks that are neither run nor marked.
    The first-hour recipes and its set-up block are the other checks'."""
    scripts = []
    section = first_hour_section(source)
    first_hour = range(section[0], section[0] + section[1].count("\n")) if section else range(0)
    setup_line = section[0] + fenced_blocks(section[1])[0][1] if section and fenced_blocks(section[1]) else None
    for readme in readmes(source):
        text = open(os.path.join(source, readme), encoding="utf-8").read()
        body = []
        for language, line, lines in fenced_blocks(text):
            in_first_hour = readme == "README.md" and line in first_hour
            if in_first_hour and (language == "sh" or line == setup_line):
                continue
            if language == "sh":
                body.append("\n".join(lines))
            else:
                check_data_block(readme, language, line, lines, programs, faults)
        if body:
            scripts.append((readme, "\n".join(body)))
    return scripts


def check_data_block(readme, language, line, lines, programs, faults):
    if language == "":
        faults.add(f"{readme}:{line}", "a code block neither run (```sh) nor marked "
                   f"(```{FRAGMENT} for a form, or its data's language)")
    elif language != FRAGMENT:
        for offset, text in stray_commands("\n".join(lines), programs, ()):
            faults.add(f"{readme}:{line + offset - 1}", f"`{text}`: a command in a ```{language} block")


def help_scripts(source, programs, faults):
    """(where, boards, status, script) of each help topic's Example; faults
    for command lines that stand in no Example."""
    scripts = []
    for topic in help_topics(source):
        text = open(os.path.join(source, topic), encoding="utf-8").read()
        ran = set()
        for line, boards, status, setup, commands, numbers in topic_examples(source, text):
            scripts.append((f"{topic}:{line}", boards, status, setup + "\n" + "\n".join(commands)))
            ran.update(numbers)
        for line, command in stray_commands(text, programs, ran):
            faults.add(f"{topic}:{line}", f"`{command}`: a command line in no Example")
    return scripts


def source_files(source):
    """(path, size, mtime) of every file of the source tree but the builds
    and Python's caches (another test's)."""
    found = set()
    for root, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith("build") and d != "__pycache__"]
        for name in files:
            path = os.path.join(root, name)
            try:
                info = os.stat(path)
            except OSError:
                continue
            found.add((os.path.relpath(path, source), info.st_size, info.st_mtime_ns))
    return found


def check_examples(source, build, faults):
    programs = build_programs(build)
    runs = [(where, None, 0, body) for where, body in readme_scripts(source, programs, faults)]
    runs += help_scripts(source, programs, faults)
    before = source_files(source)
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        results = list(pool.map(lambda r: (r[0], run_script(source, build, r[3], boards=r[1], status=r[2])),
                                runs))
    for where, fault in results:
        if fault:
            faults.add(where, "the commands " + fault)
    for path in sorted({entry[0] for entry in source_files(source) - before}):
        faults.add(path, "a file the commands wrote into the source tree")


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


# What shows a command's form rather than a command: a <placeholder>, an
# ellipsis, an optional part or a choice; or an operand in capitals, as the
# programs' usage lines write them (BOARD, IN.sof; a device name has digits).
FORM_MARK = re.compile(r"<[^>]+>|\.\.\.|\[|\|")
PLACEHOLDER = re.compile(r"^[A-Z][A-Z_]*(\.\w+)?$")


def subcommands(program, help_text):
    """The words that follow the program's name in the usage lines of its
    help ("show" of "simboard show BOARD [DEVICE]")."""
    found = set()
    for line in help_text.split("\n"):
        words = line.split()
        if words[:1] == ["Usage:"]:
            words = words[1:]
        if len(words) > 1 and words[0] == program and re.match(r"^[a-z][\w-]*$", words[1]):
            found.add(words[1])
    return found


def free_operands(arguments, subcommand_words):
    """The words of a command that are neither its subcommand, an option
    nor the value of the option before them: the files, boards and the like
    it runs on."""
    rest = arguments[1:] if arguments and arguments[0] in subcommand_words else arguments
    free = []
    for i, word in enumerate(rest):
        follows_option = i > 0 and rest[i - 1].startswith("-") and "=" not in rest[i - 1]
        if not word.startswith("-") and not follows_option:
            free.append(word)
    return free


def check_inline_commands(readme, text, programs, helps, faults):
    """An inline code span that gives a whole command (a program of the
    build with what it runs on) is a command a ```sh block of the README
    runs, or shows a form; a program's name, its options and a subcommand
    alone are mentions."""
    ran = [" ".join(line.split()) for language, _, lines in fenced_blocks(text) if language == "sh"
           for line in lines]
    prose = text_outside_fences(text)
    for match in re.finditer(r"`([^`]+)`", prose):
        span = " ".join(match.group(1).split())
        if FORM_MARK.search(span) or any(span in line for line in ran):
            continue
        for words in segments(span) or []:
            found = program_of(words, programs)
            free = free_operands(found[1], subcommands(found[0], helps[found[0]])) if found else []
            if free and not any(PLACEHOLDER.match(word) for word in free):
                line = prose.count("\n", 0, match.start()) + 1
                faults.add(f"{readme}:{line}", f"`{span}`: a command that no ```sh block of the README runs "
                           f"(run it in one, or show its form with <placeholders>)")
                break


def check_program_lines(source, build, faults, files=None):
    programs = build_programs(build)
    helps = help_texts(build, programs)
    for readme in files or readmes(source):
        text = open(os.path.join(source, readme), encoding="utf-8").read()
        check_inline_commands(readme, text, programs, helps, faults)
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
    """The fixture's README holds one fault of each kind; each must be found.
    It is checked in a copy, where its commands may write what they like."""
    with tempfile.TemporaryDirectory(prefix="readme_fixture_") as folder:
        fixture = os.path.join(folder, "data")
        shutil.copytree(os.path.join(source, "tools", "readme_check", "test", "data"), fixture)
        check_fixture(fixture, source, build, faults)


def check_fixture(fixture, source, build, faults):
    found = Faults()
    check_recipes(fixture, build, found)
    check_one_shell(fixture, build, found)
    check_examples(fixture, build, found)
    check_ctest_lines(fixture, build, found, files=["README.md"])
    check_program_lines(fixture, build, found, files=["README.md"])
    check_folders(fixture, found)
    expected = {
        "the recipe ended with status 3": "a recipe whose device fails it",
        "in one shell ended with status 1": "a recipe that leaves its board set for the next",
        "docs/README.md: the commands ended with status 2": "a line that needs a file no line made",
        "docs/stray.sof: a file the commands wrote into the source tree": "a line writing into the tree",
        "docs/README.md:9: a code block neither run": "an unmarked code block",
        "`zentrel_pgm -c 1 -a`: a command in a ```text block": "a command in a data block",
        "docs/topic.hlp:21: the commands ended with status 2": "a help example that needs a file",
        "`zentrel_pgm -l`: a command line in no Example": "a help command in no example",
        "selects no test": "a ctest line whose \\| escape selects nothing",
        "--help lists no option --no-such-option": "an option the program does not have",
        "build/bin has no program build/bin/zentrel_prog": "a program build/bin does not hold",
        "`simboard show sample`: a command that no ```sh block": "an inline command that no block runs",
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
    parser.add_argument("check", choices=["recipes", "oneshell", "examples", "ctest", "programs", "folders", "self"])
    args = parser.parse_args()
    source, build = os.path.abspath(args.source), os.path.abspath(args.build)
    faults = Faults()
    if args.check == "recipes":
        check_recipes(source, build, faults)
    elif args.check == "oneshell":
        check_one_shell(source, build, faults)
    elif args.check == "examples":
        check_examples(source, build, faults)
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
