// Construction, positions and flash children, init, end and the flash
// names of the parallel flash loader algorithm.
#include "pgme_pfl_algorithm.h"

#include "pgme_family_step.h"
#include "pgme_loader_node.h"
#include "pgme_msgs.h"

#include "genutil.h"
#include "jtaglink.h"
#include "settings.h"

#include <algorithm>

namespace {

constexpr unsigned LOADER_NODE_ID = 5;
constexpr unsigned LOCK_WAIT_MS = 10000;
constexpr unsigned FAST_CABLE_HZ = 10000000;
constexpr int CRC_VERIFY_SETTING = 81;      // per-user: verify by the IP's block CRC
constexpr int VERIFY_OPTIONS_SETTING = 94;  // per-user: bit 0x100 the same

std::string size_name(uint64_t mbit, bool paired)
{
    if (paired)
        return mbit >= 1024 ? "2*CFI_" + std::to_string(std::min<uint64_t>(mbit * 2 >> 11, 2)) + "Gb"
                            : "2*CFI_" + std::to_string(mbit) + "Mb";
    return mbit < 1024 ? "CFI_" + std::to_string(mbit) + "Mb" : "CFI_" + std::to_string(mbit >> 10) + "Gb";
}

}  // namespace

PGME_PFL_ALGORITHM::PGME_PFL_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                       VJI_CHAIN* jtag, unsigned vji_pid)
    : PGME_ALGORITHM(programmer, chain, jtag, "PFL", "PFL programming algorithm", "1.0", false), m_vji_pid(vji_pid)
{
    set_family_mask(PFL_FAMILY);
    m_flash_address.assign(chain->size(), 0);
    m_hub.assign(chain->size(), 0);
}

PGME_PFL_ALGORITHM::~PGME_PFL_ALGORITHM()
{
    release_hub();
}

unsigned PGME_PFL_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_PFL, PGM_JTAG, *device_chain(), mask, index);
}

bool PGME_PFL_ALGORITHM::unlock(bool)
{
    release_hub();
    return true;
}

bool PGME_PFL_ALGORITHM::is_loader_element(const PGM_CHAIN_ELEMENT& e) const
{
    const bool parallel = e.is_pfl() || e.pfl_loaded || e.has_pfl_child;
    const bool other_loader = e.qpfl_loaded || e.has_qpfl_child || e.npfl_loaded || e.has_npfl_child ||
                              e.has_sfl_child || e.is_sfl();
    return parallel && !other_loader;
}

// The element's children that are flashes behind the loader, in order: the
// n-th is flash n.
std::vector<unsigned> PGME_PFL_ALGORITHM::cfi_children(const PGM_CHAIN_ELEMENT& e) const
{
    std::vector<unsigned> children;
    for (unsigned c = 0; c < e.get_n_children(7); ++c)
    {
        const PGM_DEVICE* device = e.get_sec_device(c);
        if (device != nullptr && device->has_feature(PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH))
            children.push_back(c);
    }
    return children;
}

unsigned PGME_PFL_ALGORITHM::n_active_pfl(unsigned mask, bool qpfl, bool npfl)
{
    m_active_pfl.clear();
    if (qpfl || npfl)
        return 0;
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        const PGM_CHAIN_ELEMENT& e = *element(i);
        if (!is_loader_element(e))
            continue;
        for (unsigned c : cfi_children(e))
            if ((e.get_child_operation_mask(c) & mask) != 0)
            {
                m_active_pfl.push_back(i);
                break;
            }
    }
    return unsigned(m_active_pfl.size());
}

void PGME_PFL_ALGORITHM::reset_flags()
{
    set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, PGME_ALL_DEVICES, false, false);
}

// A child is selected when its mask shares a bit with the mask and, for an
// address, its image holds the address. An element of several flashes has a
// CFI child per flash (the n-th is flash n): only the current flash's child
// counts, and advance moves on to the next flash with a selected child,
// stopping at the element's flash count.
bool PGME_PFL_ALGORITHM::child_selected(const PGM_CHAIN_ELEMENT& e, unsigned child, unsigned address,
                                        unsigned mask) const
{
    const uint32_t child_mask = e.get_child_operation_mask(child);
    const PGM_DEVICE* device = e.get_sec_device(child);
    const uint64_t bytes = device != nullptr ? device->get_memory_size_bytes() : 0;
    const bool holds = address == PGME_ALL_DEVICES || uint64_t(address) < bytes;
    return child_mask != 0 && holds && (child_mask & mask) != 0;
}

