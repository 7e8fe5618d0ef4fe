#!/usr/bin/env python3
"""Text catalogue build step.

The texts are data: texts/en.json holds every key of the base language as a tree of groups,
texts/<tag>.json (for example fr-FR.json) holds one further locale's texts, texts/locales.json the
locale set and the groups that only some locales have, texts/settings.json the values that texts
name as {@name}, and --setting NAME=VALUE those that the build owns. A locale file may leave out any key; it then shows the base text.

Base file values:
  "text"                                  a plain text
  ["a", "b", ...]                         a fixed list of texts
  {"$text": "... {1} ...", "$args": [..]} a text with arguments, each "int name", "text name" or
                                          "ltr name" (a text always written left to right: a
                                          path, URL, e-mail address or code, which is inserted as
                                          an isolated run so that a right-to-left sentence keeps
                                          it whole)
  {"$text": "...", "$fixed": true}        a text no locale may change (also with "$args")
  {"$sameAs": "group.key"}                reads like another key of the same locale
Locale file values are plain texts (or lists of the same length); a text with arguments must use
exactly the placeholders of its base text.

  catalogue.py validate --texts DIR [--locale TAG FILE]...
  catalogue.py generate --texts DIR --out DIR

`validate` checks every locale file in DIR (and each extra FILE as locale TAG) against the base;
`generate` validates, then writes the typed C++ accessors, the QML mirror classes and one compact
resource per locale file (templates already split into literal pieces and argument slots).
"""

import argparse
import json
import os
import re
import sys

PLACEHOLDER = re.compile(r"\{(\d+)\}")
SETTING = re.compile(r"\{@([A-Za-z][A-Za-z0-9]*)\}")
IDENT = re.compile(r"^[a-z][A-Za-z0-9]*$")
ARG = re.compile(r"^(int|text|ltr) ([a-z][A-Za-z0-9]*)$")
META_FILES = ("locales.json", "settings.json")
CPP_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "class", "compl", "concept", "const", "consteval", "constexpr", "constinit",
    "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float",
    "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept",
    "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
    "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw",
    "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "wchar_t", "while", "xor", "xor_eq", "signals", "slots", "emit", "foreach",
}
# Names QObject already uses; a key of that name would shadow them in QML.
QOBJECT_NAMES = {"objectName", "parent", "destroyed", "deleteLater", "children"}


class CatalogueError(Exception):
    pass


def load_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        raise CatalogueError(f"{path}: {e}") from e


class Key:
    def __init__(self, path, kind, args=(), arg_names=(), text=None, items=None, fixed=False, same_as=None):
        self.path = path
        self.kind = kind  # "text", "list" or "alias"
        self.args = list(args)  # the kinds: "int" or "text"
        self.arg_names = list(arg_names)
        self.text = text
        self.items = items
        self.fixed = fixed
        self.same_as = same_as

    @property
    def name(self):
        return self.path.rsplit(".", 1)[-1]

    @property
    def enum(self):
        return self.path.replace(".", "_")


class Group:
    def __init__(self, path):
        self.path = path
        self.keys = []
        self.groups = []

    @property
    def name(self):
        return self.path.rsplit(".", 1)[-1]


def resolve_settings(text, settings, where):
    def sub(m):
        if m.group(1) not in settings:
            raise CatalogueError(f"{where}: unknown setting {{@{m.group(1)}}}")
        return settings[m.group(1)]
    return SETTING.sub(sub, text)


def slots_of(text):
    return {int(n) for n in PLACEHOLDER.findall(text)}


