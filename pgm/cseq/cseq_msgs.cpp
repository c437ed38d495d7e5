// Bodies of the pin state editor's message catalog. The stored literal is
// the text, "/", the kind letter, "CSEQ_" and the name.
#include "cseq_msgs.h"

#include <cstdarg>
#include <memory>

MSG_O* MSG_CSEQ::O::DEVICE_DOES_NOT_SUPPORT_ISP_CLAMP(const std::string& device)
{
    // The %1!s! place takes the first value after the literal as a C string, hence c_str() and not
    // the std::string itself. A literal with another place needs another value here, in the same
    // order.
    return msg_new<MSG_O>(207000,
                          "Selected device %1!s! does not support ISP CLAMP feature/OCSEQ_DEVICE_DOES_NOT_SUPPORT_ISP_CLAMP",
                          device.c_str());
}

MSG_O* MSG_CSEQ::O::INCOMPATIBLE_IPS_FILE(const std::string& path)
{
    // The slash in "I/O" belongs to the text; the kind letter and name follow the last slash.
    return msg_new<MSG_O>(207001, "I/O Pin State File %1!s! is incompatible with selected device/OCSEQ_INCOMPATIBLE_IPS_FILE",
                          path.c_str());
}

MSG_O* MSG_CSEQ::O::CANT_SAVE_IPS_FILE(const std::string& path)
{
    return msg_new<MSG_O>(207002, "Cannot save I/O Pin State File %1!s!/OCSEQ_CANT_SAVE_IPS_FILE", path.c_str());
}

MSG_W* MSG_CSEQ::W::ISP_STATE_NOT_A_CHOICE()
{
    return msg_new<MSG_W>(207003, "Cannot find text in ISP Table State Column/WCSEQ_ISP_STATE_NOT_A_CHOICE");
}

MSG_YN* MSG_CSEQ::YN::OVERWRITE_IPS_FILE(const std::string& path)
{
    return msg_new<MSG_YN>(207004,
                           "I/O Pin State File %1!s! already exists. Do you want to overwrite the file?/YCSEQ_OVERWRITE_IPS_FILE",
                           path.c_str());
}

MSG_DEFINE_CATALOG_DEBUG(MSG_CSEQ, "CSEQ")

void cseq_show_and_delete(MSG_O* message)
{
    // The temporary owner lives to the end of the statement, so the message is deleted after show
    // returns, and also if show throws. The caller's pointer is dead afterwards.
    std::unique_ptr<MSG_O>(message)->show(nullptr);
}
