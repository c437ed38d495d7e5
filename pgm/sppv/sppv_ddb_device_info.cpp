/*
 * Provides what the builders of device descriptions share: the factory that picks the builder
 * class from the device's flow flag and family, the making of an option from an address and size,
 * and access to the device's PCF data. sppv_ddb_preservation_bits() builds on
 * sppv_ddb_pcf_file_info() and turns its null result into a fatal message. The bytes it returns
 * can be tested by bit address with sppv_ddb_get_bit().
 */
#include "sppv_ddb_device_info.h"

#include "sppv_ddb_pcf.h"
#include "sppv_device_option_auxiliary_map.h"
#include "sppv_msgs.h"
#include "sppv_text.h"

#include "devicenames.h"
#include "messaging.h"
#include "progdata.h"

#include <new>

namespace {
const char* const k_source = "pgm/sppv/sppv_ddb_device_info";
}

SPPV_DDB_DEVICE_INFO* SPPV_DDB_DEVICE_INFO::create_sppv_ddb_device_info(const PGM_DEVICE* device)
{
    SPPV_DDB_DEVICE_INFO* info = nullptr;
    if (!device->get_fbgen_flow()) {
        info = new (std::nothrow) SPPV_DDB_DEVICE_INFO_1();
    } else {
        // Only one family keeps its programming data in the device-parameter
        // library.
        if (device->get_user_family_type() != DEV_FAMILY_QUENBY)
            SPPV_FATAL(FAMILY_NOT_SUPPORTED, dstr_get_user_string(device->get_user_family_type()));
        info = new (std::nothrow) SPPV_DDB_DEVICE_INFO_QNBY();
    }
    if (info == nullptr)
        SPPV_FATAL(OUT_OF_MEMORY, k_source, __LINE__);
    return info;
}

SPPV_DEVICE_OPTION_INFO create_option_info(unsigned address, unsigned size, const SPPV_DEVICE_OPTION_AUXILIARY* row)
{
    SPPV_DEVICE_OPTION_INFO option;
    option.m_id = static_cast<uint16_t>(address);
    // Without a row the option is nameless, REQUISITE and numbered with its LSB at the low
    // address.
    option.m_safety_type = row != nullptr ? row->m_safety_type : SPPV_DEVICE_OPTION_INFO::REQUISITE;
    if (row != nullptr)
        option.m_name = row->m_name;
    const bool lsb_low = row != nullptr ? row->is_lsb0_numbering : true;
    // Size 0 counts as one bit, which keeps size - 1 from wrapping. Address 35 with size 4 covers
    // 35 to 38: LSB 35 and MSB 38, or swapped when lsb_low is false.
    const unsigned high = address + (size == 0 ? 0 : size - 1);
    option.m_lsb_position = lsb_low ? address : high;
    option.m_msb_position = lsb_low ? high : address;
    return option;
}

bool sppv_ddb_get_bit(const std::vector<uint8_t>& bytes, unsigned address)
{
    // Address 35 is bit 3 of byte 4.
    const size_t byte = address >> 3;
    if (!(byte < bytes.size())) {
        MSG_INTERNAL_ERROR::report("byte < bytes.size()", "SPPV_DDB", k_source, __LINE__);
    }
    return (bytes[byte] >> (address & 7)) & 1;
}

const PGMIO_PCF_FILE_INFO* sppv_ddb_pcf_file_info(const PGM_DEVICE* device)
{
    const PGM_PCF_CONTAINER* container = device->get_pcf_info();
    if (container == nullptr)
        sppv_internal_error("pgm_device->get_pcf_info() != NULL", k_source, __LINE__);
    std::string pcf = device->get_pcf();
    sppv_tolower(pcf);
    const std::vector<PGMIO_PCF_FILE_INFO>* infos = container->get_pcf_file_info(pcf);
    // Points into the container's list, so it lasts no longer than that list; no list and an empty
    // list both give null.
    return infos == nullptr || infos->empty() ? nullptr : &infos->front();
}

const std::vector<uint8_t>& sppv_ddb_preservation_bits(const PGM_DEVICE* device)
{
    const PGMIO_PCF_FILE_INFO* info = sppv_ddb_pcf_file_info(device);
    const std::vector<uint8_t>* bits = info != nullptr ? info->get_preservation_info() : nullptr;
    if (bits == nullptr)
        SPPV_FATAL(PRESERVATION_NOT_SUPPORTED, dstr_get_user_string(device->get_user_family_type()));
    return *bits;
}
