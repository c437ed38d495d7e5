// The indented text tree: parsing and writing back, the shape rules,
// selecting children and changing fields.
#include "internal_error.h"
#include "pgm_common_export.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void release(PGM_PROTOBUF* node)
{
    if (!node)
        return;
    for (PGM_PROTOBUF* child : node->childs)
        release(child);
    delete node;
}

struct TREE_DELETER
{
    void operator()(PGM_PROTOBUF* root) const { release(root); }
};
typedef std::unique_ptr<PGM_PROTOBUF, TREE_DELETER> TREE;

TREE parse(const std::string& text)
{
    return TREE(PGM_COMMON::convert_string_to_pgm_protobuf(text));
}

std::string write(const PGM_PROTOBUF* root)
{
    std::string output;
    std::string reason = PGM_COMMON::convert_pgm_protobuf_to_string(root, output, "");
    EXPECT_EQ(reason, "");
    return output;
}

const char* const DEVICES = "family: \"alpha\"\n"
                            "device {\n"
                            "  name: \"A1\"\n"
                            "  pins: 10\n"
                            "  bank {\n"
                            "    voltage: 3.3\n"
                            "  }\n"
                            "}\n"
                            "device {\n"
                            "  name: \"B2\"\n"
                            "  pins: 20\n"
                            "  bank {\n"
                            "    voltage: 1.8\n"
                            "  }\n"
                            "}\n"
                            "device {\n"
                            "  name: C3\n"
                            "  pins: 10\n"
                            "  bank {\n"
                            "    voltage: 2.5\n"
                            "  }\n"
                            "}\n";

TEST(TextTree, TextsReadBackIntoTheSameTree)
{
    struct CASE
    {
        const char* name;
        std::string text;
        std::string written;  // empty: the text itself
    };
    const CASE cases[] = {
        {"two fields", "a: 1\nb: 2", "a: 1\nb: 2\n"},
        {"nested node", "n {\n  x: 1\n}\n", ""},
        {"lists and a field after them", DEVICES, ""},
        {"CR LF lines and empty lines", "a: 1\r\n\r\nn {\r\n  x: 1\r\n}\r\n", "a: 1\nn {\n  x: 1\n}\n"},
        {"blanks around a value are trimmed", "a:   two words  \n", "a: two words\n"},
        {"a field may follow a nested node of its name", "n {\n  x: 1\n}\nn: 2\n", ""},
    };
    for (const CASE& c : cases)
    {
        TREE root = parse(c.text);
        ASSERT_TRUE(root) << c.name;
        EXPECT_EQ(write(root.get()), c.written.empty() ? c.text : c.written) << c.name;
    }
    TREE root = parse("a: 1\nb: 2\n");
    ASSERT_EQ(root->childs.size(), 2u);
    EXPECT_EQ(root->childs[1]->name, "b");
    EXPECT_EQ(root->childs[1]->value, "2");
    EXPECT_EQ(root->childs[1]->parent, root.get());
    EXPECT_EQ(PGM_COMMON::convert_string_to_pgm_protobuf(""), nullptr);
}

