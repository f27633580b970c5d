#!/usr/bin/env python3
"""Validates JSON values against a JSON Schema: the schema's path as the argument, the values on
standard input one after another (what quillon-cli --json writes, an object on one line or over
several). Prints each failure with the number of the value it is in and exits 1 when any value
fails or the input holds none, 0 when all pass."""
import json
import sys

import jsonschema


def values(text):
    decoder = json.JSONDecoder()
    at = 0
    while True:
        while at < len(text) and text[at].isspace():
            at += 1
        if at == len(text):
            return
        value, at = decoder.raw_decode(text, at)
        yield value


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        validator = jsonschema.Draft7Validator(json.load(f))
    count = 0
    failed = False
    try:
        for count, value in enumerate(values(sys.stdin.read()), 1):
            for error in validator.iter_errors(value):
                where = "/".join(map(str, error.absolute_path)) or "(top)"
                print(f"value {count}: {where}: {error.message}", file=sys.stderr)
                failed = True
    except json.JSONDecodeError as e:
        print(f"not JSON: {e}", file=sys.stderr)
        return 1
    if count == 0:
        print("no JSON value on the input", file=sys.stderr)
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