class Base:
    def __init__(self, texts_dir, build_settings=()):
        self.dir = texts_dir
        meta = load_json(os.path.join(texts_dir, "locales.json"))
        self.locales = meta["locales"]
        for loc in self.locales:
            loc["tag"] = loc["language"] + ("-" + loc["country"] if loc["country"] else "")
        self.by_tag = {loc["tag"]: loc for loc in self.locales}
        self.base_tag = self.locales[0]["tag"]
        self.restricted = meta.get("restrictedGroups", {})
        settings = load_json(os.path.join(texts_dir, "settings.json"))
        self.settings = {k: str(v) for k, v in settings.items()}
        # Values the build owns (the VPN's default resolvers) come only from the build, so the texts
        # can never show another value than the engine uses.
        for item in build_settings:
            name, sep, value = item.partition("=")
            if not sep or not name:
                raise CatalogueError(f"--setting '{item}' is not NAME=VALUE")
            if name in self.settings:
                raise CatalogueError(f"setting '{name}' is given by the build and by settings.json")
            self.settings[name] = value
        self.keys = {}
        self.groups = {}
        self.root = self._read_group("", load_json(os.path.join(texts_dir, f"{self.base_tag}.json")))
        self._check()

    def _read_group(self, path, data):
        if not isinstance(data, dict):
            raise CatalogueError(f"base: group '{path}' must be an object")
        group = Group(path)
        self.groups[path] = group
        for name, value in data.items():
            full = f"{path}.{name}" if path else name
            if not IDENT.match(name) or name in QOBJECT_NAMES:
                raise CatalogueError(f"base: '{full}' is not a usable key name")
            if isinstance(value, dict) and any(k.startswith("$") for k in value):
                group.keys.append(self._read_entry(full, value))
            elif isinstance(value, dict):
                group.groups.append(self._read_group(full, value))
            elif isinstance(value, str):
                group.keys.append(Key(full, "text", text=resolve_settings(value, self.settings, full)))
            elif isinstance(value, list) and value and all(isinstance(v, str) for v in value):
                group.keys.append(Key(full, "list", items=value))
            else:
                raise CatalogueError(f"base: '{full}' has a value of no known form")
            if group.keys and group.keys[-1].path == full:
                self.keys[full] = group.keys[-1]
        return group

    def _read_entry(self, full, value):
        unknown = set(value) - {"$text", "$args", "$fixed", "$sameAs"}
        if unknown:
            raise CatalogueError(f"base: '{full}' has unknown members {sorted(unknown)}")
        if "$sameAs" in value:
            if set(value) != {"$sameAs"}:
                raise CatalogueError(f"base: '{full}' mixes $sameAs with other members")
            return Key(full, "alias", same_as=value["$sameAs"])
        if not isinstance(value.get("$text"), str):
            raise CatalogueError(f"base: '{full}' needs a $text")
        declared = value.get("$args", [])
        parsed = [ARG.match(a) if isinstance(a, str) else None for a in declared] if isinstance(declared, list) else [None]
        if not all(parsed):
            raise CatalogueError(f"base: '{full}' needs $args of the form \"int name\", \"text name\" or \"ltr name\"")
        args, names = [m.group(1) for m in parsed], [m.group(2) for m in parsed]
        if len(set(names)) != len(names):
            raise CatalogueError(f"base: '{full}' names two arguments alike")
        text = resolve_settings(value["$text"], self.settings, full)
        if slots_of(text) != set(range(1, len(args) + 1)):
            raise CatalogueError(f"base: '{full}' must use each of its {len(args)} argument(s) {{1}}.. once or more")
        return Key(full, "text", args=args, arg_names=names, text=text, fixed=bool(value.get("$fixed")))

    def _check(self):
        for key in self.keys.values():
            if key.kind == "alias":
                target = self.keys.get(key.same_as)
                if target is None or target.kind == "alias":
                    raise CatalogueError(f"base: '{key.path}' is the same as '{key.same_as}', which is no plain key")
                key.args, key.arg_names = target.args, target.arg_names
        for group in self.restricted:
            if group not in self.groups:
                raise CatalogueError(f"locales.json: restricted group '{group}' is not in the base")
            for name in self.restricted[group]:
                if not any(loc["name"] == name for loc in self.locales):
                    raise CatalogueError(f"locales.json: '{name}' is no locale")
        for group in self.groups.values():
            names = {k.name for k in group.keys}
            for k in group.keys:
                stem = k.name[:-3] if k.name.endswith("One") else None
                if stem and stem in names | {g.name for g in group.groups}:
                    raise CatalogueError(f"base: '{group.path}.{stem}' clashes with the count pair of '{k.path}'")

    def count_pairs(self, group):
        """Keys xOne/xOther with the same arguments, the first a whole number: read through x(count, ...)."""
        by_name = {k.name: k for k in group.keys}
        pairs = []
        for k in group.keys:
            if k.name.endswith("One"):
                other = by_name.get(k.name[:-3] + "Other")
                if other and other.args == k.args and k.args and k.args[0] == "int":
                    pairs.append((k.name[:-3], k, other))
        return pairs

    def locale_name(self, tag):
        if tag not in self.by_tag or tag == self.base_tag:
            raise CatalogueError(f"{tag}: no such further locale")
        return self.by_tag[tag]["name"]

    def validate_locale(self, tag, data, where):
        """Checks one locale's texts; returns {path: value} with settings resolved."""
        name = self.locale_name(tag)
        out = {}

        def walk(path, node):
            if not isinstance(node, dict):
                raise CatalogueError(f"{where}: '{path}' must be a group (an object)")
            for member, value in node.items():
                full = f"{path}.{member}" if path else member
                if full in self.groups:
                    allowed = self.restricted.get(full)
                    if allowed is not None and name not in allowed:
                        raise CatalogueError(f"{where}: group '{full}' is not allowed in {tag}: it exists only in {', '.join(allowed)}")
                    walk(full, value)
                    continue
                key = self.keys.get(full)
                if key is None:
                    raise CatalogueError(f"{where}: unknown key '{full}'")
                if key.kind == "alias":
                    raise CatalogueError(f"{where}: '{full}' always reads like '{key.same_as}'; give that key instead")
                if key.fixed:
                    raise CatalogueError(f"{where}: '{full}' is the same in every locale")
                if key.kind == "list":
                    if not (isinstance(value, list) and len(value) == len(key.items) and all(isinstance(v, str) for v in value)):
                        raise CatalogueError(f"{where}: '{full}' must be a list of {len(key.items)} texts")
                    out[full] = value
                    continue
                if not isinstance(value, str):
                    raise CatalogueError(f"{where}: '{full}' must be a text")
                value = resolve_settings(value, self.settings, f"{where}: '{full}'")
                want, got = slots_of(key.text), slots_of(value)
                if want != got:
                    fmt = lambda s: ", ".join(f"{{{n}}}" for n in sorted(s)) or "none"
                    raise CatalogueError(f"{where}: '{full}' takes {len(key.args)} argument(s) and must use {fmt(want)}, not {fmt(got)}")
                out[full] = value

        walk("", data)
        return out

    def locale_files(self):
        files = []
        for entry in sorted(os.listdir(self.dir)):
            if entry.endswith(".json") and entry not in META_FILES and entry != f"{self.base_tag}.json":
                files.append((entry[:-5], os.path.join(self.dir, entry)))
        return files


