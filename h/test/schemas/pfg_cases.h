// Broken generator projects and the internal error that refuses each; the
// peer test hands the same documents to xmllint with the project schema.
#pragma once

#include "schemas_test_files.h"

#include <vector>

// Builds small generator projects as text and pairs each broken one with the error it must raise.
// The innermost helper adds the root with its required version, and two more wrap children in a
// single output file or flash device that is otherwise valid. The case table uses these wrappers
// so that a document differs from an acceptable one mainly in the part under test. Bodies are
// pasted in unchanged, so they bring their own indentation and line ends.
inline std::string pfg_with(const std::string& body)
{
    return "<pfg version=\"1\">\n" + body + "</pfg>\n";
}

// A project whose one output file holds the given children.
inline std::string pfg_with_output(const std::string& children)
{
    // Name, directory and type are filled in with accepted values, so an error comes from the
    // children. These stand at 12 spaces.
    return pfg_with("    <output_files>\n        <output_file name=\"o\" directory=\"d\" type=\"POF\">\n" + children +
                    "        </output_file>\n    </output_files>\n");
}

// A project whose one flash device holds the given children.
inline std::string pfg_with_flash_device(const std::string& children)
{
    // The flash_devices section needs at least one flash_device, and this wrapper supplies exactly
    // one, with its type and id set.
    return pfg_with("    <flash_devices>\n        <flash_device type=\"QSPI\" id=\"f\">\n" + children +
                    "        </flash_device>\n    </flash_devices>\n");
}

