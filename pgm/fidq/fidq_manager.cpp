// The fault-injection manager: hardware, the chain built from a scan, the
// device names, the randomizer and the core's debug lines.
#include "fidq_manager.h"

#include "filepaths.h"
#include "pgm_device_names.h"
#include "jtagengine.h"
#include "pgm_common_export.h"
#include "pgm_ddb_ini_lists.h"
#include "pgm_ddb_npcf_names.h"
#include "pgme_programmer.h"
#include "settings.h"

#include <cctype>
#include <cstdarg>
#include <ctime>
#include <memory>

#include <sys/stat.h>

namespace {

const unsigned CHAIN_LOCK_WAIT_MS = 10000;
const unsigned FIND_BY_ID_WAIT_MS = 20000;
const unsigned FIND_BY_NAME_WAIT_MS = 5000;
const size_t REGTEST_LINE_LIMIT = 4095;
const unsigned POF_ID_BITS = 9;

std::string unknown_device_name(uint32_t idcode)
{
    if (idcode == 0)
        return "UNKNOWN_NO_JTAG_ID";
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%X", idcode);
    return std::string("UNKNOWN_") + digits;
}

}  // namespace

FIDQ_MANAGER::FIDQ_MANAGER()
{
    m_regtest = PGM_COMMON_INI::get_boolean(PGM_COMMON_INI_BOOLEAN_FID_REGTEST, false);
    const std::string file = m_regtest ? open_regtest_output_file() : "";
    m_programmer = new PGME_PROGRAMMER();
    if (file.empty())
        return;
    // The file's first line names the file itself.
    post_debug_message(true, true, "FID Regtest output file: %s", file.c_str());
}

// The file is written over, so only the user's own settings name it (a
// working folder's zentrel.ini, which an unpacked project may bring, is
// passed over, and the settings layer says so); a file that cannot be
// written is said, and the run keeps no output. The name, or "" for none.
std::string FIDQ_MANAGER::open_regtest_output_file()
{
    const std::string file = cfg_get_trusted_value("FID_REGTEST_OUTPUT_FILE");
    if (file.empty())
        return file;
    struct stat status {};
    if (FIO_FILE_SYSTEM::status(file, &status) && !S_ISREG(status.st_mode))
    {
        // Opening a FIFO to write waits for a reader.
        fidq_post(MSG_FIDQ_COMMON::W::REGTEST_FILE_NOT_WRITTEN(file, "it is no regular file"));
        return "";
    }
    m_regtest_output_file = FIO_FILE_SYSTEM::fopen(file, "w");
    if (m_regtest_output_file != nullptr)
        return file;
    fidq_post(MSG_FIDQ_COMMON::W::REGTEST_FILE_NOT_WRITTEN(file, "it cannot be opened to write"));
    return "";
}

FIDQ_MANAGER::~FIDQ_MANAGER()
{
    delete m_programmer;
    delete m_hardware;
    delete[] m_hardware_name;
    delete m_regtest_assistant;
    clear_device_chain();
    close_chain();
    if (m_regtest_output_file != nullptr)
        std::fclose(m_regtest_output_file);
}

// ---------------------------------------------------------------- hardware

bool FIDQ_MANAGER::set_vji_hardware(uint32_t hardware_id)
{
    delete m_hardware;
    m_hardware = new VJI_HARDWARE{};
    const bool found = vji_find_hardware(hardware_id, m_hardware, FIND_BY_ID_WAIT_MS) == VJI_NO_ERROR;
    delete[] m_hardware_name;
    m_hardware_name = nullptr;
    m_hardware_selected = false;
    if (found)
        m_hardware_selected = m_programmer->set_hardware(hardware_id);
    if (!m_hardware_selected)
    {
        m_current_hardware = "No Hardware";
        m_hardware_id = 0;
        return false;
    }
    VJI_ERROR vji_error = VJI_NO_ERROR;
    m_current_hardware = JAPI::get_hardware_name_string(m_hardware->chain_id, vji_error, false);
    FIDQ_MANAGER_ASSERT(m_current_hardware.size() > 0 && vji_error == VJI_NO_ERROR);
    m_hardware_name = JAPI::get_hardware_name(m_hardware->chain_id, vji_error, true);
    FIDQ_MANAGER_ASSERT(m_hardware_name != NULL && vji_error == VJI_NO_ERROR);
    m_hardware_id = hardware_id;
    return true;
}