bool PGME_PFL_ALGORITHM::set_active_device(unsigned address, unsigned mask, unsigned position, bool advance,
                                           bool reset)
{
    if (position == PGME_ALL_DEVICES)
        m_n_active = 0;
    bool any = false;
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        m_op_mask[i].active = 0;
        const PGM_CHAIN_ELEMENT& e = *element(i);
        if (!is_loader_element(e) || (position != PGME_ALL_DEVICES && position != i))
            continue;
        const std::vector<unsigned> children = cfi_children(e);
        if (children.empty())
            continue;
        if (reset)
            m_flash_index = 0;
        if (children.size() == 1)
            m_op_mask[i].active = child_selected(e, children[0], address, mask) ? 1 : 0;
        else
            for (; m_flash_index < children.size(); ++m_flash_index)
            {
                m_op_mask[i].active = child_selected(e, children[m_flash_index], address, mask) ? 1 : 0;
                if (m_op_mask[i].active || !advance || m_flash_index + 1 >= children.size())
                    break;
            }
        if (m_op_mask[i].active && position == PGME_ALL_DEVICES)
            ++m_n_active;
        any = any || m_op_mask[i].active;
    }
    m_active_device = position;
    return any;
}

uint32_t PGME_PFL_ALGORITHM::get_active_child_offset(uint32_t address, uint32_t length, unsigned mask,
                                                     unsigned position) const
{
    uint32_t best = 0;
    bool found = false;
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        const PGM_CHAIN_ELEMENT& e = *element(i);
        if (!is_loader_element(e) || (position != PGME_ALL_DEVICES && position != i))
            continue;
        const std::vector<unsigned> children = cfi_children(e);
        const unsigned flash = children.size() == 1 ? 0 : m_flash_index;
        if (flash >= children.size())
            continue;
        const unsigned c = children[flash];
        const PGM_DEVICE* device = e.get_sec_device(c);
        const uint64_t end = device != nullptr ? device->get_memory_size_bytes() : 0;
        const uint32_t start = 0;
        const uint32_t child_mask = e.get_child_operation_mask(c);
        if (child_mask == 0 || (child_mask & mask) == 0 || uint64_t(start) >= uint64_t(address) + length ||
            end <= address || start == address)
            continue;
        const uint32_t difference = start - address;
        if (!found || difference < best)
            best = difference;
        found = true;
    }
    return best;
}

unsigned PGME_PFL_ALGORITHM::get_n_address_bits() const
{
    const unsigned width = m_flash.empty() ? 16 : current().data_width;
    return width == 8 ? m_pfl_ip_size + 1 : width == 32 ? m_pfl_ip_size - 1 : m_pfl_ip_size;
}

uint32_t PGME_PFL_ALGORITHM::extract_bit_info(uint64_t bit_offset, const uint8_t* data, size_t n_bytes) const
{
    if (data == nullptr)
        return 0;
    const unsigned width = m_flash.empty() ? 16 : current().data_width;
    uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i)
    {
        const uint64_t bit = bit_offset + i;
        if (bit / 8 < n_bytes && ((data[bit / 8] >> (bit % 8)) & 1) != 0)
            value |= 1u << i;
    }
    return value;
}

void PGME_PFL_ALGORITHM::read_settings()
{
    m_settings.crc_verify = cfg_user_ini_is_on(CRC_VERIFY_SETTING, false);
    m_settings.verify_options = cfg_get_user_ini_int_value(VERIFY_OPTIONS_SETTING, 0);
    m_settings.skip_empty_data = cfg_is_on("PGME_PFL_FLASH_SKIP_EMPTY_DATA", false);
    m_settings.word_pgm_pulse_us = cfg_get_int_value("PGM_FLASH_WORD_PGM_PULSE_US", 0);
    m_settings.buff_pgm_pulse_us = cfg_get_int_value("PGM_FLASH_BUFF_PGM_PULSE_US", 0);
    m_settings.pgm_n_retry = cfg_get_int_value("PGM_PFL_PGM_N_RETRY", 2);
    m_settings.fifosm_n_retry = cfg_get_int_value("PGM_PFL_FIFOSM_N_RETRY", 2);
    m_settings.fifosm_overwrite_read_status = cfg_is_on("PGM_PFL_OVERWRITE_FIFOSM_N_READ_STATUS", false);
    m_settings.fifosm_read_status = cfg_get_int_value("PGM_PFL_FIFOSM_N_READ_STATUS", 2000);
    m_settings.fifosm_second_attempts = cfg_get_int_value("PGM_PFL_FIFOSM_N_SECOND_ATTEMPTS", 2);
    m_settings.fifosm_third_attempts = cfg_get_int_value("PGM_PFL_FIFOSM_N_THIRD_ATTEMPTS", 2);
    m_settings.g18_area_programming = cfg_is_on("PGME_PFL_G18_AREA_PROGRAMMING", true);
    m_settings.use_word_pgm_mode = cfg_is_on("PGM_FLASH_USE_WORD_PGM_MODE", false);
    m_settings.default_mode = cfg_is_on("PGM_PFL_DEFAULT_MODE", false);
    m_settings.ignore_id_mismatch = cfg_is_on("PGM_PFL_IGNORE_FLASH_DEVICE_ID_MISMATCH", false);
    m_settings.extensive_debug = cfg_is_on("PGME_PFL_EXTENSIVE_DEBUG_MSG", false);
    m_settings.force_fast_cable = cfg_is_on("PGM_IP_FORCE_USE_FAST_LANCER", false);
    m_settings.fast_cable_extra_clk = cfg_get_int_value("PGM_IP_FAST_CABLE_EXTRA_CLK", 2);
}