// The table runs from wrong counts through misplaced elements to bad attributes and text. An entry
// is a label, a document and the full message, so a change in the wording of a message has to be
// made here too.
inline std::vector<SCHEMA_BROKEN_CASE> pfg_broken_cases()
{
    // One record as a full line, to be repeated. Five copies exceed the limit of four under a
    // flash device and share the id "m", yet the expected error is the count. A single copy
    // directly under flash_devices is refused for its place.
    const std::string mbr = "            <mbr e_addr=\"1\" type=\"t\" id=\"m\" s_addr=\"0\"/>\n";
    // Left open on purpose: a case that uses it must add its own content and then close both
    // bitstream and bitstreams. The valid path already meets the minimum of one, so a faulty path
    // added after it is the second and the count is not in question.
    const std::string bitstream = "    <bitstreams>\n        <bitstream id=\"b\">\n            <path>b.sof</path>\n";
    // The allowed counts read as a list: "0, 1" marks an optional single element, and "infinity"
    // with 0 found marks one that must occur at least once, such as a path in a bitstream. Where a
    // document breaks two rules, the misplaced element is reported: the record directly under
    // flash_devices leaves that section without a flash_device, but the message names the mbr. For
    // a value outside an enumeration the message lists the accepted names in order, and "map"
    // fails because the names are compared with their case.
    return {
        {"two settings", pfg_with("    <settings mode=\"PS\"/>\n    <settings mode=\"FPP\"/>\n"),
         schema_count_error("PFG", "SETTINGS", "0, 1", 2)},
        {"assignments without assignment", pfg_with("    <assignments/>\n"),
         schema_count_error("ASSIGNMENTS", "ASSIGNMENT", "infinity", 0)},
        {"bitstream without path", pfg_with("    <bitstreams>\n        <bitstream id=\"b\"/>\n    </bitstreams>\n"),
         schema_count_error("BITSTREAM", "PATH", "infinity", 0)},
        {"flash devices with only a loader",
         pfg_with("    <flash_devices>\n        <flash_loader>l</flash_loader>\n    </flash_devices>\n"),
         schema_count_error("FLASH_DEVICES", "FLASH_DEVICE", "infinity", 0)},
        {"five master boot records", pfg_with_flash_device(mbr + mbr + mbr + mbr + mbr),
         schema_count_error("FLASH_DEVICE", "MBR", "0, 1, 2, 3, 4", 5)},
        {"two file option sets", pfg_with_output("            <file_options/>\n            <file_options/>\n"),
         schema_count_error("OUTPUT_FILE", "FILE_OPTIONS", "0, 1", 2)},
        {"two bitstream references", pfg_with_output("            <bitstream_id>b</bitstream_id>\n"
                                                     "            <bitstream_id>c</bitstream_id>\n"),
         schema_count_error("OUTPUT_FILE", "BITSTREAM_ID", "0, 1", 2)},
        {"output files without output file", pfg_with("    <output_files/>\n"),
         schema_count_error("OUTPUT_FILES", "OUTPUT_FILE", "infinity", 0)},
        {"assignment under the root", pfg_with("    <assignment partition_id=\"p\"/>\n"),
         "Parent element \"pfg\" does not support \"assignment\" element"},
        {"bitstream reference under a bitstream", pfg_with(bitstream + "            <bitstream_id>b</bitstream_id>\n"
                                                                     "        </bitstream>\n    </bitstreams>\n"),
         "Parent element \"bitstream\" does not support \"bitstream_id\" element"},
        {"raw file reference under an output file", pfg_with_output("            <raw_file_id>r</raw_file_id>\n"),
         "Parent element \"output_file\" does not support \"raw_file_id\" element"},
        {"master boot record under flash devices",
         pfg_with("    <flash_devices>\n" + mbr + "    </flash_devices>\n"),
         "Parent element \"flash_devices\" does not support \"mbr\" element"},
        {"partition under an output file", pfg_with_output("            <partition s_addr=\"0\" e_addr=\"0\" id=\"p\"/>\n"),
         "Parent element \"output_file\" does not support \"partition\" element"},
        {"file options under a flash device", pfg_with_flash_device("            <file_options/>\n"),
         "Parent element \"flash_device\" does not support \"file_options\" element"},
        {"flash device reference under a secondary file",
         pfg_with_output("            <secondary_file type=\"MAP\" name=\"m\">\n"
                         "                <flash_device_id>f</flash_device_id>\n            </secondary_file>\n"),
         "Parent element \"secondary_file\" does not support \"flash_device_id\" element"},
        {"path under the root", pfg_with("    <path>b.sof</path>\n"),
         "Parent element \"pfg\" does not support \"path\" element"},
        {"version missing", "<pfg>\n    <settings mode=\"PS\"/>\n</pfg>\n",
         "Element PFG attribute version must exist but not"},
        {"mode outside its names", pfg_with("    <settings mode=\"AS\"/>\n"),
         "Supported string are \"PS|FPP|ASX1|ASX4|AVSTX8|AVSTX16|AVSTX32|INTERNAL\", but the input is \"AS\""},
        {"settings without mode", pfg_with("    <settings custom_db_dir=\"d\"/>\n"),
         "Element SETTINGS attribute mode must exist but not"},
        {"raw file without type",
         pfg_with("    <raw_files>\n        <raw_file id=\"r\">r.rbf</raw_file>\n    </raw_files>\n"),
         "Element RAW_FILE attribute type must exist but not"},
        {"raw file without id",
         pfg_with("    <raw_files>\n        <raw_file type=\"RBF\">r.rbf</raw_file>\n    </raw_files>\n"),
         "Element RAW_FILE attribute id must exist but not"},
        {"path without text", pfg_with(bitstream + "            <path/>\n        </bitstream>\n    </bitstreams>\n"),
         "Element PATH must have value"},
        {"secure option outside its two names",
         pfg_with(bitstream + "            <path security_opt_secure=\"1\">c.sof</path>\n        </bitstream>\n"
                              "    </bitstreams>\n"),
         "Supported string are \"2|3\", but the input is \"1\""},
        {"attribute the element lacks", pfg_with_output("            <file_options colour=\"red\"/>\n"),
         "Attribute colour is not supported by element FILE_OPTIONS"},
        {"text in a partition", pfg_with_flash_device("            <partition s_addr=\"0\" e_addr=\"0\" id=\"p\">x</partition>\n"),
         "Element PARTITION must not have value"},
        {"file type in lower case", pfg_with_output("            <secondary_file type=\"map\" name=\"m\"/>\n"), "Supported string are \"RBF|HEX|TTF|JIC|POF|RPD|PRRBF|CVP_CORE_RBF|HPS_CORE_RBF|PERIPH_RBF|PERIPH_JIC|"
         "PERIPH_POF|PERIPH_RPD|MAP|SEC_RPD|JAM|JBC|SVF|EKP|QSPI_HELPER_RBF|HELPER_RBF|HELPER_RBF_CMD|SOF\", but the "
         "input is \"map\""},
    };
}
