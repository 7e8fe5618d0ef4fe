"""Checks proxy-core configuration files against the core's published JSON schema.

Usage: core_schema_check.py SCHEMA CONFIG...

Besides the schema's own rules, every member of an object must be one that the schema names at
that place: the published schema leaves objects open, so a renamed or misspelt key would pass it.
Objects for which the schema names no member (header maps and the like) stay open. Nothing is
fetched: a reference that does not point into the schema file itself is refused.

Prints one line per problem, "FILE: $.path: what is wrong", and exits 1 when there is any.
"""

import json
import re
import sys

import jsonschema


def pointer(root, ref):
    """The part of `root` that the local reference `ref` ("#/definitions/...") points at."""
    if not ref.startswith("#"):
        raise SystemExit(f"schema reference {ref} is outside the schema file; nothing is fetched")
    node = root
    for part in filter(None, ref[1:].split("/")):
        node = node[part.replace("~1", "/").replace("~0", "~")]
    return node


def check_local_refs(root, node):
    if isinstance(node, dict):
        if isinstance(node.get("$ref"), str):
            pointer(root, node["$ref"])
        for value in node.values():
            check_local_refs(root, value)
    elif isinstance(node, list):
        for value in node:
            check_local_refs(root, value)


class Members:
    """The member check: walks an instance beside the schema parts that apply to it."""

    def __init__(self, root, validator):
        self.root = root
        self.validator = validator

    def matches(self, schema, instance):
        return self.validator.evolve(schema=schema).is_valid(instance)

    def applicable(self, schemas, instance):
        """The schema objects that hold for `instance`: through $ref, allOf, the anyOf and oneOf
        branches it matches, and the then or else of an if."""
        found = []
        pending = list(schemas)
        while pending:
            schema = pending.pop()
            if not isinstance(schema, dict):
                continue
            if "$ref" in schema:
                # Draft 7: a reference stands for the whole schema object beside it.
                pending.append(pointer(self.root, schema["$ref"]))
                continue
            found.append(schema)
            pending.extend(schema.get("allOf", []))
            for keyword in ("anyOf", "oneOf"):
                pending.extend(b for b in schema.get(keyword, []) if self.matches(b, instance))
            if "if" in schema:
                branch = "then" if self.matches(schema["if"], instance) else "else"
                if branch in schema:
                    pending.append(schema[branch])
        return found

    def check(self, schemas, instance, path, problems):
        parts = self.applicable(schemas, instance)
        if isinstance(instance, dict):
            named = any("properties" in s or "patternProperties" in s for s in parts)
            for key, value in instance.items():
                children = [s["properties"][key] for s in parts if key in s.get("properties", {})]
                for s in parts:
                    children += [v for p, v in s.get("patternProperties", {}).items() if re.search(p, key)]
                    if isinstance(s.get("additionalProperties"), dict):
                        children.append(s["additionalProperties"])
                if named and not children:
                    problems.append(f"{path}.{key}: not a member the schema names here")
                self.check(children, value, f"{path}.{key}", problems)
        elif isinstance(instance, list):
            for index, value in enumerate(instance):
                children = []
                for s in parts:
                    items = s.get("items")
                    if isinstance(items, dict):
                        children.append(items)
                    elif isinstance(items, list) and index < len(items):
                        children.append(items[index])
                self.check(children, value, f"{path}[{index}]", problems)


def innermost(error):
    """For an anyOf or oneOf that failed, the error of the one branch whose fixed values the
    instance has ("type": "ss" picks the shadowsocks branch), as far down as that goes."""
    while error.context:
        branches = {}
        for inner in error.context:
            branches.setdefault(inner.relative_schema_path[0], []).append(inner)
        fitting = [errors for errors in branches.values() if all(e.validator != "const" for e in errors)]
        if len(fitting) != 1:
            break
        error = jsonschema.exceptions.best_match(fitting[0])
    return error


def location(error):
    return "$" + "".join(f"[{p}]" if isinstance(p, int) else f".{p}" for p in error.absolute_path)


def main(arguments):
    if len(arguments) < 2:
        raise SystemExit(__doc__)
    with open(arguments[0], encoding="utf-8") as file:
        schema = json.load(file)
    jsonschema.Draft7Validator.check_schema(schema)
    check_local_refs(schema, schema)
    validator = jsonschema.Draft7Validator(schema)
    members = Members(schema, validator)
    failed = False
    for name in arguments[1:]:
        with open(name, encoding="utf-8") as file:
            document = json.load(file)
        problems = []
        error = jsonschema.exceptions.best_match(validator.iter_errors(document))
        if error is not None:
            error = innermost(error)
            problems.append(f"{location(error)}: {error.message[:300]}")
        members.check([schema], document, "$", problems)
        for problem in problems:
            print(f"{name}: {problem}")
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
