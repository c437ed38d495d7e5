#!/usr/bin/env python3
"""Writes the element classes, the parse-step unit and the XML schema of one
document kind from its schema description (h/tools/<kind>.schema).

    python3 h/tools/make_pgm_common_xml_auto.py h/tools/fuse_db.schema
    python3 h/tools/make_pgm_common_xml_auto.py --check h/tools/*.schema

The build never runs this; a test runs --check so that the committed sources
and the descriptions cannot drift apart.

Description lines (blank lines and '#' lines are skipped; '-' is the empty text):
    kind   <source stem> <class prefix> <PGM_COMMON_XML_FILE_... name> <xsd file name>
    root   <ENUM name of the root class>
    define <NAME> <text>                    later lines read $NAME as the text
    element <ENUM name>                     starts a class
    value  <TYPE> <RULE> <default> [<allowed values>]
                                            the element's text value (omitted: none)
    attr   <name> <TYPE> <RULE> <default> [<allowed values>]
    child  <ENUM name> <count rule>         count rules: at_most_one any at_least_one
                                            exactly_one zero_to_four, N (exactly N),
                                            a-b (one range a to b)
    rule   <parent tags> <tags> <ENUM name> one row of the element table, in order;
                                            several tags ('|') build one class, each
                                            element keeping its own tag
    xsd    all | free | interleave          how the schema lets the children of the
                                            current element stand (default: in the order
                                            of its child lines); "all": in any order, each
                                            at most once; "free": any-number children
                                            interleaved in any order with at most one
                                            at-most-one child among them; "interleave":
                                            any order, every count rule kept
    xsd_default <order>                     the order of every element without xsd line
    xsd_dword pattern                       dword texts checked by their written forms
                                            ("1<<4|1", "-1", "0x10") instead of decimal

Types: BOOL, PGM_XML_BOOL (tristate), DWORD, STRING, IDENTIFIER, HEX_DATA (digits
read from the end), STD_HEX_DATA (from the start), ENUM.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
H_DIR = os.path.dirname(HERE)

COUNT_RULES = {
    "at_most_one": ("{{0}, {1}}", "0", "1"),
    "any": ("{{0}, {DWORD(-1)}}", "0", "unbounded"),
    "at_least_one": ("{{DWORD(-1)}}", "1", "unbounded"),
    "exactly_one": ("{{1}}", "1", "1"),
    "zero_to_four": ("{{0}, {1}, {2}, {3}, {4}}", "0", "4"),
}
MEMBER_TYPES = {"BOOL": "bool", "DWORD": "DWORD", "ENUM": "DWORD", "STRING": "std::string", "PGM_XML_BOOL": "BYTE",
                "IDENTIFIER": "std::string", "HEX_DATA": "PGM_COMMON_XML_HEX_DATA",
                "STD_HEX_DATA": "PGM_COMMON_XML_HEX_DATA"}
HEX_TYPES = ("HEX_DATA", "STD_HEX_DATA")
INFINITY = None


def count_rule(rule):
    """(C++ ranges, lowest count, highest count or INFINITY) of a count rule, or None."""
    if rule in COUNT_RULES:
        ranges, low, high = COUNT_RULES[rule]
        return ranges, int(low), INFINITY if high == "unbounded" else int(high)
    if re.fullmatch(r"\d+", rule):
        return "{{%s}}" % rule, int(rule), int(rule)
    bounds = re.fullmatch(r"(\d+)-(\d+)", rule)
    if bounds and int(bounds.group(1)) < int(bounds.group(2)):
        return "{{%s, %s}}" % bounds.groups(), int(bounds.group(1)), int(bounds.group(2))
    return None


def member_init(vtype):
    return " = false" if vtype == "BOOL" else " = 0" if vtype in ("DWORD", "ENUM", "PGM_XML_BOOL") else ""


def text(token):
    return "" if token == "-" else token


class Element:
    def __init__(self, name):
        self.name = name
        self.value = None  # (type, rule, default)
        self.attrs = []  # (name, type, rule, default, allowed)
        self.children = []  # (enum name, count rule)
        self.xsd_order = None

    def hex_fields(self):
        fields = ["attribute." + a[0] for a in self.attrs if a[1] in HEX_TYPES]
        return fields + (["value"] if self.value and self.value[0] in HEX_TYPES else [])


class Schema:
    def __init__(self, path):
        self.path = path
        self.elements = {}
        self.order = []
        self.rules = []
        self.xsd_default = "sequence"
        self.dword_pattern = False
        defines = {}
        current = None
        for number, line in enumerate(open(path, encoding="utf-8"), 1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            for name in sorted(defines, key=len, reverse=True):
                words = [w.replace("$" + name, defines[name]) for w in words]
            key, args = words[0], words[1:]
            if any("$" in w for w in args[1:] if key != "define"):
                sys.exit("%s:%d: unknown $ name in %s" % (path, number, line.strip()))
            if key in ("value", "attr") and args[1 if key == "attr" else 0] not in MEMBER_TYPES:
                sys.exit("%s:%d: unknown type in %s" % (path, number, line.strip()))
            if key == "define":
                defines[args[0]] = args[1]
            elif key == "xsd_default":
                self.xsd_default = args[0]
            elif key == "xsd_dword":
                self.dword_pattern = args[0] == "pattern"
            elif key == "kind":
                self.stem, self.prefix, self.file_enum, self.xsd = args
            elif key == "root":
                self.root = args[0]
            elif key == "element":
                current = Element(args[0])
                self.elements[current.name] = current
                self.order.append(current)
            elif key == "value":
                current.value = (args[0], args[1], text(args[2])) + ((text(args[3]),) if len(args) > 3 else ())
            elif key == "attr":
                allowed = text(args[4]) if len(args) > 4 else ""
                current.attrs.append((args[0], args[1], args[2], text(args[3]), allowed))
            elif key == "child":
                if count_rule(args[1]) is None:
                    sys.exit("%s:%d: unknown count rule %s" % (path, number, args[1]))
                current.children.append((args[0], args[1]))
            elif key == "xsd":
                current.xsd_order = args[0]
            elif key == "rule":
                self.rules.append((args[0], args[1], args[2]))
            else:
                sys.exit("%s:%d: unknown line %s" % (path, number, key))
        for element in self.order:
            element.xsd_order = element.xsd_order or self.xsd_default

    def cls(self, name):
        return "PGM_COMMON_XML_%s_%s" % (self.prefix, name)

    def post_order(self):
        """Classes with every child class before its parents."""
        done, out = set(), []

        def visit(name):
            if name in done:
                return
            done.add(name)
            for child, _ in self.elements[name].children:
                visit(child)
            out.append(self.elements[name])

        for element in self.order:
            visit(element.name)
        return out


def enum(name):
    return "PGM_COMMON_XML_ENUM_" + name


def wrapped(head, args, limit=120):
    """head(args...) with the arguments carried over to aligned lines past the limit."""
    lines = [head + "("]
    indent = " " * len(lines[0])
    for i, arg in enumerate(args):
        arg += ", " if i + 1 < len(args) else ""
        if len(lines[-1]) + len(arg.rstrip()) > limit and lines[-1].strip() != head.strip() + "(":
            lines[-1] = lines[-1].rstrip()
            lines.append(indent)
        lines[-1] += arg
    lines[-1] = lines[-1].rstrip() + ")"
    return lines


def cpp_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def header(schema):
    guard = schema.prefix
    header_name = "pgm_common_xml_%s_auto_export.h" % schema.stem
    out = [
        "// The element classes of one document kind, one per element type. Written by",
        "// tools/make_pgm_common_xml_auto.py from tools/%s.schema: change the" % schema.stem,
        "// description and run the script again rather than editing this file.",
        "#pragma once",
        "",
        '#include "pgm_common_xml_export.h"',
        "",
        "#include <string>",
        "#include <vector>",
        "",
        "// The module that internal errors of these classes name; a deliverable that",
        "// carries its own copy of them defines its own tag before the include.",
        "#ifndef PGM_COMMON_XML_AUTO_MODULE_TAG",
        '#define PGM_COMMON_XML_AUTO_MODULE_TAG "PGM_COMMON"',
        "#endif",
        "",
        "#define PGM_COMMON_XML_%s_GROUP(list, child, remove, back) \\" % guard,
        "    group_typed_child(list, child, remove, back, #list \".size()\", PGM_COMMON_XML_AUTO_MODULE_TAG, \\",
        '                      "%s", __LINE__)' % header_name,
        "#define PGM_COMMON_XML_%s_UNSUPPORTED(child) \\" % guard,
        '    report_unsupported_child(child, PGM_COMMON_XML_AUTO_MODULE_TAG, "%s", __LINE__)' % header_name,
    ]
    if any(e.hex_fields() for e in schema.order):
        out += [
            "",
            "// Frees a hexadecimal array and leaves the record empty, so the base",
            "// destructor finds nothing more to free.",
            "inline void pgm_common_xml_%s_free_hex(PGM_COMMON_XML_HEX_DATA& data)" % schema.stem,
            "{",
            "    delete[] data.data;",
            "    data.data = nullptr;",
            "    data.size = 0;",
            "}",
        ]
    for element in schema.post_order():
        out += [""] + class_source(schema, element)
    out += [
        "",
        "// The element table and root of this document kind, for the dispatcher.",
        "extern const PGM_COMMON_XML_DOCUMENT_KIND PGM_COMMON_XML_%s_KIND;" % guard,
        "",
    ]
    return "\n".join(out)


def class_source(schema, e):
    name = schema.cls(e.name)
    guard = schema.prefix
    if e.value:
        vtype, vrule, vdefault = e.value[:3]
        allowed = e.value[3] if len(e.value) > 3 else ""
        base = [enum(e.name), "subclass_type", "PGM_XML_TYPE_" + vtype, "PGM_XML_EXIST_" + vrule, cpp_string(vdefault),
                cpp_string(allowed), "&value"]
    else:
        base = [enum(e.name), "subclass_type", "PGM_XML_TYPE_NONE", "PGM_XML_EXIST_MUST_NOT", '""', '""', "nullptr"]
    out = ["class %s : public PGM_COMMON_XML_ELEMENT" % name, "{", "public:"]
    out += wrapped("    explicit " + name, ["PGM_COMMON_XML_ENUM subclass_type = " + enum(e.name)])
    out += wrapped("        : PGM_COMMON_XML_ELEMENT", base)
    out.append("    {")
    for aname, atype, arule, adefault, allowed in e.attrs:
        out += wrapped("        attribute_info.emplace_back", [
            cpp_string(aname), "PGM_XML_TYPE_" + atype, "PGM_XML_EXIST_" + arule, cpp_string(adefault),
            cpp_string(allowed), "&attribute." + aname])
        out[-1] += ";"
    out += ["        init_check();", "    }"]
    if e.hex_fields():
        out += ["    // The arrays go while the record that holds them still stands.", "    ~%s() override" % name, "    {"]
        out += ["        pgm_common_xml_%s_free_hex(%s);" % (schema.stem, field) for field in e.hex_fields()]
        out += ["    }", ""]
    else:
        out += ["    ~%s() override = default;" % name, ""]
    out.append("    void check_child_count() override")
    out.append("    {")
    for child, rule in e.children:
        out.append("        check_count(%s, %s);" % (enum(child), count_rule(rule)[0]))
    out += ["        PGM_COMMON_XML_ELEMENT::check_child_count();", "    }"]
    if e.children:
        out += ["    void clear_childs() override", "    {"]
        out += ["        %s.clear();" % child.lower() for child, _ in e.children]
        out.append("    }")
    else:
        out.append("    void clear_childs() override {}")
    if e.children:
        out += [
            "    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override",
            "    {",
            "        switch (child->info.class_type)",
            "        {",
        ]
        for child, _ in e.children:
            out.append("        case %s: PGM_COMMON_XML_%s_GROUP(%s, child, remove, back); break;" % (
                enum(child), guard, child.lower()))
        out += [
            "        default: PGM_COMMON_XML_%s_UNSUPPORTED(child);" % guard,
            "        }",
            "        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);",
            "    }",
        ]
    else:
        out += [
            "    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override",
            "    {",
            "        PGM_COMMON_XML_%s_UNSUPPORTED(child);" % guard,
            "    }",
        ]
    if e.children or e.attrs or e.value:
        out.append("")
    for child, _ in e.children:
        out.append("    std::vector<%s*> %s;" % (schema.cls(child), child.lower()))
    if e.attrs:
        out += ["    struct _attribute_", "    {"]
        for aname, atype, _, _, _ in e.attrs:
            out.append("        %s %s%s;" % (MEMBER_TYPES[atype], aname, member_init(atype)))
        out.append("    } attribute;")
    if e.value:
        out.append("    %s value%s;" % (MEMBER_TYPES[e.value[0]], member_init(e.value[0])))
    out.append("};")
    return out


def pieces(names, limit):
    """A '|'-joined list cut before a '|' into parts of at most limit characters."""
    out = [""]
    for name in names.split("|"):
        word = name if not out[-1] else "|" + name
        if out[-1] and len(out[-1]) + len(word) > limit:
            out.append(word)
        else:
            out[-1] += word
    return out


def unit(schema):
    header_name = "pgm_common_xml_%s_auto_export.h" % schema.stem
    source_name = "pgm_common_xml_%s_auto.cpp" % schema.stem
    root = schema.cls(schema.root)
    out = [
        "// The parse step of one document kind: its root class and element table,",
        "// plugged into the dispatcher while the library is loaded. Written by",
        "// tools/make_pgm_common_xml_auto.py from tools/%s.schema." % schema.stem,
        '#include "%s"' % header_name,
        "",
        "namespace {",
        "",
        "PGM_COMMON_XML_ELEMENT* new_root()",
        "{",
        "    return new %s(%s);" % (root, enum(schema.root)),
        "}",
        "",
        "const PGM_COMMON_XML_ELEMENT_RULE RULES[] = {",
    ]
    for parent, tag, cls in schema.rules:
        row = "    {%s, %s, pgm_common_xml_new_element<%s>}," % (cpp_string(parent), cpp_string(tag), schema.cls(cls))
        if len(row) > 120:
            row = "    {%s, %s,\n     pgm_common_xml_new_element<%s>}," % (cpp_string(parent), cpp_string(tag),
                                                                          schema.cls(cls))
        if len(row.split("\n")[0]) > 120:
            row = "    {%s,\n     %s,\n     pgm_common_xml_new_element<%s>}," % (
                "\n     ".join(cpp_string(piece) for piece in pieces(parent, 100)), cpp_string(tag), schema.cls(cls))
        out.append(row)
    out += [
        "};",
        "",
        "}  // namespace",
        "",
        "const PGM_COMMON_XML_DOCUMENT_KIND PGM_COMMON_XML_%s_KIND = {new_root, RULES, sizeof(RULES) / sizeof(RULES[0]),"
        % schema.prefix,
        '                                                            "%s", __LINE__};' % source_name,
        "",
        "static PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR s_registrar(%s, &PGM_COMMON_XML_%s_KIND);" % (
            schema.file_enum, schema.prefix),
        "",
    ]
    return "\n".join(out)


# ------------------------------------------------------------------ XML schema

# Written forms of a dword: numbers (decimal, 0x hexadecimal, b binary, a
# leading '-'), "x<<y" shifts by 0 to 31, terms joined by '|'.
DWORD_NUMBER = "-?(0x[0-9a-fA-F]+|b[01]+|[0-9]+)"
DWORD_TERM = "%s(&lt;&lt;([12]?[0-9]|3[01]))?" % DWORD_NUMBER
PATTERN_TYPES = {
    "DWORD": ("dword_type", "%s(\\|%s)*" % (DWORD_TERM, DWORD_TERM)),
    "IDENTIFIER": ("identifier_type", "[A-Za-z]([A-Za-z0-9_]*[A-Za-z0-9])?"),
    "HEX_DATA": ("hex_digits_type", "[0-9a-fA-F]+"),
    "STD_HEX_DATA": ("hex_bytes_type", "([0-9a-fA-F]{2})+"),
}


def xsd_value_type(vtype, rule, allowed, names, owner="", dword_pattern=False):
    """The schema type of a text: named simple types are collected in names
    (a list of names is an enumeration, a text a pattern)."""
    if vtype == "BOOL":
        names["bool_type"] = ["ON", "1", "true", "OFF", "0", "false"]
        return "bool_type"
    if vtype == "PGM_XML_BOOL":
        names["tristate_type"] = ["ON", "1", "true", "OFF", "0", "false", "tristate", ""]
        return "tristate_type"
    if vtype in PATTERN_TYPES and (vtype != "DWORD" or dword_pattern):
        key, pattern = PATTERN_TYPES[vtype]
        # An optional text may be given empty: the default then stays.
        if rule != "MUST":
            key, pattern = "optional_" + key, "(%s)?" % pattern
        names[key] = pattern
        return key
    if vtype == "DWORD":
        return "xs:unsignedInt"
    if vtype == "ENUM":
        values = allowed.split("|")
        for key, existing in names.items():
            if existing == values:
                return key
        key = owner + "_values"
        while key in names:
            key = "_" + key
        names[key] = values
        return key
    return "nonempty_string_type" if rule == "MUST" else "xs:string"


def xsd(schema):
    names = {}
    types = []
    groups = []
    for e in schema.order:
        lines = ['  <xs:complexType name="%s_type">' % e.name.lower()]
        attrs = []
        for aname, atype, arule, _, allowed in e.attrs:
            if arule == "MUST_NOT":
                continue
            use = ' use="required"' if arule == "MUST" else ""
            attrs.append('<xs:attribute name="%s" type="%s"%s/>' % (
                aname, xsd_value_type(atype, arule, allowed, names, aname, schema.dword_pattern), use))
        attrs.append('<xs:attributeGroup ref="conditions"/>')
        if e.value:
            base = xsd_value_type(e.value[0], e.value[1], e.value[3] if len(e.value) > 3 else "", names,
                                  e.name.lower(), schema.dword_pattern)
            lines += ["    <xs:simpleContent>", '      <xs:extension base="%s">' % base]
            lines += ["        " + a for a in attrs]
            lines += ["      </xs:extension>", "    </xs:simpleContent>"]
        else:
            if e.children and e.xsd_order == "interleave":
                lines += xsd_interleaved(schema, e, groups)
            elif e.children:
                lines += xsd_children(schema, e)
            lines += ["    " + a for a in attrs]
        lines.append("  </xs:complexType>")
        types.append("\n".join(lines))
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- Schema of the %s document (root \"%s\"), written with its element classes" % (
            schema.stem, schema.root.lower()),
        "     by tools/make_pgm_common_xml_auto.py from tools/%s.schema. -->" % schema.stem,
        '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">',
        '  <xs:element name="%s" type="%s_type"/>' % (schema.root.lower(), schema.root.lower()),
        "",
        '  <xs:attributeGroup name="conditions">',
        '    <xs:attribute name="__if_continue__" type="xs:string"/>',
        '    <xs:attribute name="__if_skip__" type="xs:string"/>',
        '    <xs:attribute name="__hidden__" type="xs:string"/>',
        "  </xs:attributeGroup>",
        "",
        '  <xs:simpleType name="nonempty_string_type">',
        '    <xs:restriction base="xs:string">',
        '      <xs:minLength value="1"/>',
        "    </xs:restriction>",
        "  </xs:simpleType>",
    ]
    for key, values in names.items():
        if isinstance(values, str):
            # Based on tokens, so blanks around a text value do not count.
            out += ["", '  <xs:simpleType name="%s">' % key, '    <xs:restriction base="xs:token">',
                    '      <xs:pattern value="%s"/>' % values, "    </xs:restriction>", "  </xs:simpleType>"]
            continue
        out += ["", '  <xs:simpleType name="%s">' % key, '    <xs:restriction base="xs:string">']
        out += ['      <xs:enumeration value="%s"/>' % v for v in values]
        out += ["    </xs:restriction>", "  </xs:simpleType>"]
    for t in types:
        out += ["", t]
    for g in groups:
        out += ["", g]
    out += ["</xs:schema>", ""]
    return "\n".join(out)


def xsd_children(schema, e):
    def particle(child, rule, indent, occurs=True):
        _, low, high = COUNT_RULES[rule]
        bounds = ' minOccurs="%s" maxOccurs="%s"' % (low, high) if occurs else ""
        return '%s<xs:element name="%s" type="%s_type"%s/>' % (
            indent, tag_of(schema, e.name, child), child.lower(), bounds)

    if e.xsd_order == "sequence":
        return ["    <xs:sequence>"] + [particle(c, r, "      ") for c, r in e.children] + ["    </xs:sequence>"]
    if e.xsd_order == "all":
        if any(r not in ("at_most_one", "exactly_one") for _, r in e.children):
            sys.exit("%s: %s: \"xsd all\" needs children of at most one" % (schema.path, e.name))
        return ["    <xs:all>"] + [particle(c, r, "      ") for c, r in e.children] + ["    </xs:all>"]
    if e.xsd_order == "free":
        single = [c for c, r in e.children if r == "at_most_one"]
        many = [c for c, r in e.children if r == "any"]
        if len(single) != 1 or len(single) + len(many) != len(e.children):
            sys.exit("%s: %s: \"xsd free\" needs one at-most-one child, the others any number" % (schema.path, e.name))
        # The at-most-one child starts a second run of the others, which keeps
        # the content model deterministic.
        choice = ['        <xs:choice minOccurs="0" maxOccurs="unbounded">']
        choice += [particle(c, "any", "          ", False) for c in many] + ["        </xs:choice>"]
        return (["    <xs:sequence>"] + [line[2:] for line in choice] +
                ['      <xs:sequence minOccurs="0">', particle(single[0], "any", "        ", False)] + choice +
                ["      </xs:sequence>", "    </xs:sequence>"])
    sys.exit("%s: %s: unknown xsd order %s" % (schema.path, e.name, e.xsd_order))


def xsd_interleaved(schema, e, groups):
    """Children in any order with every count rule kept. A content model
    cannot count freely, so each state of the counts of the bounded children
    becomes a named group: any of the unbounded children, then one of the
    bounded children still allowed, followed by the group of the new state.
    Each step chooses by the element name alone, as schemas require."""
    kids = []
    for child, rule in e.children:
        _, low, high = count_rule(rule)
        kids.append((child, low, high, tags_of(schema, e, child)))

    def choice_of(child, tags, indent, bounds=""):
        elements = ['%s<xs:element name="%s" type="%s_type"%s/>' % (indent, t, child.lower(), bounds) for t in tags]
        if len(elements) == 1:
            return elements
        return [indent + "<xs:choice%s>" % bounds] + ["  " + x for x in elements] + [indent + "</xs:choice>"]

    if len(kids) == 1:
        child, low, high, tags = kids[0]
        bounds = ' minOccurs="%d" maxOccurs="%s"' % (low, "unbounded" if high is INFINITY else high)
        return ["    <xs:sequence>"] + choice_of(child, tags, "      ", bounds) + ["    </xs:sequence>"]

    def cap(kid):  # the count past which a child no longer changes the state
        return kid[1] if kid[2] is INFINITY else kid[2]

    done = set()

    def group(state):
        name = "%s_%s" % (e.name.lower(), "_".join(str(n) for n in state))
        if state in done:
            return name
        done.add(state)
        free = [k for k, n in zip(kids, state) if k[2] is INFINITY and n >= k[1]]
        bounded = [(i, k) for i, (k, n) in enumerate(zip(kids, state)) if n < cap(k)]
        may_end = all(n >= k[1] for k, n in zip(kids, state))
        lines = ['  <xs:group name="%s">' % name, "    <xs:sequence>"]
        if free:
            lines.append('      <xs:choice minOccurs="0" maxOccurs="unbounded">')
            for child, _, _, tags in free:
                lines += choice_of(child, tags, "        ")
            lines.append("      </xs:choice>")
        if bounded:
            lines.append('      <xs:choice minOccurs="%d">' % (0 if may_end else 1))
            for i, (child, _, _, tags) in bounded:
                after = state[:i] + (state[i] + 1,) + state[i + 1:]
                lines.append("        <xs:sequence>")
                lines += choice_of(child, tags, "          ")
                lines.append('          <xs:group ref="%s"/>' % group(after))
                lines.append("        </xs:sequence>")
            lines.append("      </xs:choice>")
        lines += ["    </xs:sequence>", "  </xs:group>"]
        groups.append("\n".join(lines))
        return name

    return ['    <xs:group ref="%s"/>' % group(tuple(0 for _ in kids))]


def tags_of(schema, parent, child):
    """Every tag under which the element table creates class child in parent."""
    parent_tags = [schema.root.lower()] if parent.name == schema.root else [
        t for _, tags, cls in schema.rules if cls == parent.name for t in tags.split("|")]
    found = []
    for parents, tags, cls in schema.rules:
        if cls == child and set(parent_tags) & set(parents.split("|")):
            found += [t for t in tags.split("|") if t not in found]
    if not found:
        sys.exit("%s: no row creates %s under %s" % (schema.path, child, parent.name))
    return found


def tag_of(schema, parent, child):
    """The tag under which the element table creates class child under parent."""
    for parents, tag, cls in schema.rules:
        if cls == child and parent.lower() in parents.split("|"):
            return tag
    sys.exit("%s: no row creates %s under %s" % (schema.path, child, parent))


def outputs(schema):
    return {
        os.path.join(H_DIR, "pgm_common_xml_%s_auto_export.h" % schema.stem): header(schema),
        os.path.join(H_DIR, "pgm_common_xml_%s_auto.cpp" % schema.stem): unit(schema),
        os.path.join(H_DIR, "xsd", schema.xsd): xsd(schema),
    }


def main(argv):
    check = "--check" in argv
    stale = []
    for path in [a for a in argv if a != "--check"]:
        for target, content in outputs(Schema(path)).items():
            current = open(target, encoding="utf-8").read() if os.path.exists(target) else None
            if current == content:
                continue
            if check:
                stale.append(target)
            else:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "w", encoding="utf-8") as f:
                    f.write(content)
    for target in stale:
        print("out of date with its description: " + target)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
