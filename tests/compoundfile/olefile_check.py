#!/usr/bin/python3
"""Reads a compound file with Debian's olefile and compares it with a manifest.

Usage: olefile_check.py FILE MANIFEST.json
The manifest lists every storage path and every stream path with its size and
SHA-256; the file must hold exactly these elements and bytes. Every storage's
directory tree must also be a valid red-black tree in the format's name order.
Prints what differs and exits 1, or exits 0 when all matches.
"""

import hashlib
import json
import sys

import olefile

NOSTREAM = 0xFFFFFFFF
RED, BLACK = 0, 1


def name_key(name):
    # The format's order: length in UTF-16 units, then upper-cased units one by one.
    units = name.encode("utf-16-le")
    upper = []
    for ch in name:
        up = ch.upper()
        upper.append(up if len(up) == 1 else ch)
    return (len(units) // 2, "".join(upper).encode("utf-16-be"))


def check_tree(ole, storage, path, errors):
    """Returns nothing; appends to errors what breaks the red-black rules."""

    def walk(sid, low, high, depth):
        if sid == NOSTREAM:
            return 1
        if depth > 64:
            errors.append("%s: tree deeper than 64" % path)
            return 1
        entry = ole.direntries[sid]
        if entry is None:
            errors.append("%s: sibling %d not loaded" % (path, sid))
            return 1
        key = name_key(entry.name)
        if (low is not None and key <= low) or (high is not None and key >= high):
            errors.append("%s: %r out of order" % (path, entry.name))
        if entry.color == RED:
            for kid in (entry.sid_left, entry.sid_right):
                if kid != NOSTREAM and ole.direntries[kid].color == RED:
                    errors.append("%s: red %r has a red child" % (path, entry.name))
        left = walk(entry.sid_left, low, key, depth + 1)
        right = walk(entry.sid_right, key, high, depth + 1)
        if left != right:
            errors.append("%s: black heights differ below %r" % (path, entry.name))
        return left + (1 if entry.color == BLACK else 0)

    top = storage.sid_child
    if top == NOSTREAM:
        return
    if ole.direntries[top].color != BLACK:
        errors.append("%s: tree root is red" % path)
    walk(top, None, None, 0)


def main():
    path, manifest_path = sys.argv[1], sys.argv[2]
    with open(manifest_path, encoding="utf-8") as f:
        manifest = json.load(f)
    errors = []
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)

    storages = {"/".join(p) for p in ole.listdir(streams=False, storages=True)}
    streams = {"/".join(p) for p in ole.listdir(streams=True, storages=False)}
    want_storages = set(manifest["storages"])
    want_streams = manifest["streams"]
    for missing in sorted(want_storages - storages):
        errors.append("missing storage %r" % missing)
    for extra in sorted(storages - want_storages):
        errors.append("unexpected storage %r" % extra)
    for missing in sorted(set(want_streams) - streams):
        errors.append("missing stream %r" % missing)
    for extra in sorted(streams - set(want_streams)):
        errors.append("unexpected stream %r" % extra)

    for name in sorted(streams & set(want_streams)):
        data = ole.openstream(name).read()
        want = want_streams[name]
        if len(data) != want["size"]:
            errors.append("%r: %d bytes, want %d" % (name, len(data), want["size"]))
        elif hashlib.sha256(data).hexdigest() != want["sha256"]:
            errors.append("%r: bytes differ" % name)

    check_tree(ole, ole.root, "(root)", errors)
    for name in storages:
        sid = ole._find(name)
        check_tree(ole, ole.direntries[sid], name, errors)
    ole.close()

    for e in errors[:50]:
        print(e)
    if errors:
        print("%d problems" % len(errors))
        return 1
    print("ok: %d storages, %d streams" % (len(storages), len(streams)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