void PGME_PFL_ALGORITHM::measure_cable()
{
    m_fast_cable = false;
    unsigned clock = 0;
    const bool locked = vji_lock_chain(m_chain, LOCK_WAIT_MS) == VJI_NO_ERROR;
    if (locked && vji_get_parameter(m_chain, "JtagClock", &clock) == VJI_NO_ERROR && clock > FAST_CABLE_HZ)
    {
        m_fast_cable = true;
        m_cable_clock_mhz = clock / 1000000;
    }
    vji_unlock_chain(m_chain);
    if (!m_fast_cable)
    {
        m_fast_cable = m_settings.force_fast_cable;
        if (m_fast_cable)
            m_cable_clock_mhz = 24;
    }
    m_extra_clk = 0;
    if (m_fast_cable)
        m_extra_clk = unsigned(std::clamp(m_settings.fast_cable_extra_clk, 1, 3));
    pgme_msg_debug("USB-Lancer II extra clock cycle: %d", int(m_extra_clk));
}

bool PGME_PFL_ALGORITHM::open_node(SLD_HUB_HANDLE hub, unsigned node_index, unsigned version)
{
    m_ip_version = version;
    if (version > 5)
        m_n_info_bits = 32;
    if (version <= 2)
        return false;
    if (sld_node_open(hub, node_index, &m_node) != SLD_NO_ERROR)
        return false;
    const SLD_ERROR lock = sld_node_lock_manual(m_node, 0);
    if (lock != SLD_NO_ERROR && lock != SLD_ALREADY_LOCKED)
    {
        decode_sld_error(lock);
        return false;
    }
    m_node_locked = true;
    uint8_t word[4] = {};
    if (pfl_node_access_ir(m_node, 17) != SLD_NO_ERROR ||
        pfl_node_access_dr(m_node, m_n_info_bits, nullptr, word) != SLD_NO_ERROR ||
        sld_node_flush(m_node) != SLD_NO_ERROR)
        return false;
    m_last_ip_instruction = 17;
    const uint32_t info = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 | uint32_t(word[3]) << 24;
    m_opt_base_addr = (info << 7) & 0x1FFFE000u;
    return true;
}

// The loader node on the hub of the position's device.
bool PGME_PFL_ALGORITHM::discover_ip(unsigned position)
{
    if (m_hardware == nullptr)
        return true;
    unsigned count = 0;
    char** devices = nullptr;
    if (sld_refresh_device(m_hardware) != SLD_NO_ERROR || sld_get_device(m_hardware, &count, &devices) != SLD_NO_ERROR ||
        count + PGME_PROGRAMMER::get_device_chain_dummy_bits(m_elements) != n_devices())
    {
        if (!m_quiet)
            pgme_post(MSG_PGME::E::BAD_JTAG_CHAIN());
        return false;
    }
    bool opened = true;
    for (unsigned p = 0, h = 0; p < n_devices() && !m_ip_found; ++p)
    {
        if (element(p)->get_device_name() == "PGM_DUMMY_PART")
            continue;
        const unsigned hub_index = h++;
        if (!m_op_mask[p].active && p != position)
            continue;
        SLD_HUB_NODE found;
        SLD_ERROR code = sld_hub_open(m_hardware, devices[hub_index], &m_hub[p]);
        if (code == SLD_NO_ERROR)
        {
            code = sld_hub_find_node(
                m_hub[p], [](const SLD_NODE_INFO& info) { return info.is_ours(LOADER_NODE_ID); }, &found);
            pgme_msg_debug("Detected hardware: %s node count->%d", m_hardware, int(found.node_count));
        }
        if (code == SLD_NO_ERROR)
        {
            m_ip_found = true;
            element(p)->pfl_loaded = true;
            pgme_msg_debug("Device %d PFL IP is version %d", int(p + 1), int(found.info.version));
            opened = open_node(m_hub[p], found.index, found.info.version);
        }
        if (!m_ip_found)
        {
            if (!m_quiet)
                pgme_post_loader_not_found(m_hardware, devices[hub_index], int(p + 1), LOADER_NODE_ID);
            return false;
        }
    }
    return m_ip_found && opened;
}