VJI_HARDWARE* FIDQ_MANAGER::get_vji_hardware()
{
    if (m_hardware_name == nullptr)
        return nullptr;
    if (vji_find_hardware(m_hardware_name, m_hardware, FIND_BY_NAME_WAIT_MS) != VJI_NO_ERROR)
        return nullptr;
    if (!m_programmer->set_hardware(m_hardware->persistent_id))
        return nullptr;
    m_hardware_id = m_hardware->persistent_id;
    return m_hardware;
}

VJI_DEVICE* FIDQ_MANAGER::request_hardware(VJI_HARDWARE* hardware, unsigned& count, VJI_ERROR& error)
{
    fidq_common_msg_debug("request_hardware(%d): Requesting hardware", 706);
    VJI_CHAIN* chain = hardware->chain_id;
    count = 0;
    error = vji_lock_chain(chain, CHAIN_LOCK_WAIT_MS);
    if (error)
    {
        fidq_common_msg_debug("Error locking chain");
        return nullptr;
    }
    std::unique_ptr<VJI_DEVICE[]> devices;
    // The chain as it is now, not the list the JTAG server kept of an
    // earlier scan: a chain broken since is named as a scan failure before
    // anything is programmed or injected, not by a later scan's error code.
    error = vji_scan_device_chain(chain);
    if (error)
        fidq_common_msg_debug("Error scanning device chain");
    else
        error = vji_read_device_chain(chain, &count, nullptr, true);
    if (error == VJI_BUFFER_TOO_SMALL)
    {
        devices.reset(new VJI_DEVICE[count]{});
        error = vji_read_device_chain(chain, &count, devices.get(), true);
        if (error)
            fidq_common_msg_debug("Error reading device chain");
    }
    else if (error == VJI_NO_ERROR)
    {
        // The client answers 0 only for a chain of no devices.
        devices.reset();
    }
    if (!error && count == 0)
        fidq_common_msg_debug("No Devices");
    vji_unlock_chain(chain);
    if (error || count == 0)
        return nullptr;
    return devices.release();
}

// ---------------------------------------------------------------- chain

void FIDQ_MANAGER::show_scan_failure(VJI_ERROR error) const
{
    switch (error)
    {
    case VJI_CHAIN_IN_USE:
        return fidq_show(MSG_FIDQ_COMMON::O::BAD_JTAG_CHAIN("Chain is in use."));
    case 85:
        return fidq_show(MSG_FIDQ_COMMON::O::BAD_JTAG_CHAIN("Port is in use."));
    case 86:
        return fidq_show(MSG_FIDQ_COMMON::O::BAD_JTAG_CHAIN("Hardware is not connected."));
    case 87:
        return fidq_show(MSG_FIDQ_COMMON::O::CHECK_CHAIN_INTEGRITY("Can't scan JTAG chain."));
    default:
        return fidq_show(MSG_FIDQ_COMMON::O::BAD_JTAG_CHAIN("Please check the hardware setup."));
    }
}

VJI_ERROR FIDQ_MANAGER::auto_detect(unsigned* device_count, FIDQ_SLD_INFO* sld_infos)
{
    VJI_HARDWARE* hardware = get_vji_hardware();
    const bool check_mode = device_count != nullptr && sld_infos != nullptr;
    FIDQ_MANAGER_ASSERT(check_mode || (device_count == NULL && sld_infos == NULL));
    if (!check_mode)
        clear_device_chain();
    if (hardware == nullptr)
    {
        fidq_show(MSG_FIDQ_COMMON::O::HARDWARE_NOT_SET());
        return 86;
    }
    close_chain();
    unsigned count = 0;
    VJI_ERROR error = VJI_NO_ERROR;
    std::unique_ptr<VJI_DEVICE[]> devices(request_hardware(hardware, count, error));
    if (devices == nullptr || error)
    {
        show_scan_failure(error);
        return error;
    }
    if (!check_mode)
        return add_device_list(count, devices.get(), true) ? VJI_NO_ERROR : VJI_ERROR(1);
    if (*device_count != count)
    {
        fidq_post(MSG_FIDQ_COMMON::E::CHAIN_LENGTH_MISMATCH(int(*device_count), int(count)));
        return VJI_ERROR(1);
    }
    for (unsigned i = 0; i < count; ++i)
        sld_infos[i].silicon_id = devices[i].device_id;
    return VJI_NO_ERROR;
}

