// The fault-injection manager's files: a device's programming file, its
// sensitivity-map reader and map, and the device's fault-injection data.
#include "fidq_manager.h"

#include "filepaths.h"
#include "pgm_common_export.h"

namespace {

// The reflected form of the CRC-32 polynomial 0x13291B547 (0x3291B547
// without its top bit); the maps' check value is computed with it.
const uint32_t SMH_CHECK_POLYNOMIAL = 0xE2AD894C;

}  // namespace

bool FIDQ_MANAGER::set_file_directory(const FIO_PATH& path, bool strip_file_name)
{
    FIO_PATH directory = path;
    if (strip_file_name)
        directory.filename("");
    if (!FIO_FILE_SYSTEM::exists(directory.fullpath()))
        return false;
    m_file_directory = directory;
    return true;
}

void FIDQ_MANAGER::check_selected(int selected) const
{
    FIDQ_MANAGER_ASSERT(selected >= 0);
    FIDQ_MANAGER_ASSERT(unsigned(selected) < m_device_chain.size());
    FIDQ_MANAGER_ASSERT(m_assistant_list.size() == m_device_chain.size() &&
                        m_smh_file_list.size() == m_device_chain.size());
}

bool FIDQ_MANAGER::set_programming_file(int selected, const FIO_PATH& file)
{
    check_selected(selected);
    FIDQ_MANAGER_ASSERT(!file.fullpath().empty());
    if (!FIO_FILE_SYSTEM::exists(file.fullpath()))
        return false;
    PGM_CHAIN_ELEMENT* element = create_chain_element(file.fullpath(), m_device_chain[selected], uint32_t(selected));
    if (element == nullptr)
        return false;
    element->set_position(uint32_t(selected));
    delete m_device_chain[selected];
    m_device_chain[selected] = element;
    m_smh_file_list[selected].clear();
    delete m_assistant_list[selected];
    m_assistant_list[selected] = nullptr;
    const PGM_DEVICE* device = element->get_device();
    if (!fidq_is_device_supported(device))
        return false;
    const PGMIO_BITFIELD* bitfield = element->get_bitfield();
    FIDQ_MANAGER_ASSERT(element->get_bitfield() != NULL);
    FIDQ_MANAGER_ASSERT(device != NULL);
    const uint32_t pof_id = uint32_t(selected) < m_chain_pof_ids.size() ? m_chain_pof_ids[selected] : FIDQ_NO_POF_ID;
    auto* assistant = new FIDQ_ASSISTANT(device->get_fid_name(), bitfield->get_cff_base_address(),
                                         bitfield->get_cff_bit_count(), m_is_gui, uint16_t(pof_id & 0xFFFF));
    // Data that does not describe this image leaves the device without a
    // reader, as a device without data would be.
    if (!assistant->is_fid_valid())
    {
        fidq_common_msg_debug("%s", assistant->get_error().c_str());
        delete assistant;
        return false;
    }
    m_assistant_list[selected] = assistant;
    return true;
}

bool FIDQ_MANAGER::delete_programming_file(int selected)
{
    check_selected(selected);
    PGM_CHAIN_ELEMENT* old_element = m_device_chain[selected];
    PGM_CHAIN_ELEMENT* element = create_chain_element(old_element->get_device());
    if (element == nullptr)
        return false;
    element->set_user_display_name(old_element->get_user_display_name());
    element->set_position(uint32_t(selected));
    delete m_assistant_list[selected];
    m_assistant_list[selected] = nullptr;
    delete old_element;
    m_device_chain[selected] = element;
    m_smh_file_list[selected].clear();
    return true;
}

uint32_t FIDQ_MANAGER::smh_check_value(uint32_t active) const
{
    if (get_device_fid_algo(active) > 2)
        return 0;
    const PGMIO_BITFIELD* bitfield = get_chain_element(active)->get_bitfield();
    FIDQ_MANAGER_ASSERT(bitfield != NULL);
    const uint8_t* cram_address = bitfield->get_cff_base_address();
    FIDQ_MANAGER_ASSERT(cram_address != NULL && bitfield->get_cff_bit_count() > 0);
    return PGM_COMMON::lsb_calculate_crc32(cram_address, 0, DWORD(bitfield->get_cff_bit_count()), 0,
                                           SMH_CHECK_POLYNOMIAL, false, true);
}

