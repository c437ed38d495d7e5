// Helpers of the file-assistant tests: a project root owned by the test, the
// tree as the project file would hold it, parameter lists written as
// {parameter, text}, and what a call wrote to the debug channel or which
// internal error ended it.
#pragma once

#include "pfg_file_assistant.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef std::unique_ptr<PGM_COMMON_XML_PFG_PFG> PFG_PROJECT;

inline PFG_PROJECT new_project()
{
    return PFG_PROJECT(new PGM_COMMON_XML_PFG_PFG(PGM_COMMON_XML_ENUM_PFG));
}

// The tree as write_xml_element renders it for the project file.
inline std::string written(PGM_COMMON_XML_PFG_PFG* project)
{
    std::string xml;
    PGM_COMMON_XML::write_xml_element(project, xml, "", false, false, false);
    return xml;
}

// The text of an enumeration value as parameter lists carry it.
inline std::string num(PGM_COMMON_XML_ENUM value)
{
    return std::to_string(int(value));
}

// The debug lines of module PFG_COMMON that the body wrote.
template <class BODY>
std::vector<std::string> debug_lines_of(BODY&& body)
{
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    body();
    std::vector<std::string> lines;
    for (const MSG_CAPTURED& message : capture.of_kind(MSG_KIND_DEBUG))
        if (message.module == "PFG_COMMON")
            lines.push_back(message.text);
    return lines;
}

// The condition of the internal error that ended the body, with its module
// ("" when the body ran to its end).
struct PFG_INTERNAL_ERROR
{
    std::string condition;
    std::string module;
};

template <class BODY>
PFG_INTERNAL_ERROR internal_error_of(BODY&& body)
{
    MSG_CAPTURE capture;
    if (msg_run_guarded(body))
        return {};
    const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    return errors.empty() ? PFG_INTERNAL_ERROR{"?", "?"} : PFG_INTERNAL_ERROR{errors.back().text, errors.back().module};
}

// A test with one project of its own, edited through the option groups.
class PFG_PROJECT_TEST : public ::testing::Test
{
protected:
    PGM_COMMON_XML_PFG_PFG* root() { return m_project.get(); }
    bool set(PGM_COMMON_XML_PFG_CMD_OPT_ENUM option, const PFG_PARAM_LIST& params)
    {
        return PFG_FILE_ASSISTANT::set(root(), option, params);
    }
    bool remove(PGM_COMMON_XML_PFG_CMD_OPT_ENUM option, const PFG_PARAM_LIST& params)
    {
        return PFG_FILE_ASSISTANT::remove(root(), option, params);
    }
    // The element names of the element's children, in order.
    static std::vector<std::string> kinds(const PGM_COMMON_XML_ELEMENT* element)
    {
        std::vector<std::string> names;
        for (const PGM_COMMON_XML_ELEMENT* child : element->childs)
            names.push_back(PGM_COMMON_XML_ENUM_STRING[child->info.class_type]);
        return names;
    }
    static std::string absolute(const std::string& relative)
    {
        return FIO_FILE_SYSTEM::get_current_directory() + "/" + relative;
    }

    PFG_PROJECT m_project = new_project();
};