void PGME_PFL_ALGORITHM::release_hub()
{
    pgme_release_loader_node(m_node, m_node_locked, m_hub);
}

// Selects flash i, pulses the IP's information word and waits for the grant.
bool PGME_PFL_ALGORITHM::prepare_flash(unsigned i)
{
    m_flash_index = i;
    m_flash.push_back(PGME_PFL_FLASH_CONFIG());
    m_flash_size_bits.push_back(0);
    m_cfi.push_back(CFI_struct());
    m_cfi_bytes.emplace_back(576, 0);
    if (!set_active_flash_index(m_node, i) || !get_pfl_info(m_node, false, false, false))
        return false;
    const bool pulsed = get_pfl_info(m_node, false, false, true) && sld_node_delay(m_node, 50) == SLD_NO_ERROR &&
                        get_pfl_info(m_node, false, false, false) && sld_node_delay(m_node, 50) == SLD_NO_ERROR;
    if (!pulsed)
    {
        sld_node_delay(m_node, 50);
        return false;
    }
    if (m_pfl_ip_size == 0)
    {
        PGME_INTERNAL_ERROR("m_pfl_ip_size != 0");
        return false;
    }
    return get_flash_access(m_node);
}

bool PGME_PFL_ALGORITHM::init(unsigned position)
{
    m_ip_found = false;
    // A file made for another FPGA must not reach the flashes behind this one.
    if (!check_flash_files_fit_loaders(position))
        return false;
    bool ok = set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, position, true, false);
    read_settings();
    m_flash_default_mode = false;
    m_hardware = nullptr;
    if (sld_get_hardware_name(m_vji_pid, &m_hardware) != SLD_NO_ERROR)
        m_hardware = nullptr;
    measure_cable();
    ok = discover_ip(position) && ok;
    m_n_flash = ok ? get_n_flash(m_node) : 0;
    if (!ok || m_n_flash == 0 || m_n_flash > MAX_FLASHES)
        return false;
    bool some = false;
    bool last_found = false;
    for (unsigned i = 0; i < m_n_flash; ++i)
    {
        last_found = prepare_flash(i);
        set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, position, false, false);
        last_found = last_found && identify_flash(position);
        some = some || last_found;
    }
    return some && last_found;
}

// The flash back in read mode and the IP's last instruction, then the hub
// released. With the initiate-configuration flag of the element being
// ended, the FPGA reconfigures: families 14, 16 and 18 by their JTAG
// instruction 28 once the hub is released, the others by the IP's request.
bool PGME_PFL_ALGORITHM::end(unsigned position)
{
    set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, position, false, false);
    const PGM_CHAIN_ELEMENT* ended = position < n_devices() ? element(position) : nullptr;
    const bool reconfigure =
        ended != nullptr && (ended->get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION) != 0 && ended->pfl_loaded;
    const bool by_jtag = reconfigure && reconfigures_by_jtag(*ended);
    if (m_node != 0 && m_ip_found && !m_flash.empty())
    {
        if (shift_flash_instruction(m_node, read_mode_command()))
        {
            get_pfl_info(m_node, reconfigure && !by_jtag, reconfigure && !by_jtag, false);
            shift_ip_instruction(m_node, 0);
        }
        decode_sld_error(sld_node_flush(m_node));
    }
    release_hub();
    return !by_jtag || reconfigure_by_jtag(position);
}

bool PGME_PFL_ALGORITHM::reconfigures_by_jtag(const PGM_CHAIN_ELEMENT& e)
{
    const PGM_DEVICE* device = e.get_device();
    return device != nullptr &&
           pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::RECONFIGURED_AFTER_FLASH_LOADER);
}

// Instruction 28 into the position's device, BYPASS into the others, in one
// scan of the whole chain (the device nearest TDO shifted first); then BYPASS
// everywhere, so no later scan of the chain loads 28 again.
std::vector<uint8_t> PGME_PFL_ALGORITHM::instruction_stream(unsigned position, PGM_INSTR_NAME name,
                                                            unsigned& n_bits) const
{
    std::vector<uint8_t> stream(1, 0);
    n_bits = 0;
    for (unsigned i = n_devices(); i-- > 0;)
    {
        const PGM_BIT_ARRAY& code = element(i)->instr(i == position ? name : PGM_INSTR_NAME(0));
        for (unsigned b = 0; b < code.n_bits(); ++b, ++n_bits)
        {
            stream.resize(n_bits / 8 + 1, 0);
            if ((code.get_data()[b / 8] >> (b % 8)) & 1)
                stream[n_bits / 8] = uint8_t(stream[n_bits / 8] | (1u << (n_bits % 8)));
        }
    }
    return stream;
}

