// Element base, attribute descriptors and value assignment.
#include "../internal_error.h"
#include "xml_test_classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Checks the XML element base through small test classes: construction from attribute descriptors,
// typed reads and writes, child lists, and the conversion of value texts. An attribute has two
// sides, the text kept in its descriptor and the typed target that the descriptor points to, and
// many tests compare both after a write. Children sit in the general list childs and also in a
// typed list of the parent's class, which must stay in step. Refusals are tested by running a call
// through internal_error_of and comparing the reported condition text exactly, so rewording a
// condition in the library breaks these tests.
struct REFUSAL
{
    const char* what;
    std::function<void()> call;
    std::string condition;
};

// Runs the cases in the order given and goes on after a mismatch. The calls often capture the
// test's objects by reference, so a state change made by one case is seen by the next.
void expect_refusals(const std::vector<REFUSAL>& cases)
{
    for (const REFUSAL& c : cases)
        EXPECT_EQ(internal_error_of(c.call), c.condition) << c.what;
}

// Builds an element with no default and no target, so that the checks on class type, value type
// and exist rule decide. The delete around the call in the refusal cases is reached only if the
// constructor accepts its arguments.
PGM_COMMON_XML_ELEMENT* bare_element(PGM_COMMON_XML_ENUM class_type, PGM_XML_TYPE type, PGM_XML_EXIST exist)
{
    return new PGM_COMMON_XML_ELEMENT(class_type, class_type, type, exist, "", "", nullptr);
}

// The caller owns the new partition until a parent takes it with add_child. Names make the order
// of a list readable in names_of.
TEST_XML_PARTITION* partition(const char* name)
{
    TEST_XML_PARTITION* p = new TEST_XML_PARTITION;
    p->write_attribute_string("name", name);
    return p;
}

// The partition names of a list, or of the typed list of a device.
template <class LIST>
std::string names_of(const LIST& list)
{
    std::string names;
    for (PGM_COMMON_XML_ELEMENT* element : list)
        names += (names.empty() ? "" : " ") +
                 (element->info.class_type == PGM_COMMON_XML_ENUM_PARTITION
                      ? static_cast<TEST_XML_PARTITION*>(element)->attribute.name
                      : PGM_COMMON_XML_ENUM_STRING[element->info.class_type]);
    return names;
}

// ---------------------------------------------------------------- construction

TEST(XmlElement, FreshElementHoldsImplicitAttributesAndDefaults)
{
    TEST_XML_SETTINGS settings;
    // Three implicit attributes come first and eleven of the class follow, so the first own one,
    // flag, has index 3.
    ASSERT_EQ(settings.attribute_info.size(), 14u);
    const char* implicit[] = {"__if_continue__", "__if_skip__", "__hidden__"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(settings.attribute_info[i].name, implicit[i]);
        EXPECT_EQ(settings.attribute_info[i].type, PGM_XML_TYPE_STRING);
        EXPECT_EQ(settings.attribute_info[i].exist, PGM_XML_EXIST_OPTIONAL);
        // Implicit attributes live in their text alone; there is no member to write to.
        EXPECT_EQ(settings.attribute_info[i].ptr, nullptr);
    }
    // Defaults go to the targets and not into the texts. An empty text therefore means that
    // nothing was written, even where the target already holds a value such as 17 for size.
    for (const PGM_COMMON_XML_ATTRIBUTE_INFO& attribute : settings.attribute_info)
        EXPECT_TRUE(attribute.string.empty()) << attribute.name;
    EXPECT_EQ(settings.get_attribute_index("flag"), 3u);
    EXPECT_FALSE(settings.attribute.flag);
    // 2 is the third state, neither on nor off; get_pgm_xml_boolean gives the same number for an
    // empty text.
    EXPECT_EQ(settings.attribute.three_state, 2);
    EXPECT_EQ(settings.attribute.offset, -4);
    EXPECT_EQ(settings.attribute.size, 17u);
    EXPECT_EQ(settings.attribute.label, "none");
    ASSERT_EQ(settings.attribute.key.size, 2u);
    EXPECT_EQ(settings.attribute.key.data[0], 0x02);
    EXPECT_EQ(settings.attribute.key.data[1], 0x01);
    EXPECT_EQ(settings.attribute.digest.data, nullptr);
    EXPECT_EQ(settings.attribute.mode, 0u);
    EXPECT_EQ(settings.get_sub_class_type(), PGM_COMMON_XML_ENUM_SETTINGS);
}

