#!/usr/bin/env python3
"""Reads a file of JSON Lines strictly and prints each member of each object
as INDEX.KEY=VALUE, VALUE re-encoded by Python's json module in ASCII.

Fails (exit 1) on text that is not UTF-8, a line that is no JSON object, a
key given twice, or a last line without its line feed."""
import json
import sys


def members_once(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError("a key given twice: %r" % keys)
    return dict(pairs)


def main(path):
    with open(path, "rb") as stream:
        data = stream.read()
    text = data.decode("utf-8")  # strict
    if text and not text.endswith("\n"):
        raise ValueError("the last line has no line feed")
    for index, line in enumerate(text.split("\n")[:-1]):
        value = json.loads(line, object_pairs_hook=members_once)
        if not isinstance(value, dict):
            raise ValueError("line %d is no object" % index)
        for key, member in value.items():
            print("%d.%s=%s" % (index, key, json.dumps(member, ensure_ascii=True, sort_keys=True)))


if __name__ == "__main__":
    main(sys.argv[1])