bool PGME_PFL_ALGORITHM::reconfigure_by_jtag(unsigned position)
{
    unsigned n_bits = 0;
    const std::vector<uint8_t> reconfigure = instruction_stream(position, PGM_INSTR_NAME(28), n_bits);
    const std::vector<uint8_t> bypass = instruction_stream(position, PGM_INSTR_NAME(0), n_bits);
    if (!request_hardware())
        return false;
    VJI_OPEN* open = nullptr;
    VJI_ERROR code = vji_open_entire_device_chain(m_chain, &open, 1, "Zentrel Programmer");
    vji_unlock_chain(m_chain);
    if (code == VJI_NO_ERROR)
    {
        code = vji_lock(open, LOCK_WAIT_MS, VJI_PACK_STYLE(1));
        if (code == VJI_NO_ERROR)
            code = vji_access_ir(open, n_bits, reconfigure.data(), nullptr, 0);
        if (code == VJI_NO_ERROR)
            code = vji_flush(open);
        if (code == VJI_NO_ERROR)
            code = vji_access_ir(open, n_bits, bypass.data(), nullptr, 0);
        if (code == VJI_NO_ERROR)
            code = vji_flush(open);
        vji_unlock(open);
        vji_close_device(open);
    }
    if (code != VJI_NO_ERROR)
        decode_error(code);
    return code == VJI_NO_ERROR;
}

unsigned PGME_PFL_ALGORITHM::get_n_cfi_flash(unsigned position)
{
    m_ip_found = false;
    set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, position, false, false);
    m_hardware = nullptr;
    if (sld_get_hardware_name(m_vji_pid, &m_hardware) != SLD_NO_ERROR)
        m_hardware = nullptr;
    m_n_flash = discover_ip(position) ? get_n_flash(m_node) : 0;
    release_hub();
    return m_n_flash;
}

std::string PGME_PFL_ALGORITHM::get_cfi_string(unsigned position)
{
    if (position >= n_devices())
        return std::string();
    PGM_CHAIN_ELEMENT& e = *element(position);
    const unsigned before = e.get_n_children(7);
    e.setup_child_device("CFI_1Gb", 1, false);
    e.has_pfl_child = true;
    m_quiet = true;
    const bool ok = init(position);
    m_quiet = false;
    std::string name;
    if (ok && !m_flash_size_bits.empty() && (m_flash_size_bits[0] >> 20) != 0)
        name = size_name(m_paired_x16 ? m_flash_size_bits[0] >> 21 : m_flash_size_bits[0] >> 20, m_paired_x16);
    else
        e.has_pfl_child = false;
    end(position);
    e.set_bitfield(nullptr);
    release_query_children(e, before);
    return name;
}

void PGME_PFL_ALGORITHM::get_cfi_string_list(std::vector<std::string>* names, unsigned position, unsigned n_flash)
{
    if (names == nullptr || position >= n_devices() || n_flash == 0 || n_flash > MAX_FLASHES)
        return;
    PGM_CHAIN_ELEMENT& e = *element(position);
    const unsigned before = e.get_n_children(7);
    for (unsigned i = 0; i < n_flash; ++i)
        e.setup_child_device("CFI_1GB", 1, false);
    e.has_pfl_child = true;
    m_quiet = true;
    const bool ok = init(position);
    m_quiet = false;
    std::vector<uint64_t> sizes(n_flash, 0);
    for (unsigned i = 0; ok && i < n_flash && i < m_flash_size_bits.size(); ++i)
        sizes[i] = m_flash_size_bits[i] >> 20;
    const bool all = std::find(sizes.begin(), sizes.end(), 0u) == sizes.end();
    if (all)
        for (uint64_t mbit : sizes)
            names->push_back(size_name(mbit, false));
    else
        e.has_pfl_child = false;
    end(position);
    e.set_bitfield(nullptr);
    release_query_children(e, before);
}

// The children a name query gave the element go again, so that a later
// query or run counts the element's flashes from its own children; those
// keep their operations.
void PGME_PFL_ALGORITHM::release_query_children(PGM_CHAIN_ELEMENT& e, unsigned before)
{
    e.remove_children_from(before);
}