def split_template(text):
    """Literal pieces and 1-based argument slots, in order."""
    pieces = []
    pos = 0
    for m in PLACEHOLDER.finditer(text):
        if m.start() > pos:
            pieces.append(text[pos:m.start()])
        pieces.append(int(m.group(1)))
        pos = m.end()
    if pos < len(text) or not pieces:
        pieces.append(text[pos:])
    return pieces


# ---------------------------------------------------------------------------------------------
# Code generation

def camel(segment):
    return segment[:1].upper() + segment[1:]


def node_class(path):
    return "Translations" + "".join(camel(s) for s in path.split(".") if s)


def qml_class(path):
    return "Tr" + ("".join(camel(s) for s in path.split(".")) if path else "Root")


def cpp_name(name):
    return name + "_" if name in CPP_KEYWORDS else name


def u16(text):
    out = []
    for ch in text:
        c = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif 0x20 <= c < 0x7F:
            out.append(ch)
        elif c <= 0xFFFF:
            out.append(f"\\u{c:04x}")
        else:
            out.append(f"\\U{c:08x}")
    return 'u"' + "".join(out) + '"'


def u16len(text):
    return len(text.encode("utf-16-le")) // 2


HEADER = "// Generated by korvel/gen/catalogue.py from korvel/gen/texts/. Do not edit.\n"