TEST(XmlElement, RefusesBrokenDescriptors)
{
    // Must outlive the cases below, which capture it by reference as the target of the
    // descriptors.
    std::string target;
    expect_refusals({
        {"class type 0", [] { delete bare_element(PGM_COMMON_XML_ENUM__INVALID__, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT); },
         "class_type != PGM_COMMON_XML_ENUM__INVALID__ && class_type <= PGM_COMMON_XML_ENUM__MAX__"},
        {"class type 406", [] { delete bare_element(PGM_COMMON_XML_ENUM(406), PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT); },
         "class_type != PGM_COMMON_XML_ENUM__INVALID__ && class_type <= PGM_COMMON_XML_ENUM__MAX__"},
        {"value type 11", [] { delete bare_element(PGM_COMMON_XML_ENUM_PFG, PGM_XML_TYPE_INVALID, PGM_XML_EXIST_MUST_NOT); },
         "type < PGM_XML_TYPE_INVALID"},
        {"rule 3", [] { delete bare_element(PGM_COMMON_XML_ENUM_PFG, PGM_XML_TYPE_NONE, PGM_XML_EXIST_INVALID); },
         "exist < PGM_XML_EXIST_INVALID"},
        {"empty name",
         [&] { PGM_COMMON_XML_ATTRIBUTE_INFO a("", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &target); },
         "name.size()"},
        {"descriptor type 11",
         [&] { PGM_COMMON_XML_ATTRIBUTE_INFO a("x", PGM_XML_TYPE_INVALID, PGM_XML_EXIST_MUST, "", "", &target); },
         "type < PGM_XML_TYPE_INVALID"},
        {"implicit name with a target",
         [&] { PGM_COMMON_XML_ATTRIBUTE_INFO a("__hidden__", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &target); },
         "ptr == NULL"},
        {"own name without a target",
         [] { PGM_COMMON_XML_ATTRIBUTE_INFO a("x", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", nullptr); },
         "ptr != NULL"},
        {"no-value element with a default",
         [] {
             // init_check is called directly here, because these two rules concern the state of
             // the info block before defaults are applied: an element without a value may have no
             // default, and the value text must still be empty.
             PGM_COMMON_XML_INFO info;
             info.class_type = PGM_COMMON_XML_ENUM_PFG;
             info.default_string = "x";
             std::vector<PGM_COMMON_XML_ATTRIBUTE_INFO> none;
             PGM_COMMON_XML::init_check(info, none);
         },
         "info.default_string.size() == 0"},
        {"value text set before the defaults",
         [] {
             PGM_COMMON_XML_INFO info;
             info.string = "x";
             std::vector<PGM_COMMON_XML_ATTRIBUTE_INFO> none;
             PGM_COMMON_XML::init_check(info, none);
         },
         "info.string.size() == 0"},
    });
}

// ---------------------------------------------------------------- attributes

TEST(XmlElement, TypedAttributeReadsCheckTheValueType)
{
    TEST_XML_SETTINGS settings;
    settings.write_attribute_string("flag", "ON");
    settings.write_attribute_string("three_state", "0");
    settings.write_attribute_string("offset", "-7");
    settings.write_attribute_string("mode", "WRINC");
    EXPECT_TRUE(settings.read_attribute_bool("flag"));
    EXPECT_EQ(settings.read_attribute_xml_bool("three_state"), 0);
    // The signed -7 comes back as the unsigned number with the same bits, 4294967289; a caller
    // that wants the sign must cast back.
    EXPECT_EQ(settings.read_attribute_value("offset"), DWORD(-7));
    EXPECT_EQ(settings.read_attribute_value("size"), 17u);
    // This read turns a number into an enum and requires a DWORD attribute. An attribute of the
    // enum type, such as mode, is refused below.
    EXPECT_EQ(settings.read_attribute_enum("size"), PGM_COMMON_XML_ENUM(17));
    EXPECT_EQ(settings.read_attribute_string("flag"), "ON");
    EXPECT_FALSE(settings.is_attribute_empty("flag"));
    // Looks at the text, not at the target: label still counts as empty although its target holds
    // the default "none".
    EXPECT_TRUE(settings.is_attribute_empty("label"));
    expect_refusals({
        {"bool of a dword", [&] { settings.read_attribute_bool("size"); }, "(*i).type == PGM_XML_TYPE_BOOL"},
        {"three-state of a bool", [&] { settings.read_attribute_xml_bool("flag"); },
         "(*i).type == PGM_XML_TYPE_PGM_XML_BOOL"},
        {"value of a string", [&] { settings.read_attribute_value("label"); }, "(*i).type == PGM_XML_TYPE_DWORD"},
        {"enum of an enum", [&] { settings.read_attribute_enum("mode"); }, "(*i).type == PGM_XML_TYPE_DWORD"},
        {"enum of an integer", [&] { settings.read_attribute_enum("offset"); }, "(*i).type == PGM_XML_TYPE_DWORD"},
        {"unknown name", [&] { settings.read_attribute_string("Flag"); }, "i != attribute_info.end()"},
        {"index of an unknown name", [&] { settings.get_attribute_index("nope"); }, "i != attribute_info.end()"},
    });
}

TEST(XmlElement, WritesSetTextAndTarget)
{
    TEST_XML_SETTINGS settings;
    settings.write_attribute_enum("mode", PGM_COMMON_XML_ENUM_WR);
    EXPECT_EQ(settings.read_attribute_string("mode"), "WR");
    EXPECT_EQ(settings.attribute.mode, DWORD(PGM_COMMON_XML_ENUM_WR));
    // Writing the invalid enum changes nothing: text and target keep WR from the write before, so
    // an attribute cannot be cleared this way.
    settings.write_attribute_enum("mode", PGM_COMMON_XML_ENUM__INVALID__);
    EXPECT_EQ(settings.read_attribute_string("mode"), "WR");
    EXPECT_EQ(settings.attribute.mode, DWORD(PGM_COMMON_XML_ENUM_WR));

    // Numbers from 2^31 up stay positive; a signed target keeps its sign.
    settings.write_attribute_value("size", 4294967295u);
    EXPECT_EQ(settings.read_attribute_string("size"), "4294967295");
    EXPECT_EQ(settings.attribute.size, 4294967295u);
    settings.write_attribute_value("size", 2147483648u);
    EXPECT_EQ(settings.read_attribute_string("size"), "2147483648");
    // The value travels as 4294967291 and becomes -5 again because the descriptor's type is
    // signed; size, a DWORD, would show the large number.
    settings.write_attribute_value("offset", DWORD(-5));
    EXPECT_EQ(settings.read_attribute_string("offset"), "-5");
    EXPECT_EQ(settings.attribute.offset, -5);

    // Attribute writes are forced: an empty text still reaches the target.
    settings.write_attribute_string("size", "");
    EXPECT_EQ(settings.attribute.size, 0u);
    settings.write_attribute_string("__hidden__", "yes");
    EXPECT_EQ(settings.read_attribute_string("__hidden__"), "yes");

    TEST_XML_MAIN_SECTION section(PGM_COMMON_XML_ENUM_IO_MAIN_SECTION);
    section.write_value(3000000000u);
    EXPECT_EQ(section.info.string, "3000000000");
    EXPECT_EQ(section.value, 3000000000u);
    // Unlike an attribute write, an element write is not forced: the empty text is stored, but the
    // target keeps 3000000000. Text and value can therefore disagree after this call.
    section.write_string("");
    EXPECT_EQ(section.info.string, "");
    EXPECT_EQ(section.value, 3000000000u);
    // The text is an expression. The shift binds tighter than the or: 1<<2 is 4, and 16|4 is 20,
    // which is 0x14. Working from left to right would give 17<<2, or 68.
    section.write_string("0x10|1<<2");
    EXPECT_EQ(section.value, 0x14u);

    expect_refusals({
        {"element without value", [&] { settings.write_string("x"); },
         "info.ptr != NULL && info.exist != PGM_XML_EXIST_MUST_NOT"},
        {"enum of an element without value", [&] { settings.write_enum(PGM_COMMON_XML_ENUM_RD); },
         "info.ptr != NULL && info.exist != PGM_XML_EXIST_MUST_NOT"},
        {"forced empty bool", [&] { settings.write_attribute_string("flag", ""); },
         "string == \"OFF\" || string == \"0\" || string == \"false\""},
    });
    // A refused text is not kept: a later save writes the last good one.
    EXPECT_EQ(settings.read_attribute_string("flag"), "");
    // A good text is stored first, so that the check after the refusal can tell "kept the old
    // text" from "was empty anyway".
    settings.write_attribute_string("flag", "ON");
    expect_refusals({{"bad bool", [&] { settings.write_attribute_string("flag", "maybe"); },
                      "string == \"OFF\" || string == \"0\" || string == \"false\""}});
    EXPECT_EQ(settings.read_attribute_string("flag"), "ON");
}

// ---------------------------------------------------------------- children

TEST(XmlElement, TypedListsFollowTheChildList)
{
    // Children are made with new because the parent deletes what it still holds when it is
    // destroyed. The MBR between a and b makes positions in childs differ from those in partition,
    // so an index from one list cannot be used in the other.
    TEST_XML_FLASH_DEVICE device;
    TEST_XML_PARTITION* a = partition("a");
    TEST_XML_PARTITION* b = partition("b");
    TEST_XML_MBR* mbr = new TEST_XML_MBR;
    TEST_XML_PARTITION* c = partition("c");
    device.add_child(a);
    device.add_child(mbr);
    device.add_child(b);
    device.add_child(c);
    EXPECT_EQ(names_of(device.childs), "a MBR b c");
    EXPECT_EQ(names_of(device.partition), "a b c");
    EXPECT_EQ(a->get_parent(nullptr), &device);

    // The second argument names the child to insert before. Front goes to the start of both lists;
    // middle goes before b, directly behind the MBR in childs but directly behind a in the typed
    // list.
    TEST_XML_PARTITION* front = partition("front");
    device.add_child(front, a);
    EXPECT_EQ(names_of(device.childs), "front a MBR b c");
    EXPECT_EQ(names_of(device.partition), "front a b c");
    TEST_XML_PARTITION* middle = partition("middle");
    device.add_child(middle, b);
    EXPECT_EQ(names_of(device.partition), "front a middle b c");

    // The three removals take a partition from the middle, the front and the back in turn. With
    // true the child is deleted too, so b, front and c must not be used afterwards.
    device.remove_child(b, true);
    EXPECT_EQ(names_of(device.partition), "front a middle c");
    device.remove_child(front, true);
    device.remove_child(c, true);
    EXPECT_EQ(names_of(device.childs), "a MBR middle");
    EXPECT_EQ(names_of(device.partition), "a middle");
    EXPECT_EQ(device.mbr.size(), 1u);

    // Lives on the stack and is never added to a parent, which would otherwise delete it.
    TEST_XML_PARTITION stranger;
    // The insert before a stranger fails before the device takes the partition, so the unique_ptr
    // remains its owner and frees it.
    std::unique_ptr<TEST_XML_PARTITION> refused(partition("x"));
    expect_refusals({
        {"remove a stranger", [&] { device.remove_child(&stranger, false); }, "front || back || found"},
        {"insert before a stranger", [&] { device.add_child(refused.get(), &stranger); }, "found"},
        {"add nothing", [&] { device.add_child(nullptr); }, "e != NULL"},
        {"remove nothing", [&] { device.remove_child(nullptr, false); }, "e != NULL"},
        {"parent of a root", [&] { device.get_parent(nullptr); }, "parent != NULL"},
        {"no parent", [&] { stranger.set_parent(nullptr); }, "p != NULL"},
    });

    TEST_XML_MBR lone;
    TEST_XML_PARTITION* only = partition("only");
    lone.add_child(only);
    // With false the child is detached but stays alive, and the caller has to delete it. Its
    // parent pointer is not cleared by the removal, so a non-null parent does not prove that the
    // element is still in a list.
    lone.remove_child(only, false);
    EXPECT_TRUE(lone.partition.empty());
    EXPECT_EQ(only->parent, &lone);
    delete only;
    // An empty child list is refused by a check of its own, before the search that reports "front
    // || back || found".
    EXPECT_EQ(internal_error_of([&] { lone.remove_child(&stranger, false); }), "childs.size()");
}

TEST(XmlElement, UnsupportedChildIsRefusedByTheClass)
{
    TEST_XML_RAW_FILES files;
    // The object is a partition in C++ but carries the class type MBR. The refusal goes by that
    // class type, and the message names it.
    EXPECT_EQ(internal_error_of([&] { files.add_child(new TEST_XML_PARTITION(PGM_COMMON_XML_ENUM_MBR)); }),
              "Element \"RAW_FILES\" does not support child element \"MBR\"");
    // The base had taken the child already: it goes with the parent.
    EXPECT_EQ(files.childs.size(), 1u);

    // The test keeps ownership through the unique_ptr, hence the removal with false. After
    // clear_childs the typed list raw_file is empty, and its check is the one that refuses.
    std::unique_ptr<TEST_XML_RAW_FILE> raw(new TEST_XML_RAW_FILE);
    files.add_child(raw.get());
    files.clear_childs();
    EXPECT_EQ(internal_error_of([&] { files.remove_child(raw.get(), false); }), "raw_file.size()");
}

TEST(XmlElement, SetChildsKeepsEveryTypedListComplete)
{
    TEST_XML_FLASH_DEVICE device;
    device.add_child(partition("old"));
    PGM_COMMON_XML_ELEMENT_LIST list{partition("new1"), new TEST_XML_MBR, partition("new2")};
    // The new elements are appended behind the existing child, not put in its place, and are
    // sorted into the typed lists as well. The caller's list is emptied because the device now
    // owns them.
    device.set_childs(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(names_of(device.childs), "old new1 MBR new2");
    EXPECT_EQ(names_of(device.partition), "old new1 new2");
    EXPECT_EQ(device.mbr.size(), 1u);
}

TEST(XmlElement, ChildLookupsByClassAndBySubClass)
{
    TEST_XML_BITSTREAMS bitstreams;
    bitstreams.add_child(new TEST_XML_MAIN_SECTION(PGM_COMMON_XML_ENUM_FPGA_MAIN_SECTION));
    bitstreams.add_child(new TEST_XML_MAIN_SECTION(PGM_COMMON_XML_ENUM_IO_MAIN_SECTION));
    bitstreams.add_child(new TEST_XML_MAIN_SECTION(PGM_COMMON_XML_ENUM_FPGA_MAIN_SECTION));
    // The invalid type acts as a wildcard for get_child_count and get_element, while get_childs
    // refuses it below. The flag chooses what is compared: false the class, true the sub class.
    // All three sections share the class MAIN_SECTION, but none has it as sub class, so the counts
    // are 3 and 0.
    EXPECT_EQ(bitstreams.get_child_count(PGM_COMMON_XML_ENUM__INVALID__, false), 3u);
    EXPECT_EQ(bitstreams.get_child_count(PGM_COMMON_XML_ENUM_MAIN_SECTION, false), 3u);
    EXPECT_EQ(bitstreams.get_child_count(PGM_COMMON_XML_ENUM_MAIN_SECTION, true), 0u);
    EXPECT_EQ(bitstreams.get_child_count(PGM_COMMON_XML_ENUM_IO_MAIN_SECTION, true), 1u);
    // The index counts matches, not children: the second FPGA section is index 1 here but stands
    // at position 2 in childs.
    EXPECT_EQ(bitstreams.get_element(PGM_COMMON_XML_ENUM_FPGA_MAIN_SECTION, 1, true), bitstreams.childs[2]);
    EXPECT_EQ(bitstreams.get_element(PGM_COMMON_XML_ENUM__INVALID__, 1, false), bitstreams.childs[1]);
    EXPECT_EQ(bitstreams.main_section.size(), 3u);
    expect_refusals({
        {"lookup of 0", [&] { bitstreams.get_childs(PGM_COMMON_XML_ENUM__INVALID__, false); },
         "e != PGM_COMMON_XML_ENUM__INVALID__"},
        {"index past all", [&] { bitstreams.get_element(PGM_COMMON_XML_ENUM__INVALID__, 3, false); },
         "index < DWORD(childs.size())"},
        {"index past some", [&] { bitstreams.get_element(PGM_COMMON_XML_ENUM_IO_MAIN_SECTION, 1, true); },
         "index < DWORD(subchilds.size())"},
    });
}

TEST(XmlElement, ChildCountRanges)
{
    // A child count is accepted if one of its ranges fits. One number means exactly that count;
    // DWORD(-1) alone, printed as "infinity", means at least one; two numbers give lower and upper
    // bound and must rise, so a single count is written {3} and not {3, 3}. "None or more" takes
    // two ranges, {0} and {DWORD(-1)}. An empty set accepts nothing, not even 0.
    struct CASE
    {
        PGM_COMMON_XML_RANGES ranges;
        unsigned children;
        const char* error;  // null: accepted
    };
    const CASE cases[] = {
        {{{0}, {1}}, 1, nullptr},
        {{{0}, {1}}, 2, "Element FLASH_DEVICE has invalid PARTITION child count, expected invalid range is \"0, 1\" "
                        "but found 2"},
        {{{DWORD(-1)}}, 0, "Element FLASH_DEVICE has invalid PARTITION child count, expected invalid range is "
                           "\"infinity\" but found 0"},
        {{{DWORD(-1)}}, 3, nullptr},
        {{{0}, {DWORD(-1)}}, 0, nullptr},
        {{{2, 5}, {8}}, 6, "Element FLASH_DEVICE has invalid PARTITION child count, expected invalid range is "
                           "\"2 - 5, 8\" but found 6"},
        {{{2, 5}, {8}}, 8, nullptr},
        {{}, 0, "Element FLASH_DEVICE has invalid PARTITION child count, expected invalid range is \"\" but found 0"},
        {{{1, 2, 3}}, 0, "range.size() == 1 || range.size() == 2"},
        {{{0, DWORD(-1)}}, 0, "range.at(0) != -1 && range.at(1) != -1"},
        {{{3, 3}}, 0, "range.at(0) < range.at(1)"},
        // The first fitting range ends the check: a broken one after it is never read.
        {{{0}, {3, 3}}, 0, nullptr},
    };
    for (const CASE& c : cases)
    {
        TEST_XML_FLASH_DEVICE device;
        for (unsigned i = 0; i < c.children; ++i)
            device.add_child(partition("p"));
        // A child of another class, which must not be counted: with one partition the check still
        // sees 1, not 2.
        device.add_child(new TEST_XML_MBR);
        EXPECT_EQ(internal_error_of([&] { device.check_count(PGM_COMMON_XML_ENUM_PARTITION, c.ranges); }),
                  c.error ? c.error : NO_INTERNAL_ERROR)
            << c.children;
    }
}

TEST(XmlElement, UngroupLeavesEveryElementDetachedAndAlive)
{
    std::unique_ptr<TEST_XML_FLASH_DEVICES> devices(new TEST_XML_FLASH_DEVICES);
    TEST_XML_FLASH_DEVICE* device = new TEST_XML_FLASH_DEVICE;
    TEST_XML_MBR* mbr = new TEST_XML_MBR;
    TEST_XML_PARTITION* inner = partition("inner");
    devices->add_child(device);
    device->add_child(mbr);
    mbr->add_child(inner);
    // The release goes through all levels. If it stopped at the first, deleting the device would
    // also delete the MBR and the partition, and the explicit deletes below would free them twice.
    devices->ungroup_all_child();
    EXPECT_TRUE(devices->childs.empty() && devices->flash_device.empty());
    EXPECT_TRUE(device->childs.empty() && device->mbr.empty());
    EXPECT_TRUE(mbr->childs.empty() && mbr->partition.empty());
    EXPECT_EQ(inner->attribute.name, "inner");
    delete inner;
    delete mbr;
    delete device;
}

TEST(XmlElement, DeletingARootFreesHexadecimalData)
{
    // The sanitizer build finds an array left behind.
    std::unique_ptr<TEST_XML_PFG> root(new TEST_XML_PFG);
    // The element owns the byte arrays behind digest and key. Writing key replaces the array of
    // its default, an empty digest drops its array and leaves null, and the last write leaves data
    // in both, so deleting the root has something to free.
    TEST_XML_SETTINGS* settings = new TEST_XML_SETTINGS;
    settings->write_attribute_string("digest", "A1B2C3");
    settings->write_attribute_string("key", "0F0E0D0C");
    root->add_child(settings);
    ASSERT_EQ(settings->attribute.digest.size, 3u);
    // digest keeps the order of its text, A1 first. The test on HexadecimalData shows the two
    // orders side by side.
    EXPECT_EQ(settings->attribute.digest.data[0], 0xA1);
    settings->write_attribute_string("digest", "");
    EXPECT_EQ(settings->attribute.digest.data, nullptr);
    settings->write_attribute_string("digest", "FFEE");
}

// ---------------------------------------------------------------- value texts

TEST(XmlValues, NamesOfAnAllowedList)
{
    EXPECT_EQ(PGM_COMMON_XML_HELPER::convert_string_to_enum("WR", "RD|WR", '|'), PGM_COMMON_XML_ENUM_WR);
    // The allowed list is read from the left and reading ends at the match: RD is found before the
    // empty name, while WR, behind it, runs into the refusal "temp.size()" below.
    EXPECT_EQ(PGM_COMMON_XML_HELPER::convert_string_to_enum("RD", "RD||WR", '|'), PGM_COMMON_XML_ENUM_RD);
    EXPECT_EQ(PGM_COMMON_XML_HELPER::convert_string_to_enum("PFG"), PGM_COMMON_XML_ENUM_PFG);
    // A name must pass two tests, membership in the list and a place in the name table. "rd" is in
    // its list but fails on the table, since case counts. A list with a separator given must
    // contain at least one separator.
    expect_refusals({
        {"one name", [] { PGM_COMMON_XML_HELPER::convert_string_to_enum("RD", "RD", '|'); }, "seperator_count"},
        {"not in the list", [] { PGM_COMMON_XML_HELPER::convert_string_to_enum("WRINC", "RD|WR", '|'); },
         "Supported string are \"RD|WR\", but the input is \"WRINC\""},
        {"empty name before it", [] { PGM_COMMON_XML_HELPER::convert_string_to_enum("WR", "RD||WR", '|'); },
         "temp.size()"},
        {"separator in front", [] { PGM_COMMON_XML_HELPER::convert_string_to_enum("RD", "|RD", '|'); },
         "enum_string.size() && enum_string.at(0) != seperator && enum_string.at(enum_string.size()-1) != seperator"},
        {"not a table name", [] { PGM_COMMON_XML_HELPER::convert_string_to_enum("pfg"); }, "found"},
        {"allowed but not a table name", [] { PGM_COMMON_XML_HELPER::convert_string_to_enum("rd", "rd|WR", '|'); },
         "found"},
    });
    // The flag decides what an unknown name does: false returns the invalid enum, true raises an
    // error. With true the outcome itself is checked, so the text "_INVALID__" is refused too.
    EXPECT_EQ(PGM_COMMON_XML_UTIL::convert_string_to_enum("pfg", false), PGM_COMMON_XML_ENUM__INVALID__);
    EXPECT_EQ(PGM_COMMON_XML_UTIL::convert_string_to_enum("PFG", true), PGM_COMMON_XML_ENUM(404));
    EXPECT_EQ(internal_error_of([] { PGM_COMMON_XML_UTIL::convert_string_to_enum("_INVALID__", true); }),
              "xml_enum != PGM_COMMON_XML_ENUM__INVALID__");
    EXPECT_EQ(PGM_COMMON_XML_UTIL::convert_dword_to_string(4294967295u), "4294967295");
}

TEST(XmlValues, BooleansAndIdentifiers)
{
    // Any text that is not one of the true words falls through to the false words, so each refusal
    // reports this same condition.
    const std::string bad_bool = "string == \"OFF\" || string == \"0\" || string == \"false\"";
    struct CASE
    {
        const char* text;
        int boolean;  // -1: refused
        int three_state;
    };
    const CASE cases[] = {{"ON", 1, 1},  {"1", 1, 1},  {"true", 1, 1},     {"OFF", 0, 0},  {"0", 0, 0},
                          {"false", 0, 0}, {"", -1, 2}, {"tristate", -1, 2}, {"True", -1, -1}, {"yes", -1, -1}};
    for (const CASE& c : cases)
    {
        bool b = false;
        // Starts at 9, which is no valid result, so a conversion that left it untouched would be
        // noticed. The values are compared only where the call is expected to succeed.
        BYTE t = 9;
        EXPECT_EQ(internal_error_of([&] { b = PGM_COMMON_XML_HELPER::get_boolean(c.text); }),
                  c.boolean < 0 ? bad_bool : NO_INTERNAL_ERROR)
            << c.text;
        EXPECT_EQ(internal_error_of([&] { t = PGM_COMMON_XML_HELPER::get_pgm_xml_boolean(c.text); }),
                  c.three_state < 0 ? bad_bool : NO_INTERNAL_ERROR)
            << c.text;
        if (c.boolean >= 0)
        {
            EXPECT_EQ(b, c.boolean == 1) << c.text;
        }
        if (c.three_state >= 0)
        {
            EXPECT_EQ(t, c.three_state) << c.text;
        }
    }
    // The empty text is accepted, although the rules on the first and last character could not be
    // applied to it.
    for (const char* good : {"", "a_1", "A"})
        EXPECT_EQ(PGM_COMMON_XML_HELPER::check_cpp_string(good), good);
    expect_refusals({
        {"_a", [] { PGM_COMMON_XML_HELPER::check_cpp_string("_a"); },
         "string.at(0) != '_' && !(string.at(0) >= '0' && string.at(0) <= '9')"},
        {"1a", [] { PGM_COMMON_XML_HELPER::check_cpp_string("1a"); },
         "string.at(0) != '_' && !(string.at(0) >= '0' && string.at(0) <= '9')"},
        {"a_", [] { PGM_COMMON_XML_HELPER::check_cpp_string("a_"); }, "string.at(string.size() - 1) != '_'"},
        {"a-b", [] { PGM_COMMON_XML_HELPER::check_cpp_string("a-b"); },
         "((*i) >= 'a' && (*i) <= 'z') || ((*i) >= 'A' && (*i) <= 'Z') || ((*i) >= '0' && (*i) <= '9') || "
         "((*i) == '_')"},
    });
    // The first argument is a three-state value, the second the fallback. Only 2 uses the
    // fallback; 0 is false, and another number such as 7 counts as true.
    EXPECT_TRUE(PGM_COMMON_XML::get_final_booloean(2, true));
    EXPECT_FALSE(PGM_COMMON_XML::get_final_booloean(2, false));
    EXPECT_FALSE(PGM_COMMON_XML::get_final_booloean(0, true));
    EXPECT_TRUE(PGM_COMMON_XML::get_final_booloean(1, false));
    EXPECT_TRUE(PGM_COMMON_XML::get_final_booloean(7, false));
}

TEST(XmlValues, HexadecimalData)
{
    PGM_COMMON_XML_HEX_DATA data;
    // This form stores the last pair of digits first, so "1234" becomes 34 12. get_stdhex_data
    // keeps the order of the text, 12 34. Picking the wrong one reverses the bytes without an
    // error.
    PGM_COMMON_XML_HELPER::get_hex_data(data, "1234");
    ASSERT_EQ(data.size, 2u);
    EXPECT_EQ(data.data[0], 0x34);
    EXPECT_EQ(data.data[1], 0x12);
    PGM_COMMON_XML_HELPER::get_stdhex_data(data, "1234");
    ASSERT_EQ(data.size, 2u);
    EXPECT_EQ(data.data[0], 0x12);
    EXPECT_EQ(data.data[1], 0x34);
    PGM_COMMON_XML_HELPER::get_hex_data(data, "");
    EXPECT_EQ(data.size, 0u);
    EXPECT_EQ(data.data, nullptr);
    // The length is even, so it is the x that makes this text fail: a 0x prefix is not accepted.
    // Only the presence of the input in the message is checked, not the wording.
    EXPECT_NE(internal_error_of([&] { PGM_COMMON_XML_HELPER::get_hex_data(data, "0x1F"); }).find("0x1F"),
              std::string::npos);
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_XML_HELPER::get_stdhex_data(data, "123"); }),
              "(hex_string.size() % 2) == 0");
    // The structure does not free its array by itself; whoever holds it has to. Deleting null is
    // allowed.
    delete[] data.data;
}

