/*
 * Builds the messages of fuse programming as heap objects and hands them to the message system. A
 * factory returns a message that its caller owns, and passing it to the posting function ends that
 * ownership. Debug lines take a separate path and create no message object.
 */
#include "zpgm_fuse_msgs.h"

#include <cstdarg>

MSG_E* ZPGM_FUSE_MSGS::E::FILE_IO_ERROR(const std::string& file)
{
    return msg_new<MSG_E>(213009, "File name \"%1!s!\" does not exist or can't be read/EZPGM_FILE_IO_ERROR",
                          file.c_str());
}

MSG_E* ZPGM_FUSE_MSGS::E::NO_HARDWARE()
{
    return msg_new<MSG_E>(213013, "Programming hardware cable not detected/EZPGM_NO_HARDWARE");
}

MSG_E* ZPGM_FUSE_MSGS::E::INVALID_OPTION(const std::string& option)
{
    return msg_new<MSG_E>(213025,
                          "Option file contains illegal option \"%1!s!\". Refer to --help for legal programming "
                          "options./EZPGM_INVALID_OPTION",
                          option.c_str());
}

MSG_E* ZPGM_FUSE_MSGS::E::INVALID_FUSE_FILE_NO_FUSE(const std::string& file)
{
    return msg_new<MSG_E>(18534,
                          "At least one fuse must be selected. Please Specify the fuse name in "
                          "%1!s!./EZPGM_INVALID_FUSE_FILE_NO_FUSE",
                          file.c_str());
}

MSG_E* ZPGM_FUSE_MSGS::E::DEVICE_IDCODE_ERROR(int device, const std::string& expected, const std::string& found)
{
    // Placeholders pick arguments by number, not by their place in the text: %2 is printed before
    // %1. The text supplies the 0x, so both codes are passed as bare digits.
    return msg_new<MSG_E>(18530,
                          "Can't configure device. Expected JTAG ID code 0x%2!s! for device %1!d!, but found JTAG ID "
                          "code 0x%3!s!. Make sure the location of the target device on the circuit board matches "
                          "the device's location in the device chain in the Chain Description File "
                          "(.cdf)./EZPGM_DEVICE_IDCODE_ERROR",
                          device, expected.c_str(), found.c_str());
}

void zpgm_fuse_post(MSG_POST* message)
{
    message->post();
    // The message is gone after this call, so a caller must neither use it again nor post it
    // twice.
    delete message;
}

void zpgm_fuse_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("ZPGM", 2, format, args);
    va_end(args);
}
