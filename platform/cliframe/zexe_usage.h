// Texts of --help and --version, built from the framework and its tables.
#pragma once

#include "zexe_option_tables.h"

#include <string>

class ZEXE_USAGE
{
public:
    ZEXE_USAGE(const ZEXE_FRAMEWORK& framework, const ZEXE_OPTION_TABLES& tables);

    std::string usage() const;
    std::string version() const;
    // The help of one option or topic named by long name or letter; false
    // when no row has that name.
    bool topic_help(const std::string& topic, std::string& text) const;

    // How the row is written on the command line: "-c, --cable=<cable name>".
    static std::string option_words(const ZEXE_OPTION_DEFINITION& row);

private:
    std::string header() const;
    const ZEXE_FRAMEWORK& m_framework;
    const ZEXE_OPTION_TABLES& m_tables;
};

// The text of a topic in a help file (see cliframe.h); false when the file
// or the topic is not found.
bool zexe_read_help_topic(const char* help_file, const char* help_id, std::string& text);