TEST(TextTree, MalformedTextsAreInternalErrors)
{
    struct CASE
    {
        const char* text;
        std::string error;
    };
    const CASE cases[] = {
        {"n {\n x: 1\n}\n", "Invalid ! x: 1!, Space $  $"},
        {"n {\n   x: 1\n}\n", "Invalid !   x: 1!, Space $  $"},
        {"n {\n}\n", "Field child (n) should have value but not child(s)"},
        {"a: 1\na: 2\n", "Field child (a) duplicates the name"},
        {"a: 1\na {\n  x: 1\n}\n", "None-Top (a) duplicates the name"},
        {"n {\n  x: 1\n", "space.size() == 0"},
        {"}\n", "Invalid !}!, Space $$"},
        {"n {\n  x: 1\n  }\n", "Invalid !  }!, Space $$"},
        {"a: b: c\n", "pairs.size() == 2 && pairs.at(1).size() > 0"},
        {"n {\n  x: a   b\n}\n", "Invalid !  x: a   b!, Space $  $"},
        {" a: 1\n", "line.find(\" \") != 0"},
        {"a:\tb\n", "line.find(\"\\t\") == STL_STRING::npos"},
        {"a: {1}\n", "line.find(\"{\") == STL_STRING::npos && line.find(\"}\") == STL_STRING::npos"},
        {"a:b {\n  x: 1\n}\n", "line.find(\":\") == STL_STRING::npos && line.find(\"}\") == STL_STRING::npos"},
        {"\n\n", "lines.size()"},
        {" {\n  x: 1\n}\n", "!name.empty()"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(internal_error_of([&] { parse(c.text); }), c.error) << c.text;
}

TEST(TextTree, TheValidatorNamesTheFault)
{
    PGM_PROTOBUF root;
    std::string reason;
    EXPECT_FALSE(PGM_COMMON::validate_pgm_protobuf(&root, reason, true));
    EXPECT_EQ(reason, "Top should not have name, value and parent. Top should have child(s)");

    PGM_PROTOBUF node("n", "", &root), other("o", "", &root), field("f", "1", &node);
    root.childs = {&node};
    node.childs = {&field};
    EXPECT_TRUE(PGM_COMMON::validate_pgm_protobuf(&root, reason, true));
    EXPECT_EQ(reason, "");
    EXPECT_FALSE(PGM_COMMON::validate_pgm_protobuf(&node, reason, true));
    node.childs = {&other};
    EXPECT_FALSE(PGM_COMMON::validate_pgm_protobuf(&root, reason, true));
    EXPECT_EQ(reason, "None-Top (n) child (o) should have name and matching parent pointer");
    root.childs = {&field};
    EXPECT_FALSE(PGM_COMMON::validate_pgm_protobuf(&root, reason, true));
    EXPECT_EQ(reason, "Top child (f) should have name and matching parent pointer");
    node.childs.clear();
    root.childs = {&node};
    EXPECT_FALSE(PGM_COMMON::validate_pgm_protobuf(&node, reason, false));
    EXPECT_EQ(reason, "None-Top (n) should have name, parent and child(s). None-Top should not have value");
    std::string output;
    EXPECT_EQ(PGM_COMMON::convert_pgm_protobuf_to_string(&root, output, ""),
              "Field child (n) should have value but not child(s)");
    EXPECT_EQ(output, "");
    EXPECT_EQ(internal_error_of([] { PGM_PROTOBUF orphan("x", "1", nullptr); }), "parent != NULL");
    EXPECT_EQ(internal_error_of([&] { PGM_PROTOBUF nameless("", "1", &root); }), "!name.empty()");
}

TEST(TextTree, SelectsChildrenByPositionAndByFields)
{
    TREE root = parse(DEVICES);
    auto names = [](const PGM_PROTOBUF_LIST& nodes) {
        std::string text;
        for (const PGM_PROTOBUF* node : nodes)
            text += node->name == "device" ? PGM_COMMON::find_pgm_protobuf_childs(node, "name", 0, "")[0]->value + " "
                                           : node->value + " ";
        return text;
    };
    struct CASE
    {
        const char* name;
        DWORD index;
        const char* criteria;
        std::string selected;
    };
    const CASE cases[] = {
        {"family", 5, "", "\"alpha\" "},
        {"device", 1, "", "\"B2\" "},
        {"device", 3, "", ""},
        {"device", 0xFFFFFFFF, "", "\"A1\" \"B2\" C3 "},
        {"device", 0, "pins~10", "\"A1\" C3 "},
        {"device", 0, "name~B2", "\"B2\" "},
        {"device", 0, "name~C3 | pins~20", "\"B2\" C3 "},
        {"device", 0, "name~A1|pins~10", "\"A1\" "},
        {"device", 0, "pins~99", ""},
        {"device", 0, "colour~red", ""},
        {"absent", 0, "", ""},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(names(PGM_COMMON::find_pgm_protobuf_childs(root.get(), c.name, c.index, c.criteria)), c.selected)
            << c.name << " " << c.index << " " << c.criteria;
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::find_pgm_protobuf_childs(root.get(), "device", 0, "bank~1"); }),
              "grandchild->name == criteria.at(0) && grandchild->value != \"\" && grandchild->childs.size() == 0");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::find_pgm_protobuf_childs(root.get(), "device", 0, "pins"); }),
              "criteria.size() == 2 && criteria.at(0).size() > 0");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::find_pgm_protobuf_childs(root.get(), "", 0, ""); }),
              "protobuf != NULL && !name.empty()");
}

