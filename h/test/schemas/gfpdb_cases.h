// Broken flash programming databases and the internal error that refuses
// each; the peer test hands the same documents to xmllint with the
// database schema.
#pragma once

#include "schemas_test_files.h"

#include <vector>

// A programming flow whose phases are given in full; empty texts give empty phases.
inline std::string gfpdb_flow(const std::string& indent, const std::string& program = "",
                              const std::string& sfl_phases = "")
{
    // The indent argument is the depth of the programming_flow tag itself. The sdm and sfl tags
    // stand four spaces deeper and the phases eight, so an indent of 8 spaces puts the phases at
    // 16.
    const std::string phase = indent + "        ";
    // The program phase is left out of this run of four, because the sdm flow fills it with the
    // caller's text while the sfl flow adds an empty one. Each flow needs its own program beside
    // these four.
    const std::string all = phase + "<termination/>\n" + phase + "<initialization/>\n" + phase + "<erase/>\n" + phase +
                            "<verify_blankcheck_examine/>\n";
    // The program text reaches only the sdm flow. A non-empty sfl_phases replaces the whole
    // content of the sfl flow, the program phase included, so a caller must list each phase it
    // wants there; the case without an erase phase names the other four and omits that one.
    return indent + "<programming_flow>\n" + indent + "    <sdm>\n" + all + phase + "<program>" + program +
           "</program>\n" + indent + "    </sdm>\n" + indent + "    <sfl>\n" +
           (sfl_phases.empty() ? all + phase + "<program/>\n" : sfl_phases) + indent + "    </sfl>\n" + indent +
           "</programming_flow>\n";
}

// The leaves are pasted in unchanged and must bring their own indentation and line ends. The tags
// have a fixed depth of 8 spaces, which suits a flash element at 4.
inline std::string gfpdb_device_info(const std::string& leaves)
{
    return "        <device_info>\n" + leaves + "        </device_info>\n";
}

// Writes eight leaves once each, apart from the one named by skip, and then appends extra. Skip
// alone gives a missing leaf, extra alone a duplicate, and both together replace a leaf: skipping
// device_id and adding an empty device_id element keeps the count at eight, so only the empty text
// is left to refuse.
inline std::string gfpdb_leaves(const std::string& skip = "", const std::string& extra = "")
{
    // The values are the shortest that get through. The die count has to be a number, since a word
    // there brings a conversion error of its own, while leaves such as device_name take a single
    // letter.
    const char* tags[][2] = {{"total_device_die", "1"}, {"dummy_clock_cycle_x4", "6"}, {"prog_flow_template", "t"},
                             {"device_name", "d"},      {"dummy_clock_cycle", "8"},    {"device_id", "i"},
                             {"device_io_voltage", "v"}, {"device_density", "s"}};
    std::string out;
    // The comparison is between a std::string and a C string, so it goes by content and not by
    // pointer. An empty skip equals none of the tags, and then the full list is written.
    for (const auto& tag : tags)
        if (skip != tag[0])
            out += std::string("            <") + tag[0] + ">" + tag[1] + "</" + tag[0] + ">\n";
    // The extra leaves come after the listed ones, so a replaced leaf moves to the end; this does
    // no harm, as leaves may stand in any order.
    return out + extra;
}

// The version attribute is required on the root, so it is supplied here and a document built from
// this fails only for what its body holds. Cases about the root's own attributes spell out their
// whole document instead.
inline std::string gfpdb_with(const std::string& body)
{
    return "<qspi_flash version=\"1\">\n" + body + "</qspi_flash>\n";
}

// A database of one flash device whose sdm program phase holds program.
inline std::string gfpdb_with_program(const std::string& program)
{
    // Device information and both flows are complete, with one of each in the flash, so the
    // program text is the only part that can be refused.
    return gfpdb_with("    <flash>\n" + gfpdb_device_info(gfpdb_leaves()) + gfpdb_flow("        ", program) +
                      "    </flash>\n");
}

