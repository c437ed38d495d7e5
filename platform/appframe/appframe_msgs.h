// Message catalog of the application framework (module tag "ZUI"); its ids
// form the block 291000 to 291013.
#pragma once

#include <messaging.h>

#include <string>

class MSG_ZUI
{
public:
    class E
    {
    public:
        // The tests pair ids 291000 to 291008 with the message texts, in declaration order from
        // here to DOCUMENT_NOT_OPENED: NO_WINDOW, for instance, is 291003.
        static MSG_E* UNKNOWN_CLASS(const std::string& clsid);
        static MSG_E* MODULE_NOT_LOADED(const std::string& module, const std::string& reason);
        static MSG_E* NO_FACTORY(const std::string& module, const std::string& factory);
        static MSG_E* NO_WINDOW(const std::string& module);
        static MSG_E* SCRIPT_FAILED(const std::string& script, const std::string& reason);
        static MSG_E* NO_PROJECT_FOLDER(const std::string& folder);
        static MSG_E* SECOND_DOCUMENT(const std::string& document);
        static MSG_E* SECOND_SCRIPT(const std::string& script);
        static MSG_E* DOCUMENT_NOT_OPENED(const std::string& document, const std::string& cause);
        static MSG_E* RUN_STOPPED_AT_END();
        static MSG_E* NO_DOCUMENT_NAME();
        static MSG_E* UNKNOWN_WINDOW(const std::string& window, const std::string& windows);
        static MSG_E* SECOND_OPTION(const std::string& option, const std::string& word);
    };
    class I
    {
    public:
        static MSG_I* SCRIPT_RAN(const std::string& script);
    };
};

// Posts and deletes a message of the catalog.
void zui_post(MSG_POST* message);
