/*
 * Builds the error messages of the command-line framework and makes their ids known while the
 * program loads. Static objects register the module tag, then the ids together with their post
 * types, before main starts. Later a caller asks one of the MSG_ZEXE::E functions for a message,
 * which fills the refused word or option into numbered places of a fixed text, and hands the
 * result to zexe_post. Debug lines take a separate path and create no message object here.
 */
#include "cliframe_msgs.h"

#include "memtrack.h"

namespace {

MEM_INITIALIZER mem_initializer("ZEXE");

// Runs parallel to zexe_msg_id_types: the entry at one index describes the id at the same index.
const unsigned int zexe_msg_ids[] = {290000, 290001, 290002, 290003, 290004,
                                     290005, 290006, 290007, 290008};
const MSG_POST_TYPE zexe_msg_id_types[] = {
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
};
// The count 9 is written by hand and has to match both arrays, so a new id needs an entry in each
// and a higher count.
MSG_ID_REGISTRAR zexe_msg_id_registrar(zexe_msg_ids, zexe_msg_id_types, 9);

}  // namespace

MSG_E* MSG_ZEXE::E::UNKNOWN_OPTION(const std::string& option)
{
    return msg_new<MSG_E>(290000,
                      "Option %1!s! is illegal -- option unknown. Use --help to display the legal "
                      "options./EZEXE_UNKNOWN_OPTION",
                      option.c_str());
}

MSG_E* MSG_ZEXE::E::MISSING_VALUE(const std::string& option)
{
    return msg_new<MSG_E>(290001, "Option %1!s! requires a value/EZEXE_MISSING_VALUE", option.c_str());
}

// The word is the whole command-line word, so "-fx" reads "Option -f takes no value -- found -fx".
MSG_E* MSG_ZEXE::E::UNEXPECTED_VALUE(const std::string& option, const std::string& word)
{
    return msg_new<MSG_E>(290002, "Option %1!s! takes no value -- found %2!s!/EZEXE_UNEXPECTED_VALUE",
                      option.c_str(), word.c_str());
}

MSG_E* MSG_ZEXE::E::OPTION_REFUSED(const std::string& word)
{
    return msg_new<MSG_E>(290003, "Option %1!s! is illegal/EZEXE_OPTION_REFUSED", word.c_str());
}

MSG_E* MSG_ZEXE::E::ARGUMENT_REFUSED(const std::string& word)
{
    return msg_new<MSG_E>(290004, "Argument \"%1!s!\" is illegal/EZEXE_ARGUMENT_REFUSED",
                      word.c_str());
}

MSG_E* MSG_ZEXE::E::ARGUMENTS_REFUSED()
{
    return msg_new<MSG_E>(290005,
                      "Can't run with these arguments -- use --help to display the legal "
                      "options/EZEXE_ARGUMENTS_REFUSED");
}

MSG_E* MSG_ZEXE::E::UNKNOWN_HELP_TOPIC(const std::string& topic)
{
    return msg_new<MSG_E>(290006,
                      "No help exists for %1!s! -- use --help to display the legal "
                      "options/EZEXE_UNKNOWN_HELP_TOPIC",
                      topic.c_str());
}

MSG_E* MSG_ZEXE::E::HELP_ONLY_OPTION(const std::string& option, const std::string& topic)
{
    return msg_new<MSG_E>(290007,
                      "%1!s! is a help topic, not an option -- use --help=%2!s! to display "
                      "it/EZEXE_HELP_ONLY_OPTION",
                      option.c_str(), topic.c_str());
}

// Takes ownership: the message must come from the heap, and the caller's pointer is dead
// afterwards.
void zexe_post(MSG_E* message)
{
    message->post();
    delete message;
}

void zexe_msg_debug(const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug(module, MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

MSG_E* MSG_ZEXE::E::OUTPUT_FAILED()
{
    return msg_new<MSG_E>(290008, "Can't write the text to the standard output/EZEXE_OUTPUT_FAILED");
}