uint8_t FIDQ_MANAGER::set_smh(uint32_t active, const std::string& file)
{
    FIDQ_MANAGER_ASSERT(active < uint32_t(m_device_chain.size()));
    FIDQ_MANAGER_ASSERT(m_device_chain[active] != NULL);
    if (m_assistant_list[active] == nullptr)
        return refuse_smh_without_reader(active, file);
    const uint8_t status = get_assistant(active)->set_smh(file, smh_check_value(active));
    if (status == FIDQ_SMH_OK)
        m_smh_file_list[active] = file;
    else if (status == FIDQ_SMH_CRC_MISMATCH)
        fidq_post(MSG_FIDQ_COMMON::E::SMH_CRC_MISMATCH(int(active + 1)));
    else
    {
        // A map that cannot be used is named as such: without it every
        // injection would look for effective bits in nothing.
        const std::string device = std::to_string(active + 1);
        const std::string& why = get_assistant(active)->get_error();
        fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
            status == FIDQ_SMH_OTHER_DEVICE ? "Sensitivity map file " + file + " does not fit device " + device + ": " + why
                                            : "Sensitivity map of device " + device + " is unreadable: " + why));
    }
    return status;
}

uint8_t FIDQ_MANAGER::refuse_smh_without_reader(uint32_t active, const std::string& file) const
{
    // Nothing to remove.
    if (file.empty())
        return FIDQ_SMH_OK;
    // Read as the stand-alone reader reads it, for the device it names.
    FIDQ_ASSISTANT reader;
    const uint8_t status = reader.set_smh(file, 0);
    const std::string device = std::to_string(active + 1);
    if (status != FIDQ_SMH_OK)
    {
        fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR("Sensitivity map of device " + device +
                                                               " is unreadable: " + reader.get_error()));
        return status;
    }
    const PGM_CHAIN_ELEMENT* element = m_device_chain[active];
    const std::string why = fidq_is_device_supported(element->get_device())
                                ? " has no fault-injection reader for its programming file"
                                : " does not support fault injection";
    fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
        "Sensitivity map file " + file + " does not fit device " + device + ": the map is for device " +
        reader.get_smh_device_name() + ", not " + element->get_device_name() + ", which" + why));
    return FIDQ_SMH_OTHER_DEVICE;
}

std::string FIDQ_MANAGER::get_smh_file(uint32_t active) const
{
    FIDQ_MANAGER_ASSERT(m_smh_file_list.size() > 0);
    FIDQ_MANAGER_ASSERT(m_device_chain.size() == m_assistant_list.size() &&
                        m_device_chain.size() == m_smh_file_list.size());
    FIDQ_MANAGER_ASSERT(active < DWORD(m_smh_file_list.size()));
    const std::string& smh_file = m_smh_file_list[active];
    if (const FIDQ_ASSISTANT* assistant = m_assistant_list[active])
        FIDQ_MANAGER_ASSERT(smh_file == assistant->get_smh_file());
    return smh_file;
}

FIDQ_ASSISTANT* FIDQ_MANAGER::get_assistant(uint32_t active) const
{
    FIDQ_MANAGER_ASSERT(m_assistant_list.size() > 0);
    FIDQ_MANAGER_ASSERT(m_device_chain.size() == m_assistant_list.size() &&
                        m_device_chain.size() == m_smh_file_list.size());
    FIDQ_MANAGER_ASSERT(active < DWORD(m_assistant_list.size()));
    FIDQ_ASSISTANT* assistant = m_assistant_list[active];
    FIDQ_MANAGER_ASSERT(assistant != NULL);
    return assistant;
}

const FIDQ_FID* FIDQ_MANAGER::get_fid(uint32_t active) const
{
    return get_assistant(active)->get_fid();
}

uint16_t FIDQ_MANAGER::get_device_fid_algo(uint32_t active) const
{
    return get_fid(active)->algo_type;
}

uint8_t FIDQ_MANAGER::set_regtest_smh(const std::string& file)
{
    FIDQ_MANAGER_ASSERT(m_assistant_list.size() == 0);
    delete m_regtest_assistant;
    m_regtest_assistant = new FIDQ_ASSISTANT();
    return m_regtest_assistant->set_smh(file, 0);
}

bool FIDQ_MANAGER::fidq_is_device_supported(const PGM_DEVICE* device)
{
    if (device == nullptr || !device->get_device_info().support_fi || device->get_fid_name().empty())
        return false;
    return FIO_FILE_SYSTEM::exists(FIDQ_FILES::fid_path(device->get_fid_name()));
}

std::string FIDQ_MANAGER::missing_fid_data(const PGM_DEVICE* device)
{
    if (device == nullptr || !device->get_device_info().support_fi || device->get_fid_name().empty() ||
        fidq_is_device_supported(device))
        return "";
    return FIDQ_FILES::fid_path(device->get_fid_name());
}