// Flash devices and user templates interleaved around the golden template,
// device information leaves and vendor templates out of their list order.
inline std::string gfpdb_any_order()
{
    // The flow comes ahead of the device information, the reverse of the flash in the broken
    // cases. Density, last in the leaf list, is skipped there and put in front by hand, so it
    // still occurs exactly once.
    const std::string flash = "    <flash>\n" + gfpdb_flow("        ") +
                              gfpdb_device_info("<device_density>s</device_density>" + gfpdb_leaves("device_density")) +
                              "    </flash>\n";
    // The name follows the flow here, while the broken cases put it first. The same text is used
    // twice in the document, so two templates share one name and the document must still load.
    const std::string user = "    <user_template>\n" + gfpdb_flow("        ") +
                             "        <template_name>same</template_name>\n    </user_template>\n";
    std::string golden = "    <golden_template>\n";
    // Each vendor occurs exactly once, with winbond moved from last to first.
    for (const char* vendor : {"winbond", "cypress", "macronix", "micron"})
        golden += std::string("        <") + vendor + ">\n" + gfpdb_flow("            ") + "        </" + vendor + ">\n";
    golden += "    </golden_template>\n";
    // The root's children are user, flash, golden, user, flash at positions 0 to 4. The order test
    // looks up the second user template as child 3, so a change here has to be carried over to it.
    return gfpdb_with(user + flash + golden + user + flash);
}

