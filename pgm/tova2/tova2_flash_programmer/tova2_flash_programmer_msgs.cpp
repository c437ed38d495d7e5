// The catalog's messages and their registration with the message service.
#include "tova2_flash_programmer_msgs.h"

#include "memtrack.h"
#include "msg_catalog.h"

namespace {

const MEM_INITIALIZER s_memory_tag("TOVA2");

const unsigned int IDS[] = {TOVA2_FLASH_PROGRAMMER_ERROR_ID, TOVA2_FLASH_PROGRAMMER_INFO_ID};
const MSG_POST_TYPE TYPES[] = {MSG_POST_TYPE_ERROR, MSG_POST_TYPE_INFO};
const MSG_ID_REGISTRAR s_registrar(IDS, TYPES, 2);

}  // namespace

MSG_E* MSG_TOVA2_FLASH_PROGRAMMER::E::TOVAII_FLASH_PROGRAMMER_ERROR(const std::string& text)
{
    return MSG_CATALOG_NEW_E(TOVA2_FLASH_PROGRAMMER_ERROR_ID,
                             "%1!s!/ETOVA2_FLASH_PROGRAMMER_TOVAII_FLASH_PROGRAMMER_ERROR", text.c_str());
}

MSG_I* MSG_TOVA2_FLASH_PROGRAMMER::I::TOVAII_FLASH_PROGRAMMER_INFO(const std::string& text)
{
    return MSG_CATALOG_NEW_I(TOVA2_FLASH_PROGRAMMER_INFO_ID,
                             "%1!s!/ITOVA2_FLASH_PROGRAMMER_TOVAII_FLASH_PROGRAMMER_INFO", text.c_str());
}

MSG_DEFINE_CATALOG_DEBUG(MSG_TOVA2_FLASH_PROGRAMMER, "TOVA2")