def cpp_params(key, text_type="QStringView"):
    return ", ".join(f"qint64 {cpp_name(n)}" if kind == "int" else f"{text_type} {cpp_name(n)}"
                     for kind, n in zip(key.args, key.arg_names))


def qml_params(key):
    return cpp_params(key, "const QString&")


def text_arg(kind, name):
    return f"TextArg({cpp_name(name)}, TextArg::leftToRight)" if kind == "ltr" else f"TextArg({cpp_name(name)})"


def call_args(key):
    return ", ".join(cpp_name(n) for n in key.arg_names)


def gen_locales(base):
    lines = [HEADER, "#pragma once\n", "#include <array>\n", "namespace korvel::l10n {\n",
             "// The app's locales, in their fixed order.",
             "enum class AppLocale {"]
    lines += [f"    {loc['name']}," for loc in base.locales]
    lines += ["};\n",
              "struct AppLocaleInfo {",
              "    const char* name;",
              "    const char* language;",
              "    const char* country;  // empty for none",
              "    bool rightToLeft;",
              "};\n",
              f"inline constexpr std::array<AppLocaleInfo, {len(base.locales)}> kAppLocaleInfos{{{{"]
    lines += [f'    {{"{l["name"]}", "{l["language"]}", "{l["country"]}", {"true" if l["rightToLeft"] else "false"}}},' for l in base.locales]
    lines += ["}};\n", "}  // namespace korvel::l10n", ""]
    return "\n".join(lines)


def gen_keys_h(base):
    keys = list(base.keys.values())
    lines = [HEADER, "#pragma once\n", '#include "gen/text_table.h"\n', "#include <QStringView>\n",
             "#include <optional>\n", "namespace korvel::l10n {\n",
             "enum class TextKey : int {"]
    lines += [f"    {k.enum}," for k in keys]
    lines += ["};\n", f"inline constexpr int kTextKeyCount = {len(keys)};\n",
              "[[nodiscard]] std::optional<TextKey> findTextKey(QStringView path);",
              "[[nodiscard]] int textKeyArgCount(TextKey key);",
              "[[nodiscard]] bool textKeyIsList(TextKey key);",
              "// The key whose text this key always repeats, in every locale.",
              "[[nodiscard]] std::optional<TextKey> textKeySameAs(TextKey key);",
              "// The base language's texts, indexed by key.",
              "[[nodiscard]] std::vector<TextEntry> baseTextEntries();\n",
              "}  // namespace korvel::l10n", ""]
    return "\n".join(lines)


def gen_keys_cpp(base):
    keys = list(base.keys.values())
    index = {k.path: i for i, k in enumerate(keys)}
    lines = [HEADER, '#include "gen/text_keys.h"\n', "#include <QHash>\n", "#include <array>\n",
             "namespace korvel::l10n {\n", "namespace {\n",
             "struct KeyInfo {", "    const char16_t* path;", "    int argCount;", "    bool list;", "    int sameAs;  // -1 for none", "};\n",
             f"constexpr std::array<KeyInfo, {len(keys)}> kKeys{{{{"]
    for k in keys:
        same = index[k.same_as] if k.kind == "alias" else -1
        lines.append(f"    {{{u16(k.path)}, {len(k.args)}, {'true' if k.kind == 'list' else 'false'}, {same}}},")
    lines += ["}};\n", "QString raw(const char16_t* text, qsizetype size)", "{",
              "    return QString::fromRawData(reinterpret_cast<const QChar*>(text), size);", "}\n",
              "}  // namespace\n",
              "std::optional<TextKey> findTextKey(QStringView path)", "{",
              "    static const QHash<QStringView, int> byPath = [] {",
              "        QHash<QStringView, int> map;",
              "        for (int i = 0; i < kTextKeyCount; ++i)",
              "            map.insert(QStringView(kKeys[i].path), i);",
              "        return map;", "    }();",
              "    const auto it = byPath.constFind(path);",
              "    if (it == byPath.cend())", "        return std::nullopt;",
              "    return static_cast<TextKey>(it.value());", "}\n",
              "int textKeyArgCount(TextKey key)", "{", "    return kKeys[static_cast<int>(key)].argCount;", "}\n",
              "bool textKeyIsList(TextKey key)", "{", "    return kKeys[static_cast<int>(key)].list;", "}\n",
              "std::optional<TextKey> textKeySameAs(TextKey key)", "{",
              "    const int target = kKeys[static_cast<int>(key)].sameAs;",
              "    return target < 0 ? std::nullopt : std::optional(static_cast<TextKey>(target));", "}\n",
              "std::vector<TextEntry> baseTextEntries()", "{",
              "    std::vector<TextEntry> entries;",
              f"    entries.reserve({len(keys)});"]
    for k in keys:
        src = base.keys[k.same_as] if k.kind == "alias" else k
        if src.kind == "list":
            items = ", ".join(f"raw({u16(t)}, {u16len(t)})" for t in src.items)
            lines.append(f"    entries.push_back(TextEntry{{{{}}, QStringList{{{items}}}}});  // {k.path}")
        else:
            pieces = ", ".join(f"TextPiece{{{{}}, {p}}}" if isinstance(p, int) else f"TextPiece{{raw({u16(p)}, {u16len(p)}), 0}}"
                               for p in split_template(src.text))
            lines.append(f"    entries.push_back(TextEntry{{{{{pieces}}}, {{}}}});  // {k.path}")
    lines += ["    return entries;", "}\n", "}  // namespace korvel::l10n", ""]
    return "\n".join(lines)


