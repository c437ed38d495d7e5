// Set-up, loader discovery, grant, device selection and end of the serial
// flash loader algorithm.
#include "pgme_sfl_algorithm.h"

#include "pgme_family_step.h"
#include "pgme_msgs.h"
#include "pgme_programmer.h"
#include "pgme_unknown_chain.h"

#include "debughub.h"
#include "genutil.h"
#include "jtaglink.h"

#include <algorithm>
#include <memory>

namespace {

// Brings up a serial flash loader session over JTAG and takes it down again. init() selects the
// devices, finds their loaders, checks their data, opens and locks the chain and reads the flash
// identification; end() gives the access back, closes the chain and clears the per-device tables.
// The selection lives in m_op_mask and is rewritten by set_sfl_active_device(), while
// m_enhanced_sfl, one flag for the whole chain, picks the request codes. m_chain_open tells
// unlock() whether there is anything to close.
constexpr unsigned SFL_FAMILY = 10;
constexpr unsigned GRANT_REQUEST = PGMIO_SFL_CODE::REQUEST;
constexpr unsigned GRANT_REQUEST_V0 = 2;
constexpr unsigned RELEASE_REQUEST = PGMIO_SFL_CODE::RELEASE;
constexpr unsigned RELEASE_REQUEST_V0 = 1;
constexpr unsigned CHIP_SELECT = PGMIO_SFL_CODE::CHIP_SELECT;
// The elapsed seconds must exceed this value, so a difference of exactly 5 still allows another
// scan.
constexpr unsigned GRANT_TIMEOUT_S = 5;
constexpr uint32_t LANE_RECOVERY = 0x400;
constexpr unsigned LOCK_WAIT_MS = 10000;
const char* const DUMMY_PART = "PGM_DUMMY_PART";

bool is_dummy(const PGM_CHAIN_ELEMENT* element)
{
    return element->get_device_name() == DUMMY_PART;
}

}  // namespace

PGME_SFL_ALGORITHM::PGME_SFL_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                       VJI_CHAIN* jtag, unsigned vji_pid)
    : PGME_ALGORITHM(programmer, chain, jtag, "SFL", "SFL programming algorithm", "1.0", false),
      m_flash_manager(std::make_unique<PGMDEV_FLASH_MANAGER>(1, int(chain->size()), 0, 0)),
      m_vji_pid(vji_pid)
{
    set_family_mask(SFL_FAMILY);
    // Sized here because init() selects devices, which reads m_loader, before discover_loaders()
    // has filled it.
    m_loader.assign(chain->size(), false);
}

PGME_SFL_ALGORITHM::~PGME_SFL_ALGORITHM()
{
    // A run that stopped before end() still holds the open chain; it is closed here.
    if (m_chain_open)
        unlock(true);
}

// Counts from the family registry and the chain's elements, not from m_n_active, so it does not
// depend on an earlier selection. The two flash flags play no part.
unsigned PGME_SFL_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_SFL, PGM_JTAG, *device_chain(), mask, index);
}

bool PGME_SFL_ALGORITHM::unlock(bool)
{
    if (!m_chain_open)
        return true;
    VJI_OPEN* open = first_open_id();
    // Cleared before the close, so a later call, the destructor's included, finds nothing to do
    // even when the close fails.
    m_chain_open = false;
    if (open == nullptr)
        return true;
    vji_unlock(open);
    return vji_close_device(open) == VJI_NO_ERROR;
}

// Gives 0 both for a plain loader and for a position without an entry, as before discovery; 0
// alone does not prove that a loader was found.
unsigned PGME_SFL_ALGORITHM::loader_version(unsigned position) const
{
    return position < m_sfl_ip_version.size() ? m_sfl_ip_version[position] : 0;
}

bool PGME_SFL_ALGORITHM::check_for_unknown_device_chain() const
{
    return pgme_chain_has_no_unknown_device(*m_elements);
}

bool PGME_SFL_ALGORITHM::init(unsigned position)
{
    if (!check_for_unknown_device_chain())
    {
        std::unique_ptr<MSG_O> message(MSG_PGME::O::SFL_CANT_PROGRAM_UNKNOWN_DEVICE_CHAIN());
        message->show();
        return false;
    }
    // A file made for another FPGA must not reach the flash behind this one.
    if (!check_flash_files_fit_loaders(position))
        return false;
    // Must come before discovery and the data check, which skip inactive devices. The filter of
    // all ones accepts any operation of child 0, and offset 0 leaves out devices without data.
    set_sfl_active_device(0, position, 0, 0xFFFFFFFF);
    if (!discover_loaders() || !check_data() || !open_and_lock())
        return false;
    const unsigned found = read_silicon_id(PGME_ALL_DEVICES);
    if (found == 0 || found == 0xFFFFFFFF)
    {
        // Only the lock is given back. m_chain_open is left alone, so unlock(), from end() or the
        // destructor, still closes the device.
        vji_unlock(first_open_id());
        return false;
    }
    return true;
}