const PGM_DEVICE* FIDQ_MANAGER::find_scanned_device(VJI_DEVICE& device, std::string& jtag_name)
{
    const std::string scanned = device.device_name != nullptr ? device.device_name : "";
    jtag_name = scanned;
    const std::string lookup = is_device_name_multiple(scanned) ? get_first_device_name(scanned) : scanned;
    bool found = false;
    const PGM_DEVICE* known = lookup.empty() ? nullptr : PGM_DEVICE_INDEX::lookup_device(lookup, &found);
    if (found && known != nullptr)
        return known;
    const std::string name = unknown_device_name(device.device_id);
    const PGM_DEVICE* entry = PGM_DEVICE_INDEX::lookup_device(name, &found);
    if (!found || entry == nullptr)
    {
        PGM_DEVICE_INDEX::add_user_device(
            name, PGM_JTAG_INFO(device.instruction_length, device.device_id, 0xFFFFFFFF, 0, 0, 0));
        entry = PGM_DEVICE_INDEX::lookup_device(name, &found);
        FIDQ_MANAGER_ASSERT(found && entry != NULL);
    }
    // The index's record outlives the scan's name texts.
    device.device_name = entry->get_name().c_str();
    jtag_name = entry->get_name();
    m_chain_status |= FIDQ_CHAIN_USER_DEVICE;
    return entry;
}

bool FIDQ_MANAGER::read_pof_id(unsigned position, const PGM_DEVICE* device, bool read, uint32_t& pof_id)
{
    pof_id = FIDQ_NO_POF_ID;
    const JAPI_FAMILY_INSTRUCTION* table =
        read ? JAPI::get_family_jtag_instruction(unsigned(device->get_family_type())) : nullptr;
    if (table == nullptr || table->ir_length == 0 || table->ir_length > 31)
        return true;
    const uint32_t code = table->entries[PGM_INSTR_POF_ID][0];
    if (code == (1u << table->ir_length) - 1)
        return true;
    VJI_HARDWARE* hardware = get_vji_hardware();
    if (hardware == nullptr)
        return false;
    const VJI_CLAIM claim{VJI_CLAIM_INSTRUCTION, code};
    VJI_OPEN* open = nullptr;
    if (JAPI::open_vji_device(hardware->chain_id, position, open, &claim, 1, "Ravud Izezeduvo Vovurudi - POF ID", true,
                              true))
        return false;
    uint8_t captured[2] = {};
    VJI_ERROR error = vji_access_ir(open, code, nullptr, 0);
    if (!error)
        error = vji_access_dr(open, POF_ID_BITS, 16, 0, 0, nullptr, 0, POF_ID_BITS, captured);
    const VJI_ERROR unlocked = vji_unlock(open);
    const VJI_ERROR closed = vji_close_device(open);
    if (error || unlocked || closed)
        return false;
    // Bit 0 says whether the device holds an id at all.
    const uint32_t value = uint32_t(captured[0]) | uint32_t(captured[1] & 1) << 8;
    if (value & 1)
        pof_id = value >> 1;
    return true;
}

bool FIDQ_MANAGER::add_device_list(unsigned count, VJI_DEVICE* devices, bool read_pof_id_flag)
{
    m_chain_status = 0;
    for (unsigned i = 0; i < count; ++i)
        if (devices[i].instruction_length == 0)
            m_chain_status |= FIDQ_CHAIN_ZERO_IR_LENGTH;
    m_chain_detected_idcodes.clear();
    m_chain_pof_ids.clear();
    bool ok = true;
    for (unsigned i = 0; i < count && ok; ++i)
    {
        std::string jtag_name;
        const PGM_DEVICE* device = find_scanned_device(devices[i], jtag_name);
        ok = add_element(device, &jtag_name);
        if (!ok)
            break;
        m_chain_detected_idcodes.push_back(devices[i].device_id);
        uint32_t pof_id = FIDQ_NO_POF_ID;
        ok = read_pof_id(i, device, read_pof_id_flag, pof_id);
        if (!ok)
        {
            fidq_post(MSG_FIDQ_COMMON::E::READ_POF_ID_ERROR(int(i + 1)));
            break;
        }
        m_chain_pof_ids.push_back(pof_id);
    }
    if (ok)
        return true;
    clear_device_chain();
    m_chain_detected_idcodes.clear();
    m_chain_pof_ids.clear();
    m_chain_status |= FIDQ_CHAIN_BUILD_FAILED;
    return false;
}