def walk_groups(group):
    for sub in group.groups:
        yield from walk_groups(sub)
    yield group


def gen_tree_h(base):
    lines = [HEADER, "#pragma once\n", '#include "gen/app_locale.h"', '#include "gen/text_keys.h"\n',
             "#include <QString>", "#include <QStringList>\n", "#include <memory>\n",
             "class QObject;\n", "namespace korvel::l10n {\n"]
    for group in walk_groups(base.root):
        if not group.path:
            continue
        cls = node_class(group.path)
        lines += [f"class {cls} final {{", "public:",
                  f"    explicit {cls}(const TextTable& texts)", "        : m_texts(&texts)"]
        lines += [f"        , {cpp_name(g.name)}(texts)" for g in group.groups]
        lines += ["    {", "    }", f"    Q_DISABLE_COPY_MOVE({cls})\n"]
        lines += gen_key_members(base, group)
        lines += ["", "private:", "    const TextTable* m_texts;"]
        if group.groups:
            lines += ["", "public:"] + [f"    const {node_class(g.path)} {cpp_name(g.name)};" for g in group.groups]
        lines += ["};\n"]
    lines += ["struct TranslationMetadata {", "    AppLocale locale;", "};\n",
              "class TrRoot;\n",
              "// One locale's text tree: every key of the base, with the locale's own text where it has one.",
              "class Translations final {",
              "public:",
              "    Translations(AppLocale locale, TextTable texts);",
              "    ~Translations();",
              "    Q_DISABLE_COPY_MOVE(Translations)\n",
              "    [[nodiscard]] TranslationMetadata meta() const { return {m_locale}; }",
              "    // The tree's QML face, made on first use and kept with the tree.",
              "    [[nodiscard]] TrRoot* qml() const;\n",
              "private:", "    AppLocale m_locale;", "    TextTable m_texts;", "    mutable std::unique_ptr<TrRoot> m_qml;\n",
              "public:"]
    lines += [f"    const {node_class(g.path)} {cpp_name(g.name)};" for g in base.root.groups]
    lines += ["};\n", "}  // namespace korvel::l10n", ""]
    return "\n".join(lines)