// The loader of every active device, from the nodes of its debug hub; the
// hub devices skip the chain's dummy parts.
bool PGME_SFL_ALGORITHM::discover_loaders()
{
    // When no hardware name is found below, these zeros stay and discovery counts as passed, with
    // no entry of m_loader set.
    m_sfl_ip_version.assign(n_devices(), 0);
    char* hardware = nullptr;
    if (sld_get_hardware_name(m_vji_pid, &hardware) != SLD_NO_ERROR || hardware == nullptr)
        return true;
    unsigned count = 0;
    char** devices = nullptr;
    if (sld_get_device(hardware, &count, &devices) != SLD_NO_ERROR)
        return false;
    // A differing count gets one refresh and a second reading before it is judged. Dummy parts
    // also make the counts differ, so the real comparison follows with them added.
    if (count != n_devices() &&
        (sld_refresh_device(hardware) != SLD_NO_ERROR || sld_get_device(hardware, &count, &devices) != SLD_NO_ERROR))
        return false;
    // A chain description of more (or fewer) devices than the chain holds:
    // named as the chain check of the other families names it.
    if (PGME_PROGRAMMER::get_device_chain_dummy_bits(m_elements) + count != n_devices())
    {
        pgme_post(MSG_PGME::E::CHAIN_LENGTH_MISMATCH(int(n_devices()), int(count)));
        m_sfl_error = true;
        return false;
    }
    bool ok = true;
    bool have_reference = false;
    unsigned reference = 0;
    for (unsigned i = 0, h = 0; ok && i < n_devices(); ++i)
    {
        if (is_dummy(element(i)))
            continue;
        // Counted for inactive devices too, or the later ones would be looked up under the wrong
        // hub device. In a chain of a real part, a dummy and a real part, the last has i = 2 but
        // hub_index = 1.
        const unsigned hub_index = h++;
        if (!active(i))
            continue;
        SLD_HUB_HANDLE hub = 0;
        SLD_HUB_NODE node;
        const bool found =
            sld_hub_open(hardware, devices[hub_index], &hub) == SLD_NO_ERROR &&
            sld_hub_find_node(hub, [](const SLD_NODE_INFO& info) { return info.is_ours(LOADER_NODE_ID); }, &node) ==
                SLD_NO_ERROR;
        const unsigned version = node.info.version;
        // The open may have succeeded although the node was not found, so the handle decides, not
        // found.
        if (hub != 0)
            sld_hub_close(hub);
        if (!found)
        {
            const bool absent = pgme_post_loader_not_found(hardware, devices[hub_index], int(i + 1), LOADER_NODE_ID);
            // A .jic run that leaves the device's own image alone expects
            // the loader there already; say how to have it configured.
            if (absent && element(i)->is_sfl() && (element(i)->get_operation_mask() & PGM_OP_PROGRAM) == 0)
                pgme_post(MSG_PGME::I::FLASH_LOADER_BY_LETTER_I());
            m_sfl_error = true;
            return false;
        }
        m_loader[i] = true;
        m_sfl_ip_version[i] = version;
        pgme_msg_debug("Device %d SFL IP is version %d", int(i + 1), int(version));
        // These flags hold for the whole chain and are overwritten by each loader found; the
        // consistency test below is what makes one value fit all of them.
        m_enhanced_sfl = version >= 1 && version <= 3;
        m_speed_mode_sfl = version == 2 || version == 3;
        // Versions 2 and 3 may share a chain, any other mix is refused: 2 then 3 passes, while 0
        // then 1, or 1 then 2, fails.
        const bool consistent = !have_reference || version == reference ||
                                ((version == 2 || version == 3) && (reference == 2 || reference == 3));
        if (!consistent)
        {
            pgme_post(MSG_PGME::E::SFL_VERSION_INCONSISTENCE());
            m_sfl_error = true;
            ok = false;
        }
        have_reference = true;
        reference = version;
    }
    return ok;
}

// Every active element carries its flash image for the one flash child.
bool PGME_SFL_ALGORITHM::check_data() const
{
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        if (!active(i))
            continue;
        const PGMIO_BITFIELD* data = element(i)->get_bitfield();
        // Only a run that neither programs nor verifies may come without a file; a file that is
        // present must still have its base address.
        const bool reads_only = (element(i)->get_child_operation_mask(0) & (PGM_OP_PROGRAM | PGM_OP_VERIFY)) == 0;
        if ((data == nullptr && !reads_only) || (data != nullptr && data->get_sec_base_address(0) == nullptr))
            PGME_INTERNAL_ERROR("element->get_bitfield()->get_sec_base_address() != NULL");
        if (element(i)->get_n_children(PGM_POF_BLOCK_FLASH) != 1)
            PGME_INTERNAL_ERROR("element->get_n_children() == 1");
    }
    return true;
}