bool FIDQ_MANAGER::add_element(const PGM_DEVICE* device, const std::string* jtag_name)
{
    PGM_CHAIN_ELEMENT* element = create_chain_element(device);
    if (element == nullptr)
        return false;
    // The element keeps the name the chain reports as its display name.
    element->set_user_display_name(*jtag_name);
    m_device_chain.push_back(element);
    m_assistant_list.push_back(nullptr);
    m_smh_file_list.push_back(std::string());
    return true;
}

void FIDQ_MANAGER::clear_device_chain()
{
    check_parallel_lists();
    for (PGM_CHAIN_ELEMENT* element : m_device_chain)
        delete element;
    for (FIDQ_ASSISTANT* assistant : m_assistant_list)
        delete assistant;
    m_device_chain.clear();
    m_assistant_list.clear();
    m_smh_file_list.clear();
}

void FIDQ_MANAGER::check_parallel_lists() const
{
    FIDQ_MANAGER_ASSERT(m_device_chain.size() == m_assistant_list.size() &&
                        m_device_chain.size() == m_smh_file_list.size());
}

PGM_CHAIN_ELEMENT* FIDQ_MANAGER::create_chain_element(const PGM_DEVICE* device)
{
    PGM_CHAIN_ELEMENT* element = new PGM_CHAIN_ELEMENT(device);
    element->set_operation_mask(0);
    if (lookup_device(element))
        return element;
    delete element;
    return nullptr;
}

PGM_CHAIN_ELEMENT* FIDQ_MANAGER::create_chain_element(const std::string& file, const PGM_CHAIN_ELEMENT* old_element,
                                                      uint32_t active)
{
    FIDQ_MANAGER_ASSERT(old_element != NULL);
    std::unique_ptr<PGM_CHAIN_ELEMENT> element(new PGM_CHAIN_ELEMENT());
    element->set_filename(file);
    if (MSG_O* refusal = refuse_file(file, element.get(), old_element, active))
    {
        fidq_show(refusal);
        return nullptr;
    }
    element->set_operation_mask(old_element->get_operation_mask());
    return element.release();
}

MSG_O* FIDQ_MANAGER::refuse_file(const std::string& file, PGM_CHAIN_ELEMENT* element,
                                 const PGM_CHAIN_ELEMENT* old_element, uint32_t active)
{
    // A STAPL program reads without naming a device: no fault injection for it.
    // The command line has no System tab to point to.
    if (!lookup_device(element) || element->get_device() == nullptr)
        return m_is_gui ? MSG_FIDQ_COMMON::O::CANT_OPEN(file) : MSG_FIDQ_COMMON::O::CMD_CANT_OPEN(file);
    const PGM_DEVICE* device = element->get_device();
    // A key-programming file holds a key, no configuration image that a
    // map or an injection could go by.
    if (element->is_ekp(false))
        return MSG_FIDQ_COMMON::O::KEY_PROGRAMMING_FILE(file, device->get_name());
    if (element->is_jtag_disabled())
        return MSG_FIDQ_COMMON::O::JTAG_DISABLE(file);
    unsigned legal_mask = 0;
    if (!PGME_PROGRAMMER::device_is_legal(PGM_JTAG, device, &legal_mask, FIO_PATH(file).extension(), true,
                                          element->is_sram_quenby(nullptr)))
        return MSG_FIDQ_COMMON::O::ILLEGAL_DEVICE(device->get_name());
    // A .pof of the flashes behind a loader (parallel, quad-SPI or NAND)
    // holds no design for the FPGA itself: nothing would program it.
    if (is_cfi_device(device) || element->is_pfl() || element->has_qpfl_child || element->has_npfl_child)
        return MSG_FIDQ_COMMON::O::NO_CFI_POF_AT_TOP_LEVEL();
    if (is_jic_file(element))
        return MSG_FIDQ_COMMON::O::NO_JIC_AT_TOP_LEVEL();
    const PGM_DEVICE* old_device = old_element->get_device();
    FIDQ_MANAGER_ASSERT(old_device != NULL && old_device->get_jtag_info() != NULL && device->get_jtag_info() != NULL);
    FIDQ_MANAGER_ASSERT(active < uint32_t(m_chain_detected_idcodes.size()));
    if (!device->get_jtag_info()->compare_idcode(m_chain_detected_idcodes[active]))
        return MSG_FIDQ_COMMON::O::INCOMPATIBLE_FILE(file, device->get_name(), old_device->get_name());
    if (!file.empty() && legal_mask == 0 && device->get_name() != FIDQ_MULTIPLE_STR)
        return MSG_FIDQ_COMMON::O::DOES_NOT_SUPPORTED_IN_JTAG_MODE(device->get_name());
    return nullptr;
}