def gen_key_members(base, group):
    lines = []
    for k in group.keys:
        name, key = cpp_name(k.name), f"TextKey::{k.enum}"
        if k.kind == "list" or (k.kind == "alias" and base.keys[k.same_as].kind == "list"):
            lines.append(f"    [[nodiscard]] QStringList {name}() const {{ return m_texts->list({key}); }}")
        elif not k.args:
            lines.append(f"    [[nodiscard]] QString {name}() const {{ return m_texts->text({key}); }}")
        else:
            lines.append(f"    [[nodiscard]] QString {name}({cpp_params(k)}) const")
            lines.append(f"    {{")
            lines.append(f"        return m_texts->format({key}, {{{', '.join(text_arg(kind, n) for kind, n in zip(k.args, k.arg_names))}}});")
            lines.append(f"    }}")
    for stem, one, other in base.count_pairs(group):
        count, forward = cpp_name(one.arg_names[0]), call_args(one)
        lines.append(f"    // Exactly 1 reads {one.name}, every other count {other.name}.")
        lines.append(f"    [[nodiscard]] QString {cpp_name(stem)}({cpp_params(one)}) const")
        lines.append(f"    {{")
        lines.append(f"        return {count} == 1 ? {cpp_name(one.name)}({forward}) : {cpp_name(other.name)}({forward});")
        lines.append(f"    }}")
    return lines


def gen_tree_cpp(base):
    lines = [HEADER, '#include "gen/translations.h"', '#include "gen/translations_qml.h"\n',
             "#include <QQmlEngine>\n", "namespace korvel::l10n {\n",
             "Translations::Translations(AppLocale locale, TextTable texts)",
             "    : m_locale(locale)", "    , m_texts(std::move(texts))"]
    lines += [f"    , {cpp_name(g.name)}(m_texts)" for g in base.root.groups]
    lines += ["{", "}\n", "Translations::~Translations() = default;\n",
              "TrRoot* Translations::qml() const", "{", "    if (!m_qml) {",
              "        m_qml = std::make_unique<TrRoot>(*this);",
              "        QQmlEngine::setObjectOwnership(m_qml.get(), QQmlEngine::CppOwnership);",
              "    }", "    return m_qml.get();", "}\n", "}  // namespace korvel::l10n", ""]
    return "\n".join(lines)


def gen_qml_h(base):
    lines = [HEADER, "#pragma once\n", '#include "gen/translations.h"\n', "#include <QObject>",
             "#include <QtQml/qqmlregistration.h>\n", "namespace korvel::l10n {\n"]
    for group in walk_groups(base.root):
        cls = qml_class(group.path)
        node = "Translations" if not group.path else node_class(group.path)
        lines += [f"class {cls} final : public QObject {{", "    Q_OBJECT", "    QML_ANONYMOUS"]
        for k in group.keys:
            is_list = k.kind == "list" or (k.kind == "alias" and base.keys[k.same_as].kind == "list")
            if is_list:
                lines.append(f"    Q_PROPERTY(QStringList {k.name} READ {cpp_name(k.name)} CONSTANT)")
            elif not k.args:
                lines.append(f"    Q_PROPERTY(QString {k.name} READ {cpp_name(k.name)} CONSTANT)")
        for g in group.groups:
            lines.append(f"    Q_PROPERTY(korvel::l10n::{qml_class(g.path)}* {g.name} READ {cpp_name(g.name)} CONSTANT)")
        lines += ["", "public:", f"    {cls}(const {node}& node, QObject* parent = nullptr);",
                  f"    Q_DISABLE_COPY_MOVE({cls})\n"]
        for k in group.keys:
            is_list = k.kind == "list" or (k.kind == "alias" and base.keys[k.same_as].kind == "list")
            if is_list:
                lines.append(f"    [[nodiscard]] QStringList {cpp_name(k.name)}() const {{ return m_node.{cpp_name(k.name)}(); }}")
            elif not k.args:
                lines.append(f"    [[nodiscard]] QString {cpp_name(k.name)}() const {{ return m_node.{cpp_name(k.name)}(); }}")
            else:
                lines.append(f"    Q_INVOKABLE QString {cpp_name(k.name)}({qml_params(k)}) const {{ return m_node.{cpp_name(k.name)}({call_args(k)}); }}")
        for stem, one, _ in base.count_pairs(group):
            lines.append(f"    Q_INVOKABLE QString {cpp_name(stem)}({qml_params(one)}) const {{ return m_node.{cpp_name(stem)}({call_args(one)}); }}")
        for g in group.groups:
            lines.append(f"    [[nodiscard]] {qml_class(g.path)}* {cpp_name(g.name)}() const;")
        lines += ["", "private:", f"    const {node}& m_node;"]
        lines += [f"    mutable {qml_class(g.path)}* m_{g.name} = nullptr;" for g in group.groups]
        lines += ["};\n"]
    # The QML entry object's group properties, re-read whenever the tree in use changes.
    lines += ["// The current tree's groups for QML; `treeChanged` re-evaluates every binding that reads them.",
              "class TranslationGroups : public QObject {", "    Q_OBJECT", "    QML_ANONYMOUS"]
    lines += [f"    Q_PROPERTY(korvel::l10n::{qml_class(g.path)}* {g.name} READ {cpp_name(g.name)} NOTIFY treeChanged)" for g in base.root.groups]
    lines += ["", "public:", "    using QObject::QObject;\n"]
    lines += [f"    [[nodiscard]] {qml_class(g.path)}* {cpp_name(g.name)}() const {{ return currentQml()->{cpp_name(g.name)}(); }}" for g in base.root.groups]
    lines += ["", "Q_SIGNALS:", "    void treeChanged();\n", "protected:",
              "    [[nodiscard]] virtual TrRoot* currentQml() const = 0;", "};\n",
              "}  // namespace korvel::l10n", ""]
    return "\n".join(lines)