bool PGME_SFL_ALGORITHM::open_and_lock()
{
    if (!request_hardware())
        return false;
    VJI_ERROR code = vji_open_entire_device_chain(m_chain, &m_open_ids[0], 1, "Zentrel Programmer");
    // Done before the result is tested, so a failed open does not leave the chain locked.
    vji_unlock_chain(m_chain);
    if (code != VJI_NO_ERROR)
    {
        decode_error(code);
        return false;
    }
    m_n_open = 1;
    // Set before the lock is tried: when the lock fails, unlock() still knows that there is an
    // open device to close.
    m_chain_open = true;
    code = vji_lock(first_open_id(), LOCK_WAIT_MS, VJI_PACK_STYLE(1));
    if (code != VJI_NO_ERROR)
    {
        vji_unlock(first_open_id());
        decode_error(code);
        return false;
    }
    return true;
}

// Asks every active loader for access to its flash and repeats the same scan until one scan shows
// all of them granted, or time runs out. The hub tables, m_lane_recovery_allowed and
// m_expected_flash_count must already have an entry per device, as they are indexed here without
// being sized.
bool PGME_SFL_ALGORITHM::determine_sfl_granted()
{
    if (!load_jtag_instruction(PGM_INSTR_USER1, false))
        return false;
    ARRAYS arrays = bypass_arrays();
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i))
        {
            const unsigned m = m_hub_ir_length[i];
            arrays[i] = PGM_BIT_ARRAY(m + m_node_address_bits[i]);
            // The request code takes the low m bits and the node address the bits above: with m =
            // 12 and 2 address bits the array has 14 bits, the address in bits 12 and 13.
            arrays[i].set_data_in_dword(0, m, m_enhanced_sfl ? GRANT_REQUEST : GRANT_REQUEST_V0);
            arrays[i].set_data_in_dword(m, m_node_address_bits[i], m_node_address[i]);
        }
    unsigned n_bits = 0;
    const std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
    std::vector<bool> granted(n_devices(), false);
    const time_t start = gen_get_seconds();
    // The counter stops at 3, since only the first scan, the second and later ones need telling
    // apart.
    for (unsigned scans = 0;; scans = scans < 3 ? scans + 1 : 3)
    {
        std::vector<uint8_t> captured;
        if (!scan_dr(stream, n_bits, &captured))
            return false;
        // A JTAG register is captured before the new value takes effect, so the first capture
        // cannot answer this request and is dropped.
        if (scans > 0)
        {
            bool all = true;
            unsigned bit = 0;
            // Walks the devices backwards because the stream holds the last element's array first.
            // With arrays of 14, 1 and 14 bits, device 2 starts at bit 0, device 1 at 14 and
            // device 0 at 15.
            for (unsigned k = n_devices(); k-- > 0;)
            {
                const unsigned length = arrays[k].n_bits();
                uint32_t status = 0;
                for (unsigned j = 0; j < length && j < 32; ++j)
                    status |= uint32_t((captured[(bit + j) / 8] >> ((bit + j) % 8)) & 1) << j;
                // Advances before the active test, because a bypassed device also takes up its bit
                // in the stream.
                bit += length;
                if (!active(k))
                    continue;
                // Overwritten on each scan, so a grant seen earlier but gone now does not count.
                granted[k] = m_enhanced_sfl ? (status & 0x800) != 0 : (status & 0x8) != 0;
                if (m_enhanced_sfl)
                    m_lane_recovery_allowed[k] = (status & LANE_RECOVERY) != 0;
                if (m_enhanced_sfl && scans == 1)
                {
                    // Bits 6 to 9 hold the flash count. Status 0x8C0 is granted with 3 flashes;
                    // 0xA40 reads as 9, which is out of range and becomes 1.
                    const unsigned count = (status >> 6) & 0xF;
                    m_expected_flash_count[k] = count == 0 || count > 8 ? 1 : count;
                }
                all = all && granted[k];
            }
            if (all)
                return true;
        }
        if (gen_get_seconds() - start > time_t(GRANT_TIMEOUT_S))
        {
            for (unsigned i = 0; i < n_devices(); ++i)
                if (active(i) && !granted[i])
                    pgme_post(MSG_PGME::E::SFL_GRANTED_FAILED(int(i + 1)));
            return false;
        }
    }
}

