#!/usr/bin/env python3
"""The floors of the house, read from the sources' own #include "folder/file" lines.

Every top-level folder that holds sources outside tests/ is named either as a floor, bottom first,
or as standing beside the floors. A floor includes only its own folder and the floors below it:
a floor written as A:B:C holds folders side by side, none of which includes another. Nothing on
a floor includes a folder beside the floors. Inside each floor's folder no include runs back up
between its files either: a file and its header count as one room (a.h with a.cc), and no rooms
include each other in a circle.

usage: include_floors_test.py SOURCE_DIR --floors FLOOR... --beside FOLDER...
Exit status 0 passed, 1 failed (each include that runs up and each circle is named)."""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/([^"]+)"', re.M)
SOURCE_ENDINGS = (".h", ".cc")


def parse_args(argv):
    source, floors, beside, into = pathlib.Path(argv[0]), [], [], None
    for arg in argv[1:]:
        if arg in ("--floors", "--beside"):
            into = floors if arg == "--floors" else beside
        elif into is None:
            sys.exit(__doc__)
        else:
            into.append(arg)
    return source, [floor.split(":") for floor in floors], beside


def room_of(folder, name):
    """The room a file stands in: its folder and its name without the ending."""
    return folder + "/" + name.rsplit(".", 1)[0]


def read_includes(source, folders):
    """(file, room, [(included folder, included room)]) for every source in `folders`."""
    found = []
    for folder in folders:
        for path in sorted((source / folder).rglob("*")):
            if path.suffix not in SOURCE_ENDINGS or not path.is_file():
                continue
            name = str(path.relative_to(source / folder))
            text = path.read_text(errors="replace")
            includes = [(f, room_of(f, n)) for f, n in INCLUDE.findall(text)]
            found.append((folder + "/" + name, room_of(folder, name), includes))
    return found


def circles(graph):
    """The strongly connected sets of more than one room (Tarjan, without recursion)."""
    index, low, on_stack, stack, found, counter = {}, {}, set(), [], [], [0]
    for start in graph:
        if start in index:
            continue
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            room, targets = work[-1]
            advanced = False
            for target in targets:
                if target not in index:
                    index[target] = low[target] = counter[0]
                    counter[0] += 1
                    stack.append(target)
                    on_stack.add(target)
                    work.append((target, iter(sorted(graph.get(target, ())))))
                    advanced = True
                    break
                if target in on_stack:
                    low[room] = min(low[room], index[target])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[room])
            if low[room] == index[room]:
                members = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.append(member)
                    if member == room:
                        break
                if len(members) > 1:
                    found.append(sorted(members))
    return found


def main(argv):
    source, floors, beside = parse_args(argv)
    level = {folder: i for i, floor in enumerate(floors) for folder in floor}
    named = set(level) | set(beside)
    failures = []
    holding = {p.parts[0] for ending in SOURCE_ENDINGS for p in
               (q.relative_to(source) for q in source.rglob("*" + ending))
               if len(p.parts) > 1 and not p.parts[0].startswith((".", "build"))}
    for folder in sorted(holding - named - {"tests"}):
        failures.append(f"{folder}/ holds sources but is neither a floor nor beside them")

    graph = {}
    for file, room, includes in read_includes(source, list(level) + beside):
        folder = room.split("/", 1)[0]
        for target_folder, target in includes:
            if target != room:
                graph.setdefault(room, set()).add(target)
            if folder not in level:
                continue  # beside the floors: it may stand on any of them
            if target_folder == folder:
                continue
            if target_folder not in level:
                failures.append(f"{file} includes {target}: {target_folder}/ is not a floor")
            elif level[target_folder] >= level[folder]:
                failures.append(f"{file} includes {target}, which is not below its floor")

    floor_rooms = {room: targets for room, targets in graph.items()
                   if room.split("/", 1)[0] in level}
    for circle in circles(floor_rooms):
        failures.append("circle of includes: " + " -> ".join(circle))

    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(graph)} rooms read, {len(floors)} floors, {len(failures)} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