bool FIDQ_MANAGER::is_cfi_device(const PGM_DEVICE* device)
{
    return device != nullptr && device->get_family_type() == DEV_FAMILY_ORBISK_CFI;
}

bool FIDQ_MANAGER::is_jic_file(const PGM_CHAIN_ELEMENT* element)
{
    if (element == nullptr)
        return false;
    return element->is_sfl() || FIO_EXTENSION_TYPE_INFO::get_extension_type(
                                    FIO_PATH(element->get_filename()).extension()) == FIO_EXTENSION_TYPE(108);
}

bool FIDQ_MANAGER::start_programming(bool run)
{
    bool status = false;
    for (const PGM_CHAIN_ELEMENT* element : m_device_chain)
        status = status || (element->get_operation_mask() & PGM_OP_PROGRAM) != 0;
    FIDQ_MANAGER_ASSERT(status);
    if (!run)
        return true;
    return m_programmer->engage(PGM_JTAG, &m_device_chain, false, nullptr);
}

bool FIDQ_MANAGER::lookup_device(PGM_CHAIN_ELEMENT* element)
{
    return PGME_PROGRAMMER::lookup_device(element, PGM_CHAIN_ELEMENT::get_bitstream_mode(PGM_JTAG),
                                          {.check_fit = true});
}

PGM_CHAIN_ELEMENT* FIDQ_MANAGER::get_chain_element(uint32_t active) const
{
    FIDQ_MANAGER_ASSERT(active < uint32_t(m_device_chain.size()));
    PGM_CHAIN_ELEMENT* element = m_device_chain[active];
    FIDQ_MANAGER_ASSERT(element != NULL);
    return element;
}

const PGM_DEVICE* FIDQ_MANAGER::get_element_device(uint32_t active) const
{
    const PGM_DEVICE* device = get_chain_element(active)->get_device();
    FIDQ_MANAGER_ASSERT(device != NULL);
    return device;
}

unsigned FIDQ_MANAGER::get_device_family(uint32_t active) const
{
    return unsigned(get_element_device(active)->get_family_type());
}

// ---------------------------------------------------------------- raw scans

VJI_ERROR FIDQ_MANAGER::initialize_chain()
{
    if (m_chain_opened)
        return VJI_NO_ERROR;
    if (m_hardware == nullptr)
    {
        fidq_show(MSG_FIDQ_COMMON::O::HARDWARE_NOT_SET());
        return VJI_ERROR(32);
    }
    VJI_CHAIN* chain = m_hardware->chain_id;
    VJI_ERROR error = vji_lock_chain(chain, CHAIN_LOCK_WAIT_MS);
    if (error)
    {
        fidq_common_msg_debug("Error locking chain");
        return error;
    }
    error = vji_open_entire_device_chain(chain, &m_chain_handle, VJI_CHAIN_JTAG, "ROVA Vezud Uzovovud");
    const VJI_ERROR unlocked = vji_unlock_chain(chain);
    if (error)
        return error;
    if (unlocked)
        error = unlocked;
    if (!error)
        error = vji_lock(m_chain_handle, 1000, VJI_PACK_STREAM);
    if (!error)
        error = vji_test_logic_reset(m_chain_handle);
    if (error)
    {
        vji_close_device(m_chain_handle);
        m_chain_handle = nullptr;
        return error;
    }
    m_chain_opened = true;
    return VJI_NO_ERROR;
}