TEST(TextTree, OverwritesFieldsAlongAPath)
{
    struct CASE
    {
        const char* change;
        bool changed;
        std::string reason;
        std::string name, value;
        std::vector<std::string> after;  // lines that must be in the written tree
    };
    const CASE cases[] = {
        {"family=beta", true, "", "family", "beta", {"family: \"beta\""}},
        {"family=", true, "", "family", "", {"family: \"\""}},
        {"device@1;pins=24", true, "", "pins", "24", {"  pins: 24", "  pins: 10"}},
        {"device#name~C3 ; name = D4", true, "", "name", "D4", {"  name: D4"}},
        {"device#pins~10;pins=12", true, "", "pins", "12", {"  pins: 12", "  pins: 20"}},
        {"device@2:bank;voltage=3.0", true, "", "voltage", "3.0", {"    voltage: 3.0"}},
        {"device:bank;voltage=1", false, "Recursive failure device (index: -1, criteria: \"\"", "voltage", "1", {}},
        {"device@7;pins=1", false, "Could not find device (index: 7, criteria: \"\"", "pins", "1", {}},
        {"device@0:fuse;x=1", false, "Could not find device:fuse (index: -1, criteria: \"\"", "x", "1", {}},
        {"device@0;colour=red", false, "Fail to find replacement name colour", "colour", "red", {}},
        {"colour=red", false, "Fail to find replacement name colour", "colour", "red", {}},
    };
    for (const CASE& c : cases)
    {
        TREE root = parse(DEVICES);
        std::string reason = "old", name, value;
        EXPECT_EQ(PGM_COMMON::overwrite_pgm_protobuf(root.get(), c.change, reason, name, value), c.changed) << c.change;
        EXPECT_EQ(reason, c.reason) << c.change;
        EXPECT_EQ(name, c.name) << c.change;
        EXPECT_EQ(value, c.value) << c.change;
        const std::string text = write(root.get());
        for (const std::string& line : c.after)
            EXPECT_NE(text.find(line + "\n"), std::string::npos) << c.change << ": " << line;
        if (!c.changed)
        {
            EXPECT_EQ(text, DEVICES) << c.change;
        }
    }
    const struct
    {
        const char* change;
        const char* error;
    } faults[] = {
        {"device@1;pins=", "!value.empty()"},
        {"pins", "string.find(\"=\") != STL_STRING::npos"},
        {"=5", "temp.size() == 2 && temp.at(0).size() > 0"},
        {";pins=1", "parent_replacemnt.size() == 2 && parent_replacemnt.at(0).size() > 0 && "
                    "parent_replacemnt.at(1).size() > 0"},
        {"device@;pins=1", "name_pair_index.size() == 2 && name_pair_index.at(0).size() > 0 && "
                           "name_pair_index.at(1).size() > 0"},
        {"device#;pins=1", "name_pair_criteria.size() == 2 && name_pair_criteria.at(0).size() > 0 && "
                           "name_pair_criteria.at(1).size() > 0"},
        {"family:x;y=1", "childs.at(0)->value == \"\""},
    };
    for (const auto& f : faults)
    {
        TREE root = parse(DEVICES);
        std::string reason, name, value;
        EXPECT_EQ(internal_error_of([&] { PGM_COMMON::overwrite_pgm_protobuf(root.get(), f.change, reason, name, value); }),
                  f.error)
            << f.change;
    }
}

}  // namespace
