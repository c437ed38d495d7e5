// The catalog's messages and their registration with the message service.
#include "tova2_flash_programmer_msgs.h"

#include "memtrack.h"

namespace {

const MEM_INITIALIZER s_memory_tag("TOVA2");

const unsigned int IDS[] = {TOVA2_FLASH_PROGRAMMER_ERROR_ID, TOVA2_FLASH_PROGRAMMER_INFO_ID};
const MSG_POST_TYPE TYPES[] = {MSG_POST_TYPE_ERROR, MSG_POST_TYPE_INFO};
const MSG_ID_REGISTRAR s_registrar(IDS, TYPES, 2);

}  // namespace

MSG_E* MSG_TOVA2_FLASH_PROGRAMMER::E::TOVAII_FLASH_PROGRAMMER_ERROR(const std::string& text)
{
    auto* message = new MSG_E();
    message->fill_args("%1!s!/ETOVA2_FLASH_PROGRAMMER_TOVAII_FLASH_PROGRAMMER_ERROR", text.c_str());
    message->set_id(TOVA2_FLASH_PROGRAMMER_ERROR_ID);
    return message;
}

MSG_I* MSG_TOVA2_FLASH_PROGRAMMER::I::TOVAII_FLASH_PROGRAMMER_INFO(const std::string& text)
{
    if (MSG_INDEX::get_default_index().is_suppressed(TOVA2_FLASH_PROGRAMMER_INFO_ID))
        return new MSG_I_NULL();
    auto* message = new MSG_I();
    message->fill_args("%1!s!/ITOVA2_FLASH_PROGRAMMER_TOVAII_FLASH_PROGRAMMER_INFO", text.c_str());
    message->set_id(TOVA2_FLASH_PROGRAMMER_INFO_ID);
    return message;
}

MSG_DEFINE_CATALOG_DEBUG(MSG_TOVA2_FLASH_PROGRAMMER, "TOVA2")
