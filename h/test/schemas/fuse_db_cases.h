// Broken fuse databases and the internal error that refuses each; the peer
// test hands the same documents to xmllint with the fuse database schema.
#pragma once

#include "schemas_test_files.h"

#include <vector>

// Wraps the given text in a valid root and a valid bank, so that an error can only come from the
// fuse itself. The text is pasted in as it is, without escaping, which lets a case pass broken
// markup.
inline std::string fuse_db_with_fuse(const std::string& fuse)
{
    return "<fuse_db version=\"1\">\n    <fuses bank=\"0\">\n        " + fuse + "\n    </fuses>\n</fuse_db>\n";
}

// Each entry holds a name for the failure message, the whole document and the exact error text.
// The comparison is on the full text, so rewording a message in the library means changing it here
// as well.
inline std::vector<SCHEMA_BROKEN_CASE> fuse_db_broken_cases()
{
    // Deliberately left without its closing bracket. A case ends it with "/>", adds an attribute
    // first, or opens it with ">" to put text or a child inside.
    const std::string fuse = "<fuse type=\"HEX\" bit_size=\"1\" internal_name=\"f\" col=\"0\" row=\"0\"";
    // Some documents break two rules and so fix which check comes first. A bank inside a bank
    // leaves the outer one without a fuse, yet nesting is reported and not the count. The name of
    // the root is not checked by itself: "fuses_db" without banks gives the count error of
    // FUSE_DB, and only a child brings out the wrong name. Nesting errors quote the tag as
    // written, the others the upper-case element name. An empty internal_name counts as absent.
    // For "yes" the text is the last condition tried, the words for false.
    return {
        {"root without banks", "<fuse_db version=\"1\"/>\n",
         schema_count_error("FUSE_DB", "FUSES", "infinity", 0)},
        {"empty bank", "<fuse_db version=\"1\">\n    <fuses bank=\"0\"/>\n</fuse_db>\n",
         schema_count_error("FUSES", "FUSE", "infinity", 0)},
        {"empty second bank",
         "<fuse_db version=\"1\">\n    <fuses bank=\"0\">\n        " + fuse + "/>\n    </fuses>\n"
         "    <fuses bank=\"1\"/>\n</fuse_db>\n",
         schema_count_error("FUSES", "FUSE", "infinity", 0)},
        {"fuse directly under the root", "<fuse_db version=\"1\">\n    " + fuse + "/>\n</fuse_db>\n",
         "Parent element \"fuse_db\" does not support \"fuse\" element"},
        {"bank inside a bank", "<fuse_db version=\"1\">\n    <fuses bank=\"0\">\n        <fuses bank=\"1\"/>\n"
                               "    </fuses>\n</fuse_db>\n",
         "Parent element \"fuses\" does not support \"fuses\" element"},
        {"element inside a fuse", fuse_db_with_fuse(fuse + "><fuse/></fuse>"),
         "Parent element \"fuse\" does not support \"fuse\" element"},
        {"tag in another case", fuse_db_with_fuse("<Fuse type=\"HEX\" bit_size=\"1\" internal_name=\"f\" col=\"0\" row=\"0\"/>"),
         "Parent element \"fuses\" does not support \"Fuse\" element"},
        {"root of another name without banks", "<fuses_db version=\"1\"/>\n",
         schema_count_error("FUSE_DB", "FUSES", "infinity", 0)},
        {"root of another name with a bank", "<fuses_db version=\"1\">\n    <fuses bank=\"0\"/>\n</fuses_db>\n",
         "Parent element \"fuses_db\" does not support \"fuses\" element"},
        {"version missing", "<fuse_db>\n    <fuses bank=\"0\">\n        " + fuse + "/>\n    </fuses>\n</fuse_db>\n",
         "Element FUSE_DB attribute version must exist but not"},
        {"bank missing", "<fuse_db version=\"1\">\n    <fuses>\n        " + fuse + "/>\n    </fuses>\n</fuse_db>\n",
         "Element FUSES attribute bank must exist but not"},
        {"type missing", fuse_db_with_fuse("<fuse bit_size=\"1\" internal_name=\"f\" col=\"0\" row=\"0\"/>"),
         "Element FUSE attribute type must exist but not"},
        {"internal name empty", fuse_db_with_fuse("<fuse type=\"HEX\" bit_size=\"1\" internal_name=\"\" col=\"0\" row=\"0\"/>"),
         "Element FUSE attribute internal_name must exist but not"},
        {"row missing", fuse_db_with_fuse("<fuse type=\"HEX\" bit_size=\"1\" internal_name=\"f\" col=\"0\"/>"),
         "Element FUSE attribute row must exist but not"},
        {"unknown attribute", fuse_db_with_fuse(fuse + " name=\"x\"/>"),
         "Attribute name is not supported by element FUSE"},
        {"type in lower case", fuse_db_with_fuse("<fuse type=\"hex\" bit_size=\"1\" internal_name=\"f\" col=\"0\" row=\"0\"/>"),
         "Supported string are \"BOOL|HEX|DECIMAL|CANCEL_ID|STARTUP_DELAY|PUBKEY_SIZE|QUAD_BOOL\", but the input is \"hex\""},
        {"boolean word", fuse_db_with_fuse(fuse + " hidden=\"yes\"/>"), "string == \"OFF\" || string == \"0\" || string == \"false\""},
        {"number that is not one", fuse_db_with_fuse("<fuse type=\"HEX\" bit_size=\"x1\" internal_name=\"f\" col=\"0\" row=\"0\"/>"),
         "Invalid string \"x1\" to qword conversion"},
        {"text in a fuse", fuse_db_with_fuse(fuse + ">word</fuse>"), "Element FUSE must not have value"},
        {"text in a bank", "<fuse_db version=\"1\">\n    <fuses bank=\"0\">\n        " + fuse + "/>\n        word\n"
                           "    </fuses>\n</fuse_db>\n",
         "Element FUSES must not have value"},
    };
}