TEST(XmlValues, AssignmentByTypeAndForce)
{
    DWORD value = 5;
    // The last argument is the force flag. An empty text leaves the target alone without it, so 5
    // stays, and sets 0 with it.
    PGM_COMMON_XML::assign_xml_value(&value, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "", "", false);
    EXPECT_EQ(value, 5u);
    PGM_COMMON_XML::assign_xml_value(&value, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "", "", true);
    EXPECT_EQ(value, 0u);
    PGM_COMMON_XML::assign_xml_value(&value, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "-1", "", false);
    EXPECT_EQ(value, 0xFFFFFFFFu);
    // When forced, "_INVALID__" is accepted although the list RD|WR lacks it, and gives 0. Without
    // force the same text is refused, as a case below shows.
    PGM_COMMON_XML::assign_xml_value(&value, PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__", "RD|WR", true);
    EXPECT_EQ(value, 0u);
    // Set to a number other than 0 again, so that the next check can see that TEXT_ONLY writes
    // nothing.
    value = 5;
    PGM_COMMON_XML::assign_xml_value(&value, PGM_XML_TYPE_TEXT_ONLY, PGM_XML_EXIST_OPTIONAL, "x", "", true);
    EXPECT_EQ(value, 5u);
    // A string may come without a target, as the implicit attributes do; for a DWORD the missing
    // target is refused below.
    PGM_COMMON_XML::assign_xml_value(nullptr, PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "x", "", true);
    int integer = 0;
    // The sign may stand before a hexadecimal number: minus 0x10 is -16.
    PGM_COMMON_XML::assign_xml_value(&integer, PGM_XML_TYPE_INTEGER, PGM_XML_EXIST_OPTIONAL, "-0x10", "", false);
    EXPECT_EQ(integer, -16);
    expect_refusals({
        {"type 0", [&] { PGM_COMMON_XML::assign_xml_value(&value, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST, "1", "", true); },
         "type != PGM_XML_TYPE_NONE && type < PGM_XML_TYPE_INVALID"},
        {"type 11",
         [&] { PGM_COMMON_XML::assign_xml_value(&value, PGM_XML_TYPE_INVALID, PGM_XML_EXIST_MUST, "1", "", true); },
         "type != PGM_XML_TYPE_NONE && type < PGM_XML_TYPE_INVALID"},
        {"_INVALID__ not forced",
         [&] { PGM_COMMON_XML::assign_xml_value(&value, PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "_INVALID__", "RD|WR", false); },
         "Supported string are \"RD|WR\", but the input is \"_INVALID__\""},
        {"dword without target",
         [] { PGM_COMMON_XML::assign_xml_value(nullptr, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "1", "", true); },
         "ptr != NULL"},
    });
}

}  // namespace
