// A module catalog written the way the system's modules write theirs: nested
// classes of static functions, a registrar and a memory-accounting tag built
// at load, debug outlets, and callers that post, show or ask and delete.
#include "messaging.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a small message catalog and checks it from the caller's side. The registrar enters two
// ids in the index at load; the factory functions return heap messages with text, key and id
// filled in, which the caller posts or asks and then deletes. The tests read the results back
// through MSG_CAPTURE, with and without suppression of the ids, and look up the registered post
// types.
const unsigned int zsmp_msg_ids[] = {213012, 213011};
const MSG_POST_TYPE zsmp_msg_id_types[] = {MSG_POST_TYPE_ERROR, MSG_POST_TYPE_INFO};
// The count must match both arrays, which are paired by position: 213012 is the error, 213011 the
// information. The index state is created on first use, so this also works if it is the first
// static object to need it.
MSG_ID_REGISTRAR zsmp_msg_id_registrar(zsmp_msg_ids, zsmp_msg_id_types, 2);

class MSG_ZSMP
{
public:
    class E
    {
    public:
        static MSG_E* NEED_CDF()
        {
            MSG_E* message = new MSG_E(nullptr);
            message->fill_args("Specify a Chain Description File/EZSMP_NEED_CDF");
            message->set_id(213012);
            return message;
        }
    };
    class I
    {
    public:
        static MSG_I* FILE_CHECKSUM(const std::string& file, const std::string& sum, int index)
        {
            // A suppressed id still yields an object, so callers can post and delete the result
            // without testing for null.
            if (MSG_INDEX::get_default_index().is_suppressed(213011))
                return new MSG_I_NULL(nullptr);
            MSG_I* message = new MSG_I(nullptr);
            // The part after the last slash becomes the key; %3!d! takes the third argument,
            // index.
            message->fill_args("Using %1!s! with checksum 0x%2!s! for device @%3!d!/IZSMP_FILE_CHECKSUM",
                               file.c_str(), sum.c_str(), index);
            message->set_id(213011);
            return message;
        }
    };
    class YN
    {
    public:
        static MSG_YN* CLEAR_DEVICE_LIST(const std::string& mode)
        {
            MSG_YN* message = new MSG_YN(nullptr);
            message->fill_args("Clear the devices for %1!s!?/YNZSMP_CLEAR_DEVICE_LIST", mode.c_str());
            message->set_id(212100);
            return message;
        }
    };
    // An integer first argument selects this overload and a format string the other, so
    // DEBUG_MSG(3, "level %d", 3) is a level 3 line.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...)
    {
        MSG_D* message = new MSG_D(nullptr);
        va_list args;
        va_start(args, format);
        message->fill_args(format, args);
        va_end(args);
        message->set_module("ZSMP");
        message->set_level(level);
        return message;
    }
    static MSG_D* DEBUG_MSG(const char* format, ...)
    {
        MSG_D* message = new MSG_D(nullptr);
        va_list args;
        va_start(args, format);
        message->fill_args(format, args);
        va_end(args);
        message->set_module("ZSMP");
        message->set_level(MSG_D_LEVEL_ROUTINE);
        return message;
    }
};

void zsmp_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("ZSMP", 2, format, args);
    va_end(args);
}

TEST(MsgCatalog, CallersPostShowAskAndDelete)
{
    // Without WITH_DEBUG the three debug lines below would not be counted on to reach the capture.
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    MSG_E* error = MSG_ZSMP::E::NEED_CDF();
    error->post();
    delete error;
    MSG_I* info = MSG_ZSMP::I::FILE_CHECKSUM("a.sof", "0012ABCD", 1);
    info->post();
    delete info;
    // Queued before the question is asked, because ask takes its answer from the capture at once.
    capture.push_answer(MSG_ANSWER_YES);
    MSG_YN* question = MSG_ZSMP::YN::CLEAR_DEVICE_LIST("Passive Serial");
    // Compares with the bare number, so this also pins the value that MSG_ANSWER_YES has for
    // callers.
    bool clear = question->ask(nullptr) == 6;
    delete question;
    EXPECT_TRUE(clear);
    std::unique_ptr<MSG_D>(MSG_ZSMP::DEBUG_MSG(3, "level %d", 3))->post();
    std::unique_ptr<MSG_D>(MSG_ZSMP::DEBUG_MSG("routine %s", "line"))->post();
    zsmp_msg_debug("set_hardware: vji_find_hardware timeout set to %d ms", 5000);

    std::vector<MSG_CAPTURED> seen = capture.messages();
    // One error, one information, one question and three debug lines; the assertion also guards
    // the indexing below.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].key, "EZSMP_NEED_CDF");
    EXPECT_EQ(seen[1].text, "Using a.sof with checksum 0x0012ABCD for device @1");
    EXPECT_EQ(seen[2].text, "Clear the devices for Passive Serial?");
    EXPECT_EQ(seen[3].text, "level 3");
    EXPECT_EQ(seen[3].level, 3);
    EXPECT_EQ(seen[4].level, 2);
    EXPECT_EQ(seen[5].text, "set_hardware: vji_find_hardware timeout set to 5000 ms");
    EXPECT_EQ(seen[5].module, "ZSMP");
}

TEST(MsgCatalog, SuppressedInformationIdPostsNothingWhileErrorsStillPost)
{
    MSG_CAPTURE capture;
    // Both ids are listed, yet NEED_CDF does not consult the index and its error is still
    // delivered.
    MSG_TEST_SUPPRESS suppress({213011, 213012});
    std::unique_ptr<MSG_I> info(MSG_ZSMP::I::FILE_CHECKSUM("a.sof", "1", 1));
    info->post();
    std::unique_ptr<MSG_E>(MSG_ZSMP::E::NEED_CDF())->post();
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].id, 213012u);
}

TEST(MsgCatalog, LoadTimeRegistrarKnowsThePostTypes)
{
    // Starts as the wrong type, so the check below shows that the lookup wrote it.
    MSG_POST_TYPE type = MSG_POST_TYPE_ERROR;
    ASSERT_TRUE(MSG_INDEX::get_default_index().get_post_type(213011, type));
    EXPECT_EQ(type, MSG_POST_TYPE_INFO);
    // The question uses this id, but it is not in zsmp_msg_ids: setting an id on a message does
    // not register it.
    EXPECT_FALSE(MSG_INDEX::get_default_index().is_registered(212100));
}

}  // namespace
