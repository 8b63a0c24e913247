#!/usr/bin/env python3
"""Each man page lists exactly what its program's --help lists: the same options, the same commands
(tessix-cli), the same switches (tessix), and each command's own options in the command's item.

    man_pages_test.py MAN_DIR PROGRAM...   (PROGRAM: the path of tessix-agent, tessix-cli or tessix)
"""
import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z-]*|-h\b|--(?=[\s,|\]]|$))")


def run_help(program, *words):
    done = subprocess.run([program, *words, "--help"], capture_output=True, text=True, timeout=30,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if done.returncode != 0 or not done.stdout:
        raise AssertionError(f"{program} {' '.join(words)} --help: status {done.returncode}, {done.stderr}")
    return done.stdout


def roff_sections(path):
    """The man page's sections, by name, each a list of (tag, body) items of its .TP paragraphs."""
    with open(path, encoding="utf-8") as file:
        text = file.read()
    text = re.sub(r"\\f[BIRP]", "", text).replace("\\-", "-")
    sections = {}
    current = None
    item = None
    lines = text.splitlines()
    for index, line in enumerate(lines):
        if line.startswith(".SH "):
            current = sections.setdefault(line[4:].strip().strip('"'), [])
            item = None
        elif line.strip() == ".TP" and current is not None and index + 1 < len(lines):
            tag = re.sub(r"^\.[BIR]{1,2}\s+", "", lines[index + 1]).replace('"', " ")
            item = [tag, ""]
            current.append(item)
        elif item is not None and index > 0 and lines[index - 1].strip() != ".TP":
            item[1] += line + "\n"
    return sections


def options_in(text):
    return set(OPTION.findall(text))


def compare(what, in_help, in_man, failures):
    if in_help != in_man:
        failures.append(f"{what}: only in --help {sorted(in_help - in_man)}, "
                        f"only in the man page {sorted(in_man - in_help)}")


def check_agent(program, page, failures):
    sections = roff_sections(page)
    in_man = set().union(*(options_in(tag) for tag, _ in sections.get("OPTIONS", [])))
    compare("tessix-agent options", options_in(run_help(program)), in_man, failures)


def command_lines(help_text):
    """The commands of the top help's "Commands:" part."""
    part = help_text.split("Commands:", 1)[1].split("\n\n", 1)[0]
    return {re.split(r"\s{2,}", line.strip())[0] for line in part.splitlines() if line.strip()}


def leading_words(tag):
    words = []
    for word in tag.split():
        if not re.fullmatch(r"[a-z][a-z-]*", word):
            break
        words.append(word)
    return " ".join(words)


def check_cli(program, page, failures):
    top = run_help(program)
    shared = options_in(top)
    sections = roff_sections(page)
    compare("tessix-cli options",
            shared, set().union(*(options_in(tag) for tag, _ in sections.get("OPTIONS", []))), failures)
    items = {leading_words(tag): body for tag, body in sections.get("COMMANDS", [])}
    commands = command_lines(top)
    compare("tessix-cli commands", commands, set(items), failures)
    for command in sorted(commands & set(items)):
        own = options_in(run_help(program, *command.split())) - shared
        compare(f"tessix-cli {command} options", own, options_in(items[command]) - shared, failures)


def switch_name(word):
    return word.split("=", 1)[0]


def check_desktop(program, page, failures):
    in_help = {switch_name(match) for match in re.findall(r"^  (\S+)", run_help(program), re.M)}
    tags = roff_sections(page).get("OPTIONS", [])
    compare("tessix switches", in_help, {switch_name(tag.split()[0]) for tag, _ in tags}, failures)


CHECKS = {"tessix-agent": check_agent, "tessix-cli": check_cli, "tessix": check_desktop}


def main():
    man_dir, programs = sys.argv[1], sys.argv[2:]
    failures = []
    for program in programs:
        name = os.path.basename(program)
        try:
            CHECKS[name](program, os.path.join(man_dir, name + ".1"), failures)
        except (AssertionError, OSError, subprocess.TimeoutExpired) as error:
            failures.append(f"{name}: {error}")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
