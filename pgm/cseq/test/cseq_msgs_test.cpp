// The catalog: each message's id and its text with the argument in place
// of "%1!s!", cut at the slash; a path with blanks is shown whole.
#include "cseq_msgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(CseqMsgs, EachMessageCarriesItsIdAndItsArgumentWhole)
{
    const struct
    {
        std::function<MSG_BASE*()> make;
        unsigned id;
        MSG_KIND kind;
        const char* text;
    } cases[] = {
        {[] { return MSG_CSEQ::O::DEVICE_DOES_NOT_SUPPORT_ISP_CLAMP("ZB7NOBSR"); }, 207000, MSG_KIND_OUTPUT,
         "Selected device ZB7NOBSR does not support ISP CLAMP feature"},
        {[] { return MSG_CSEQ::O::INCOMPATIBLE_IPS_FILE("/tmp/my pins/a b.ips"); }, 207001, MSG_KIND_OUTPUT,
         "I/O Pin State File /tmp/my pins/a b.ips is incompatible with selected device"},
        {[] { return MSG_CSEQ::O::CANT_SAVE_IPS_FILE("/tmp/my pins/a b.ips"); }, 207002, MSG_KIND_OUTPUT,
         "Cannot save I/O Pin State File /tmp/my pins/a b.ips"},
        {[] { return MSG_CSEQ::W::ISP_STATE_NOT_A_CHOICE(); }, 207003, MSG_KIND_WARNING,
         "Cannot find text in ISP Table State Column"},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<MSG_BASE> message(c.make());
        EXPECT_EQ(message->get_id(), c.id);
        EXPECT_EQ(message->get_kind(), c.kind) << c.id;
        EXPECT_EQ(message->get_text(), c.text) << c.id;
    }
}

}  // namespace
