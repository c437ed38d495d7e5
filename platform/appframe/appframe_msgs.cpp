#include "appframe_msgs.h"

namespace {

const unsigned int zui_msg_ids[] = {291000, 291001, 291002, 291003, 291004, 291005, 291006,
                                    291007, 291008, 291009, 291010, 291011, 291012, 291013};
const MSG_POST_TYPE zui_msg_id_types[] = {MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
                                          MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
                                          MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
                                          MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_INFO,
                                          MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR};
MSG_ID_REGISTRAR zui_msg_id_registrar(zui_msg_ids, zui_msg_id_types, 14);

}  // namespace

MSG_E* MSG_ZUI::E::UNKNOWN_CLASS(const std::string& clsid)
{
    return msg_new<MSG_E>(291000, "No window module serves the document class %1!s!/EZUI_UNKNOWN_CLASS",
                          clsid.c_str());
}

MSG_E* MSG_ZUI::E::MODULE_NOT_LOADED(const std::string& module, const std::string& reason)
{
    return msg_new<MSG_E>(291001, "Cannot load the window module %1!s!: %2!s!/EZUI_MODULE_NOT_LOADED",
                          module.c_str(), reason.c_str());
}

MSG_E* MSG_ZUI::E::NO_FACTORY(const std::string& module, const std::string& factory)
{
    return msg_new<MSG_E>(291002, "The window module %1!s! has no function %2!s!/EZUI_NO_FACTORY",
                          module.c_str(), factory.c_str());
}

MSG_E* MSG_ZUI::E::NO_WINDOW(const std::string& module)
{
    return msg_new<MSG_E>(291003, "The window module %1!s! opened no window/EZUI_NO_WINDOW", module.c_str());
}

MSG_E* MSG_ZUI::E::SCRIPT_FAILED(const std::string& script, const std::string& reason)
{
    return msg_new<MSG_E>(291004, "Script %1!s! failed: %2!s!/EZUI_SCRIPT_FAILED", script.c_str(),
                          reason.c_str());
}

MSG_E* MSG_ZUI::E::NO_PROJECT_FOLDER(const std::string& folder)
{
    return msg_new<MSG_E>(291005, "Project folder %1!s! does not exist or is not a folder/EZUI_NO_PROJECT_FOLDER",
                          folder.c_str());
}

MSG_E* MSG_ZUI::E::SECOND_DOCUMENT(const std::string& document)
{
    return msg_new<MSG_E>(291006, "Only one document can be opened at start-up: %1!s!/EZUI_SECOND_DOCUMENT",
                          document.c_str());
}

MSG_E* MSG_ZUI::E::SECOND_SCRIPT(const std::string& script)
{
    return msg_new<MSG_E>(291007, "Only one script can be run at start-up: %1!s!/EZUI_SECOND_SCRIPT", script.c_str());
}

MSG_E* MSG_ZUI::E::DOCUMENT_NOT_OPENED(const std::string& document, const std::string& cause)
{
    return msg_new<MSG_E>(291008, "Cannot open %1!s!: %2!s!/EZUI_DOCUMENT_NOT_OPENED", document.c_str(),
                          cause.c_str());
}

MSG_E* MSG_ZUI::E::RUN_STOPPED_AT_END()
{
    return msg_new<MSG_E>(291009, "The program ended during a run: the run was stopped before its end/EZUI_RUN_STOPPED_AT_END");
}

MSG_E* MSG_ZUI::E::NO_DOCUMENT_NAME()
{
    return msg_new<MSG_E>(291010, "The document has no file name: nothing was saved/EZUI_NO_DOCUMENT_NAME");
}

MSG_I* MSG_ZUI::I::SCRIPT_RAN(const std::string& script)
{
    return msg_new<MSG_I>(291011, "Script %1!s! ran to its end/IZUI_SCRIPT_RAN", script.c_str());
}

void zui_post(MSG_POST* message)
{
    message->post();
    delete message;
}

MSG_E* MSG_ZUI::E::UNKNOWN_WINDOW(const std::string& window, const std::string& windows)
{
    return msg_new<MSG_E>(291012, "No window is called %1!s!: the windows are %2!s!/EZUI_UNKNOWN_WINDOW",
                          window.c_str(), windows.c_str());
}

MSG_E* MSG_ZUI::E::SECOND_OPTION(const std::string& option, const std::string& word)
{
    return msg_new<MSG_E>(291013, "Option %1!s! can be given only once: %2!s! is a second one/EZUI_SECOND_OPTION",
                          option.c_str(), word.c_str());
}