VJI_ERROR FIDQ_MANAGER::close_chain()
{
    if (!m_chain_opened)
        return VJI_NO_ERROR;
    vji_unlock(m_chain_handle);
    const VJI_ERROR error = vji_close_device(m_chain_handle);
    m_chain_handle = nullptr;
    m_chain_opened = false;
    return error;
}

// ---------------------------------------------------------------- names

bool FIDQ_MANAGER::is_device_name_multiple(const std::string& name)
{
    return pgm_device_name_is_multiple(name);
}

std::string FIDQ_MANAGER::get_first_device_name(const std::string& name)
{
    FIDQ_MANAGER_ASSERT_TEXT(pgm_device_name_is_multiple(name),
                             "(die_symbol != std::string::npos) || (family_symbol != std::string::npos)");
    return pgm_first_device_name(name);
}

// ---------------------------------------------------------------- frame data

uint32_t FIDQ_MANAGER::get_20nm_frame_size(const uint32_t* header)
{
    const uint32_t word = header[2];
    const uint32_t dra0 = word >> 18;
    const uint32_t dra123 = (word >> 4) & 0x3FFF;
    uint32_t size = dra0 * (1 + (word & 1));
    for (unsigned i = 1; i <= 3; ++i)
        size += dra123 * (1 + ((word >> i) & 1));
    return size;
}

void FIDQ_MANAGER::get_20nm_frame_header_info(const std::vector<PGMIO_BIT_VECTOR>& frames, uint32_t& dra0,
                                              uint32_t& dra123, uint32_t& c, uint32_t& d, uint32_t& e, uint32_t& f)
{
    bool found = false;
    bool first_cram = true;
    uint32_t word = 0;
    for (const PGMIO_BIT_VECTOR& frame : frames)
    {
        const uint64_t bit_size = frame.get_n_bits();
        FIDQ_MANAGER_ASSERT(bit_size != 0 && (bit_size % 32) == 0);
        if (frame.get_block_type() != NPCF_BLOCK_CRAM)
            continue;
        FIDQ_MANAGER_ASSERT(bit_size > 256);
        const uint8_t* at = frame.get_base_address() + 4 * (first_cram ? 5 : 2);
        first_cram = false;
        word = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
        if ((word & 0xF) != 0)
        {
            found = true;
            break;
        }
    }
    FIDQ_MANAGER_ASSERT(found);
    dra0 = word >> 18;
    dra123 = (word >> 4) & 0x3FFF;
    c = 4 * dra0;
    d = 2 * (3 * dra123 + dra0);
    e = (dra0 << 18) | (dra0 << 4);
    f = (dra0 << 18) | (dra123 << 4) | 15;
}

std::string FIDQ_MANAGER::unique_the_key(const std::string& key)
{
    FIDQ_MANAGER_ASSERT(key.size() == 16);
    unsigned seen[256] = {};
    std::string final_key;
    for (const char* c = key.c_str(); *c != '\0'; ++c)
    {
        const unsigned char code = static_cast<unsigned char>(*c);
        if (!std::isalnum(code))
            FIDQ_MANAGER_ASSERT(*c == ' ');
        final_key += char(code + seen[code]++);
    }
    FIDQ_MANAGER_ASSERT(final_key.size() == 16);
    return final_key;
}

// ---------------------------------------------------------------- misc

void FIDQ_MANAGER::reseed_randomizer()
{
    m_randomizer.set_seed(uint64_t(std::time(nullptr)));
    m_randomizer.get_rand();
}

void FIDQ_MANAGER::post_debug_message(bool show, bool always, const char* format, ...)
{
    if (!m_debug_mode && m_regtest_output_file == nullptr)
        return;
    if (!show || (!always && !cfg_is_on("FID_SHOW_EXTRA_MSG", false)))
        return;
    va_list args;
    va_start(args, format);
    if (m_regtest_output_file == nullptr)
    {
        msg_local_vdebug("FIDQ_COMMON", MSG_D_LEVEL_ROUTINE, format, args);
        va_end(args);
        return;
    }
    char line[REGTEST_LINE_LIMIT + 1];
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::fprintf(m_regtest_output_file, "%s\n", line);
    std::fflush(m_regtest_output_file);
    // The line is text now; it must not be read as a format again.
    fidq_common_msg_debug("%s", line);
}