// Each entry holds a label, a whole document and the exact text of the expected error. Wrong
// counts come first, then elements under the wrong parent, then attributes and values. New cases
// should break one rule where they can, because one message is compared per document.
inline std::vector<SCHEMA_BROKEN_CASE> gfpdb_broken_cases()
{
    // Three of the four vendors, kept apart so that the same text serves as the broken template
    // without winbond and as the start of the complete one.
    const std::string vendors = "        <cypress>\n" + gfpdb_flow("            ") + "        </cypress>\n" +
                                "        <micron>\n" + gfpdb_flow("            ") + "        </micron>\n" +
                                "        <macronix>\n" + gfpdb_flow("            ") + "        </macronix>\n";
    // Complete by itself, so writing it twice breaks nothing but the limit of one golden template.
    const std::string golden = "    <golden_template>\n" + vendors + "        <winbond>\n" + gfpdb_flow("            ") +
                               "        </winbond>\n    </golden_template>\n";
    // Valid under the root. It therefore stands between the two golden templates without an error
    // of its own, and is refused under a golden template purely for its place.
    const std::string flash = "    <flash>\n" + gfpdb_device_info(gfpdb_leaves()) + gfpdb_flow("        ") + "    </flash>\n";
    // The count errors take the parent, the child, the allowed counts and the count found: a
    // device_name added to the full leaf list gives "1" allowed and 2 found. They use upper case
    // names, while the parent errors quote the tags as the document spells them, hence "Flash".
    // Some documents break a count rule as well, such as the flash holding just a device_name,
    // which also lacks its device_info; the misplaced element is what gets reported.
    return {
        {"second golden template", gfpdb_with(golden + flash + golden),
         schema_count_error("QSPI_FLASH", "GOLDEN_TEMPLATE", "0, 1", 2)},
        {"golden template without winbond", gfpdb_with("    <golden_template>\n" + vendors + "    </golden_template>\n"),
         schema_count_error("GOLDEN_TEMPLATE", "WINBOND", "1", 0)},
        {"flash without device information", gfpdb_with("    <flash>\n" + gfpdb_flow("        ") + "    </flash>\n"),
         schema_count_error("FLASH", "DEVICE_INFO", "1", 0)},
        {"flash with two flows",
         gfpdb_with("    <flash>\n" + gfpdb_device_info(gfpdb_leaves()) + gfpdb_flow("        ") + gfpdb_flow("        ") +
                    "    </flash>\n"),
         schema_count_error("FLASH", "PROGRAMMING_FLOW", "1", 2)},
        {"device name twice",
         gfpdb_with("    <flash>\n" + gfpdb_device_info(gfpdb_leaves("", "            <device_name>e</device_name>\n")) +
                    gfpdb_flow("        ") + "    </flash>\n"),
         schema_count_error("DEVICE_INFO", "DEVICE_NAME", "1", 2)},
        {"device density missing",
         gfpdb_with("    <flash>\n" + gfpdb_device_info(gfpdb_leaves("device_density")) + gfpdb_flow("        ") +
                    "    </flash>\n"),
         schema_count_error("DEVICE_INFO", "DEVICE_DENSITY", "1", 0)},
        {"user template without name", gfpdb_with("    <user_template>\n" + gfpdb_flow("        ") + "    </user_template>\n"),
         schema_count_error("USER_TEMPLATE", "TEMPLATE_NAME", "1", 0)},
        {"user template without flow",
         gfpdb_with("    <user_template>\n        <template_name>n</template_name>\n    </user_template>\n"),
         schema_count_error("USER_TEMPLATE", "PROGRAMMING_FLOW", "1", 0)},
        {"flow without serial flash loader flow",
         gfpdb_with("    <user_template>\n        <template_name>n</template_name>\n"
                    "        <programming_flow>\n            <sdm><termination/><initialization/><program/><erase/>"
                    "<verify_blankcheck_examine/></sdm>\n        </programming_flow>\n    </user_template>\n"),
         schema_count_error("PROGRAMMING_FLOW", "SFL", "1", 0)},
        {"loader flow without erase phase",
         gfpdb_with("    <user_template>\n        <template_name>n</template_name>\n" +
                    gfpdb_flow("        ", "", "<termination/><initialization/><program/><verify_blankcheck_examine/>\n") +
                    "    </user_template>\n"),
         schema_count_error("SFL", "ERASE", "1", 0)},
        {"two commands in an action",
         gfpdb_with_program("<action type=\"CUSTOM\"><command>1</command><command>2</command></action>"),
         schema_count_error("ACTION", "COMMAND", "0, 1", 2)},
        {"flash under the golden template", gfpdb_with("    <golden_template>\n" + flash + "    </golden_template>\n"),
         "Parent element \"golden_template\" does not support \"flash\" element"},
        {"flow directly under the root", gfpdb_with(gfpdb_flow("    ")),
         "Parent element \"qspi_flash\" does not support \"programming_flow\" element"},
        {"flow directly under the golden template",
         gfpdb_with("    <golden_template>\n" + gfpdb_flow("        ") + "    </golden_template>\n"),
         "Parent element \"golden_template\" does not support \"programming_flow\" element"},
        {"device name directly under a flash", gfpdb_with("    <flash>\n        <device_name>d</device_name>\n    </flash>\n"),
         "Parent element \"flash\" does not support \"device_name\" element"},
        {"flash in another case", gfpdb_with("    <Flash/>\n"),
         "Parent element \"qspi_flash\" does not support \"Flash\" element"},
        {"action directly under a flow",
         gfpdb_with("    <user_template>\n        <template_name>n</template_name>\n        <programming_flow>\n"
                    "            <sdm><action type=\"CUSTOM\"/></sdm>\n        </programming_flow>\n    </user_template>\n"),
         "Parent element \"sdm\" does not support \"action\" element"},
        {"version missing", "<qspi_flash/>\n", "Element QSPI_FLASH attribute version must exist but not"},
        {"attribute on the root", "<qspi_flash version=\"1\" vendor=\"x\"/>\n",
         "Attribute vendor is not supported by element QSPI_FLASH"},
        {"empty device identifier",
         gfpdb_with("    <flash>\n" + gfpdb_device_info(gfpdb_leaves("device_id", "            <device_id></device_id>\n")) +
                    gfpdb_flow("        ") + "    </flash>\n"),
         "Element DEVICE_ID must have value"},
        {"die count that is not a number",
         gfpdb_with("    <flash>\n" +
                    gfpdb_device_info(gfpdb_leaves("total_device_die", "            <total_device_die>two</total_device_die>\n")) +
                    gfpdb_flow("        ") + "    </flash>\n"),
         "Invalid string \"two\" to qword conversion"},
        {"text in a flash", gfpdb_with("    <flash>word</flash>\n"), "Element FLASH must not have value"},
        {"action without type", gfpdb_with_program("<action/>"), "Element ACTION attribute type must exist but not"},
        {"action type in lower case", gfpdb_with_program("<action type=\"erase\"/>"),
         "Supported string are \"WRITE_REG|READ_REG|WRITE_DATA|READ_DATA|ERASE|CUSTOM\", but the input is \"erase\""},
        {"delay without unit", gfpdb_with_program("<action type=\"CUSTOM\"><delay>5</delay></action>"),
         "Element DELAY attribute unit must exist but not"},
        {"empty command", gfpdb_with_program("<action type=\"CUSTOM\"><command></command></action>"),
         "Element COMMAND must have value"},
        {"text in an action", gfpdb_with_program("<action type=\"CUSTOM\">go</action>"),
         "Element ACTION must not have value"},
    };
}
