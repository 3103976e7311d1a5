#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real Orca screen reader, run headless for a test, and what it speaks.

  screen_reader.py launch ORCA-ARGS...    runs /usr/bin/orca with these arguments, as it is, but
                                          with its debug file written line by line (so a test
                                          reads it while Orca runs) and without its check for
                                          other Orcas of this user: that check finds the Orcas of
                                          tests running beside this one and refuses to start (and
                                          --replace would kill them). The process keeps its own
                                          name, so no other Orca takes it for one of its kind.
  screen_reader.py count FILE             prints how many utterances Orca's debug file FILE holds
  screen_reader.py speech FILE [AFTER]    prints the utterances of FILE, one a line (line breaks
                                          inside one as \\n), leaving out the first AFTER
  screen_reader.py heard FILE AFTER TEXT  once Orca has said, after the first AFTER utterances,
                                          one that contains TEXT (\\n for a line break) and has
                                          finished handling the event it said it for, prints
                                          what it said from AFTER to there; else exits with 1

An utterance is the text of a "SPEECH OUTPUT" entry: what a blind user hears. Orca handles one
event at a time, between lines "vvvvv PROCESS ..." and "^^^^^ PROCESS ...", and speaks all it has
to say for it inside; so once the closing line follows an utterance, nothing more comes for it.
"""

import builtins
import re
import sys

ORCA = "/usr/bin/orca"
# An entry of the debug file starts with its time; a line break inside one is followed by 18 blanks.
STAMP = re.compile(r"^\d\d:\d\d:\d\d\.\d{6} - ")
SPEECH = re.compile(r"^SPEECH OUTPUT: '(.*)'(?: voice=\w+)?\s*\{.*\}\s*$", re.DOTALL)
EVENT_END = re.compile(r"^\^\^\^\^\^ PROCESS ")
CONTINUED = " " * 18


def launch(args):
    source = open(ORCA, encoding="utf-8").read()
    namespace = {"__name__": "orca_launcher", "__file__": ORCA}
    exec(compile(source, ORCA, "exec"), namespace)

    def line_buffered_open(file, mode="r", *rest, **options):
        if "w" in mode and not rest and "buffering" not in options:
            options["buffering"] = 1
        return builtins.open(file, mode, *rest, **options)

    namespace["open"] = line_buffered_open
    namespace["otherOrcas"] = lambda: []
    namespace["setProcessName"] = lambda name: False
    sys.argv = [ORCA] + args
    return namespace["main"]()


def read(path):
    """The utterances in order, and after each how many event ends had come by then."""
    try:
        lines = open(path, encoding="utf-8", errors="replace").read().split("\n")
    except FileNotFoundError:
        return [], []
    said, ends_before, ends = [], [], 0
    entry = None

    def close(entry):
        if entry is not None:
            match = SPEECH.match(entry)
            if match:
                said.append(match.group(1))
                ends_before.append(ends)

    for line in lines:
        if STAMP.match(line):
            close(entry)
            entry = STAMP.sub("", line, count=1)
        elif entry is not None and line.startswith(CONTINUED):
            entry += "\n" + line[len(CONTINUED):]
        else:
            close(entry)
            entry = None
            if EVENT_END.match(line):
                ends += 1
    # A last line without its line break may still be being written: left for the next read.
    if lines[-1] == "":
        close(entry)
    return said, ends_before + [ends]


def escaped(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    command, rest = sys.argv[1], sys.argv[2:]
    if command == "launch":
        return launch(rest)
    if command == "count" and len(rest) == 1:
        print(len(read(rest[0])[0]))
        return 0
    if command == "speech" and len(rest) in (1, 2):
        after = int(rest[1]) if len(rest) == 2 else 0
        for said in read(rest[0])[0][after:]:
            print(escaped(said))
        return 0
    if command == "heard" and len(rest) == 3:
        said, ends = read(rest[0])
        after, text = int(rest[1]), rest[2].replace("\\n", "\n")
        for i in range(after, len(said)):
            if text in said[i]:
                # Its event is over once an end came after it; all it said for it is in by then.
                if ends[-1] <= ends[i]:
                    return 1
                last = i
                while last + 1 < len(said) and ends[last + 1] == ends[i]:
                    last += 1
                for line in said[after:last + 1]:
                    print(escaped(line))
                return 0
        return 1
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