// Returns whether a device at the position has data beyond the offset, even if its operations do
// not match the filter and it stays inactive. Devices skipped by a continue keep the active flag
// they had.
bool PGME_SFL_ALGORITHM::set_sfl_active_device(unsigned offset, unsigned position, unsigned child, unsigned filter)
{
    bool result = false;
    bool released = false;
    if (position == PGME_ALL_DEVICES)
        m_n_active = 0;
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        PGM_CHAIN_ELEMENT* e = element(i);
        if (!(e->is_sfl() || m_loader[i] || e->enhanced_sfl || e->has_sfl_child))
            continue;
        if (e->get_n_children(PGM_POF_BLOCK_FLASH) != 1)
            PGME_INTERNAL_ERROR("element->get_n_children() == 1");
        const uint32_t op = e->get_child_operation_mask(child);
        const PGM_DEVICE* flash = e->get_sec_device(0);
        if (op == 0 || flash == nullptr || !m_family_mask->is_set(unsigned(flash->get_family_type())))
            continue;
        bool selected = false;
        // A blank check reads past the data, to the flash's end.
        const uint64_t extent =
            filter == PGM_OP_BLANK_CHECK ? std::max(data_bytes(i), read_back_bytes(i, filter)) : data_bytes(i);
        // The offset must lie inside the data: with 0x300 bytes, offset 0x200 selects the device
        // and 0x300 does not.
        if (extent > offset)
        {
            selected = position == PGME_ALL_DEVICES || position == e->get_position();
            result = result || selected;
        }
        else if (!released && m_chain_open)
        {
            // Sent at most once per call, and before this device's active flag is cleared below.
            released = true;
            load_asc_instruction(1);
        }
        m_op_mask[i].active = selected && (op & filter) != 0 ? 1 : 0;
        // Counts the devices that passed the tests above, including those left inactive for want
        // of data or a matching operation.
        if (position == PGME_ALL_DEVICES)
            ++m_n_active;
    }
    m_active_device = position;
    return result;
}

// The result speaks for the USER0 load only; the outcome of the release request is not part of it.
bool PGME_SFL_ALGORITHM::reset_sfl_asmi_request()
{
    const bool result = load_jtag_instruction(PGM_INSTR_USER0, true);
    load_asc_instruction(m_enhanced_sfl ? RELEASE_REQUEST : RELEASE_REQUEST_V0);
    return result;
}

bool PGME_SFL_ALGORITHM::set_device_ncso(unsigned device, unsigned ncs)
{
    if (!(device < n_devices() && active(device) && ncs < 3))
        PGME_INTERNAL_ERROR("device_index < n_devices && m_op_mask[device_index].active && "
                            "ncs < PGM_MAX_AS_SUPPORTED_CASCADED_FLASH_COUNT");
    if (!load_asc_instruction(CHIP_SELECT, device) || !load_jtag_instruction(PGM_INSTR_USER0, false, device))
        return false;
    const unsigned n = n_devices();
    std::vector<uint8_t> stream((n + 7 + 7) / 8, 0);
    // The devices after the target come first with one bypass bit each, then the select bits, one
    // bit per chip select. For n = 3, device 1 and ncs 2 this is bit 3, so the first byte is 0x08.
    const unsigned bit = n - 1 - device + ncs;
    stream[bit / 8] |= uint8_t(1u << (bit % 8));
    return scan_dr(stream, n + 7, nullptr);
}

bool PGME_SFL_ALGORITHM::end()
{
    // Earlier steps may have narrowed the selection to one device or one operation; the release
    // and the flag test below need all of them again.
    set_sfl_active_device(0, PGME_ALL_DEVICES, 0, 0xFFFFFFFF);
    bool result = true;
    if (m_chain_open)
    {
        if (!m_opened_for_jic)
            reset_sfl_asmi_request();
        bool initcfg = false;
        for (unsigned i = 0; i < n_devices(); ++i)
            initcfg = initcfg || (active(i) && m_loader[i] && (element(i)->get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION));
        // Left out after a loader error, even when an element asks for it.
        if (initcfg && !m_sfl_error)
            result = load_jtag_instruction(PGM_INSTR_NAME(28), true);
        // The load stands left of the && so that it runs even when the step before it failed.
        result = load_jtag_instruction(PGM_INSTR_USER0, true) && result;
        unlock(true);
    }
    // Cleared even when the chain was never opened. m_loader and m_sfl_ip_version stay, so
    // loader_version() still answers after the run.
    m_node_address_bits.clear();
    m_node_address.clear();
    m_hub_ir_length.clear();
    m_expected_flash_count.clear();
    m_asc_mode_info.clear();
    m_lane_recovery_allowed.clear();
    m_detected_flash_count.clear();
    return result;
}