def gen_qml_cpp(base):
    lines = [HEADER, '#include "gen/translations_qml.h"\n', "namespace korvel::l10n {\n"]
    for group in walk_groups(base.root):
        cls = qml_class(group.path)
        node = "Translations" if not group.path else node_class(group.path)
        lines += [f"{cls}::{cls}(const {node}& node, QObject* parent)", "    : QObject(parent)", "    , m_node(node)", "{", "}\n"]
        for g in group.groups:
            sub = qml_class(g.path)
            lines += [f"{sub}* {cls}::{cpp_name(g.name)}() const", "{", f"    if (!m_{g.name})",
                      f"        m_{g.name} = new {sub}(m_node.{cpp_name(g.name)}, const_cast<{cls}*>(this));",
                      f"    return m_{g.name};", "}\n"]
    lines += ["}  // namespace korvel::l10n", ""]
    return "\n".join(lines)


def gen_unit(base, values):
    """A locale's compact resource: {path: [literal | slot, ...]} or {path: {"items": [...]}}."""
    out = {}
    for path, value in values.items():
        out[path] = {"items": value} if isinstance(value, list) else split_template(value)
    return json.dumps(out, ensure_ascii=False, separators=(",", ":"), sort_keys=True) + "\n"


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def validate_all(base, extra):
    units = {}
    for tag, path in base.locale_files():
        units[tag] = base.validate_locale(tag, load_json(path), path)
    for tag, path in extra:
        base.validate_locale(tag, load_json(path), path)
    return units


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["validate", "generate"])
    parser.add_argument("--texts", required=True)
    parser.add_argument("--out")
    parser.add_argument("--locale", nargs=2, action="append", default=[], metavar=("TAG", "FILE"))
    parser.add_argument("--setting", action="append", default=[], metavar="NAME=VALUE",
                        help="a value of the build that texts name as {@NAME}")
    opts = parser.parse_args()
    try:
        base = Base(opts.texts, opts.setting)
        units = validate_all(base, opts.locale)
        if opts.mode == "generate":
            if not opts.out:
                raise CatalogueError("generate needs --out")
            gen = os.path.join(opts.out, "gen")
            write_if_changed(os.path.join(gen, "app_locale.h"), gen_locales(base))
            write_if_changed(os.path.join(gen, "text_keys.h"), gen_keys_h(base))
            write_if_changed(os.path.join(gen, "text_keys.cpp"), gen_keys_cpp(base))
            write_if_changed(os.path.join(gen, "translations.h"), gen_tree_h(base))
            write_if_changed(os.path.join(gen, "translations.cpp"), gen_tree_cpp(base))
            write_if_changed(os.path.join(gen, "translations_qml.h"), gen_qml_h(base))
            write_if_changed(os.path.join(gen, "translations_qml.cpp"), gen_qml_cpp(base))
            for tag, values in units.items():
                write_if_changed(os.path.join(opts.out, "l10n", f"{tag}.json"), gen_unit(base, values))
    except CatalogueError as e:
        print(f"catalogue: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
