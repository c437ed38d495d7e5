#include "pgme_programmer.h"

#include "pgme_msgs.h"
#include "pgme_tap_list.h"
#include "pgme_tova2_link.h"
#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>

namespace {

// Operation bits of a chain element.
constexpr unsigned OP_PROGRAM = 0x1;
constexpr unsigned OP_EXAMINE = 0x8;
constexpr unsigned OP_ISP_CLAMP = 0x40;
constexpr unsigned OP_IGNORED_BY_CHECK = 0x200;
constexpr unsigned LAST_FAMILY = 68;

// Legal operation masks.
constexpr unsigned MASK_STANDARD = 0x8F;  // program, verify, blank-check, examine, erase
constexpr unsigned MASK_SECURE_CHECKSUM = 0xBF;
constexpr unsigned MASK_SOCKET_CPLD = 0x17;
constexpr unsigned MASK_ALL = 0xFF;
constexpr unsigned MASK_NO_CHECKSUM = 0xDF;
constexpr unsigned MASK_WITH_CLAMP = 0xCF;
constexpr unsigned MASK_READ_ONLY = 0x8C;

struct FAMILY_MASK_ROW
{
    unsigned family;
    unsigned mask;
};

// Legal masks of the in-socket mode, by algorithm family.
const FAMILY_MASK_ROW in_socket_masks[] = {
    {10, MASK_STANDARD}, {22, MASK_STANDARD}, {23, MASK_STANDARD}, {43, MASK_STANDARD}, {51, MASK_STANDARD},
    {64, MASK_STANDARD}, {38, MASK_SECURE_CHECKSUM}, {40, MASK_SECURE_CHECKSUM}, {41, MASK_SECURE_CHECKSUM},
    {39, MASK_SOCKET_CPLD}, {42, MASK_SOCKET_CPLD},
};

// Legal masks of the JTAG mode, by algorithm family (families 10 and 51
// depend on the file and are handled apart).
const FAMILY_MASK_ROW jtag_masks[] = {
    {22, MASK_STANDARD}, {23, MASK_STANDARD}, {37, MASK_STANDARD}, {43, MASK_STANDARD}, {64, MASK_STANDARD},
    {38, MASK_SECURE_CHECKSUM}, {40, MASK_SECURE_CHECKSUM}, {39, MASK_SOCKET_CPLD}, {42, MASK_SOCKET_CPLD},
    {41, MASK_ALL}, {44, MASK_NO_CHECKSUM}, {63, MASK_NO_CHECKSUM},
};

// The CPLD and configuration-device families of the chain check.
const unsigned cpld_families[] = {22, 23, 38, 39, 40, 41, 42, 44, 63, 64};

template <size_t N>
const FAMILY_MASK_ROW* find_row(const FAMILY_MASK_ROW (&rows)[N], unsigned family)
{
    for (const FAMILY_MASK_ROW& row : rows)
        if (row.family == family)
            return &row;
    return nullptr;
}

bool is_cpld_family(unsigned family)
{
    for (unsigned f : cpld_families)
        if (f == family)
            return true;
    return false;
}

std::string normalised_extension(const std::string& extension)
{
    return !extension.empty() && extension[0] == '.' ? extension : "." + extension;
}

bool extension_is(const std::string& extension, FIO_EXTENSION_TYPE type)
{
    return extension == FIO_EXTENSION_TYPE_INFO::get_extension_string(type);
}

constexpr FIO_EXTENSION_TYPE EXT_SOF = 84;
constexpr FIO_EXTENSION_TYPE EXT_RBF = 91;
constexpr FIO_EXTENSION_TYPE EXT_JIC = 108;
constexpr FIO_EXTENSION_TYPE EXT_EKP = 113;

void check_family_number(unsigned family)
{
    if (family > LAST_FAMILY)
        PGME_INTERNAL_ERROR("Unsupported family");
}

// Examine reads a device; it is not combined with operations that change it.
bool examine_alone(unsigned mask)
{
    return (mask & OP_EXAMINE) == 0 || mask == OP_EXAMINE;
}

bool jtag_configured(const PGM_DEVICE* device)
{
    return device->get_device_info().jtag_program_initialize_microsec != 0;
}

// The one flash child of a serial-flash-loader element must not combine
// Examine with other operations.
bool sfl_child_fits(const PGM_CHAIN_ELEMENT* element)
{
    if (element->get_n_children(PGM_POF_BLOCK_FLASH) != 1)
        PGME_INTERNAL_ERROR("element->get_n_children() == 1");
    return examine_alone(element->get_child_operation_mask(0));
}

bool flash_fpga_fits(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT* element, unsigned mask)
{
    bool fits;
    if (element->is_sram_quenby(nullptr))
        fits = mode == PGM_PASSIVE_SERIAL || (mode == PGM_JTAG && ((mask & OP_PROGRAM) || mask == 0));
    else
    {
        for (unsigned i = 0; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
            mask |= element->get_child_operation_mask(i);
        fits = mode == PGM_PASSIVE_SERIAL || (mode == PGM_JTAG && ((mask & MASK_WITH_CLAMP) || mask == 0));
    }
    if (mode == PGM_JTAG && (element->is_sfl() || element->has_sfl_child))
        fits = sfl_child_fits(element);
    return fits;
}

bool element_fits(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element->get_device();
    if (device == nullptr)
    {
        // A STAPL program plays on the whole chain and names no device.
        const PGMIO_BITFIELD* data = element->get_bitfield();
        return data != nullptr && data->get_file_kind() == PGMIO_FILE_STAPL &&
               (mode == PGM_JTAG || mode == PGM_IN_SOCKET);
    }
    const unsigned family = device->get_user_family_type();
    const unsigned mask = element->get_operation_mask() & ~OP_IGNORED_BY_CHECK;
    if (device->has_feature(PGM_FAMILY_FEATURE::FLASH_FPGA))
        return flash_fpga_fits(mode, element, mask);
    if (device->get_device_info().support_ekp && (mask == 0x4 || mask == 0x8 || mask == 0x800))
        return mode == PGM_JTAG;
    // A trace log fits a JTAG run; the run order names it when no family
    // writes it.
    if (jtag_configured(device))
        return mode == PGM_PASSIVE_SERIAL ||
               (mode == PGM_JTAG && ((mask & ~PGM_OP_TRACE) == 0 || (mask & ~PGM_OP_TRACE) == OP_PROGRAM));
    if (is_cpld_family(family))
        return (mode == PGM_IN_SOCKET || mode == PGM_JTAG) && examine_alone(mask & ~OP_ISP_CLAMP);
    if (device->has_feature(PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE))
    {
        if (mode == PGM_JTAG)
            return element->is_sfl() && sfl_child_fits(element);
        return (mode == PGM_IN_SOCKET || mode == PGM_ACTIVE_SERIAL) && examine_alone(mask);
    }
    if (family <= LAST_FAMILY && mask == 0)
        return true;
    return device->get_name() == "MULTIPLE";
}

const char* mode_text(PGM_PROGRAMMING_MODE mode)
{
    switch (mode)
    {
    case PGM_PASSIVE_SERIAL: return "Passive Serial";
    case PGM_IN_SOCKET: return "In-Socket";
    case PGM_JTAG: return "JTAG";
    case PGM_ACTIVE_SERIAL: return "Active Serial";
    default: return "this";
    }
}

// Why the chain check refused the run: the front ends check each element
// before a run, so a refusal here would otherwise fail without a word.
void post_misfit(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    const std::string device = element.get_device() != nullptr ? element.get_device_name() : "without a device record";
    std::unique_ptr<MSG_E> message(MSG_PGME::E::PROCESSING_ERROR(
        "device " + device + " at device index " + std::to_string(element.get_position() + 1) +
        " can't take the requested operations in " + mode_text(mode) + " programming mode"));
    message->post();
}

bool jtag_legal(const PGM_DEVICE* device, unsigned* legal_mask, const std::string& extension,
                bool refuse_fileless_serial_device, bool is_sram_quenby)
{
    if (device->has_feature(PGM_FAMILY_FEATURE::FLASH_FPGA))
    {
        const bool sram = extension_is(extension, EXT_SOF) || extension_is(extension, EXT_JIC) ||
                          extension_is(extension, EXT_EKP) || is_sram_quenby;
        *legal_mask = sram ? OP_PROGRAM : MASK_WITH_CLAMP;
        return true;
    }
    if (jtag_configured(device))
    {
        *legal_mask = OP_PROGRAM;
        return true;
    }
    if (device->has_feature(PGM_FAMILY_FEATURE::LOADER_FLASH))
    {
        if (extension_is(extension, EXT_JIC))
            *legal_mask = MASK_STANDARD;
        else if (extension == "." && !refuse_fileless_serial_device)
            *legal_mask = MASK_READ_ONLY;
        else
            return false;
        return true;
    }
    if (const FAMILY_MASK_ROW* row = find_row(jtag_masks, device->get_user_family_type()))
    {
        *legal_mask = row->mask;
        return true;
    }
    const unsigned number = device->get_family_type();
    check_family_number(number);
    if (number == 0 && !cfg_is_on("PGME_ALLOW_INVALID_FAMILY", false))
        return false;
    *legal_mask = 0;  // bypassed: in the chain, no operation
    return true;
}

}  // namespace

// ---------------------------------------------------------------- object

PGME_PROGRAMMER::PGME_PROGRAMMER()
{
    m_mutex = thr_mutex_create();
    m_tova2_engine = pgme_create_tova2_engine();
}

PGME_PROGRAMMER::~PGME_PROGRAMMER()
{
    delete m_hardware;
    pgme_delete_tova2_engine(m_tova2_engine);
    thr_mutex_destroy(m_mutex);
}

TOVA2_PROGRAMMER_ENGINE* PGME_PROGRAMMER::get_tova2_engine() const
{
    return m_tova2_engine;
}

// ---------------------------------------------------------------- hardware

bool PGME_PROGRAMMER::set_hardware(unsigned index)
{
    delete m_hardware;
    m_hardware = new VJI_HARDWARE{};
    if (vji_find_hardware(index, m_hardware, 0) != VJI_NO_ERROR)
    {
        delete m_hardware;
        m_hardware = nullptr;
    }
    return m_hardware != nullptr;
}

unsigned PGME_PROGRAMMER::get_vji_feautures() const
{
    return m_hardware ? m_hardware->features : 0;
}

unsigned PGME_PROGRAMMER::get_vji_pid() const
{
    return m_hardware ? m_hardware->persistent_id : 0;
}

VJI_CHAIN* PGME_PROGRAMMER::get_chain_id() const
{
    return m_hardware ? m_hardware->chain_id : nullptr;
}

const char* PGME_PROGRAMMER::get_vji_hardware_name() const
{
    return m_hardware ? m_hardware->hw_name : nullptr;
}

bool PGME_PROGRAMMER::request_hardware()
{
    pgme_msg_debug("Request Hardware");
    return m_hardware != nullptr;
}

bool PGME_PROGRAMMER::release_hardware()
{
    pgme_msg_debug("Release Hardware");
    return true;
}

// ---------------------------------------------------------------- progress

void PGME_PROGRAMMER::set_progress_func(PROGRESS_FUNC func)
{
    m_progress_func = func;
}

PGME_PROGRAMMER::PROGRESS_FUNC PGME_PROGRAMMER::get_progress_func() const
{
    return m_progress_func;
}

void PGME_PROGRAMMER::set_percent_complete(unsigned percent)
{
    if (m_percent_at_stop == NO_STOP && get_user_stop())
        m_percent_at_stop = m_previous_percent;
    if (percent == m_previous_percent)
        return;
    report_percent(percent);
}

void PGME_PROGRAMMER::end_progress(bool succeeded)
{
    if (succeeded)
    {
        if (m_previous_percent != 100)
            report_percent(100);
        return;
    }
    if (!get_user_stop())
        return;
    // A canceled run did not complete, whatever was still shifted after the
    // stop: it ends at the progress the stop found.
    const unsigned at_stop = m_percent_at_stop == NO_STOP ? m_previous_percent : m_percent_at_stop;
    const unsigned shown = std::min(at_stop, 99u);
    if (shown != m_previous_percent)
        report_percent(shown);
}

void PGME_PROGRAMMER::report_percent(unsigned percent)
{
    if (m_progress_func)
        m_progress_func(percent);
    m_previous_percent = percent;
    if (m_external_progress_meter)
        *m_external_progress_meter = percent;
}

void PGME_PROGRAMMER::progress_callback(void* context, unsigned done)
{
    const PROGRESS_CONTEXT* progress = static_cast<const PROGRESS_CONTEXT*>(context);
    if (progress == nullptr || progress->engine == nullptr)
        return;
    // Work of no size is complete as soon as it reports.
    const unsigned percent =
        progress->total == 0 ? 100 : unsigned(uint64_t(done) * 100 / progress->total);
    progress->engine->set_percent_complete(percent);
}

void PGME_PROGRAMMER::set_external_progress_meter(unsigned* meter)
{
    m_external_progress_meter = meter;
}

// ---------------------------------------------------------------- callbacks and stop

void PGME_PROGRAMMER::set_remove_element_callback(REMOVE_ELEMENT_CALLBACK callback)
{
    m_remove_element_callback = callback;
}

PGME_PROGRAMMER::REMOVE_ELEMENT_CALLBACK PGME_PROGRAMMER::get_remove_element_callback() const
{
    return m_remove_element_callback;
}

void PGME_PROGRAMMER::set_programming_done_device_chain_callback(PROGRAMMING_DONE_CALLBACK callback)
{
    m_programming_done_device_chain_callback = callback;
}

PGME_PROGRAMMER::PROGRAMMING_DONE_CALLBACK PGME_PROGRAMMER::get_programming_done_device_chain_callback() const
{
    return m_programming_done_device_chain_callback;
}

void PGME_PROGRAMMER::set_user_stop(bool stop)
{
    thr_mutex_lock(m_mutex);
    m_user_stop = stop;
    thr_mutex_unlock(m_mutex);
}

bool PGME_PROGRAMMER::get_user_stop()
{
    thr_mutex_lock(m_mutex);
    const bool stop = m_user_stop;
    thr_mutex_unlock(m_mutex);
    return stop;
}

bool* PGME_PROGRAMMER::get_user_stop_ptr()
{
    return &m_user_stop;
}

// ---------------------------------------------------------------- JTAG clock

bool PGME_PROGRAMMER::is_jtagclk_auto_adjust_enabled(VJI_CHAIN* chain)
{
    unsigned value = 0;
    return vji_get_parameter(chain, "JtagClockAutoAdjust", &value) == VJI_NO_ERROR && value != 0;
}

unsigned PGME_PROGRAMMER::get_jtagclk(VJI_CHAIN* chain)
{
    unsigned value = 0;
    return vji_get_parameter(chain, "JtagClock", &value) == VJI_NO_ERROR ? value : 0;
}

std::string PGME_PROGRAMMER::convert_jtagclk_to_string(unsigned hz, bool)
{
    if (hz == 0)
        return "";
    unsigned number = hz;
    const char* unit = "";
    if (hz % 1000000 == 0)
    {
        number = hz / 1000000;
        unit = "M";
    }
    else if (hz % 1000 == 0)
    {
        number = hz / 1000;
        unit = "k";
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%d %sHz", int(number), unit);
    return text;
}

// ---------------------------------------------------------------- chain check

bool PGME_PROGRAMMER::device_is_legal(PGM_PROGRAMMING_MODE mode, const PGM_DEVICE* device, unsigned* legal_mask,
                                      const std::string& extension, bool refuse_fileless_serial_device,
                                      bool is_sram_quenby)
{
    PGME_ASSERT(device != NULL);
    PGME_ASSERT(legal_mask != NULL);
    const std::string ext = normalised_extension(extension);
    const unsigned family = device->get_user_family_type();
    switch (mode)
    {
    case PGM_PASSIVE_SERIAL:
        check_family_number(device->get_family_type());
        if (!device->get_device_info().support_passive_serial && !extension_is(ext, EXT_RBF))
            return false;
        *legal_mask = OP_PROGRAM;
        return true;
    case PGM_IN_SOCKET:
        if (const FAMILY_MASK_ROW* row = find_row(in_socket_masks, family))
        {
            *legal_mask = row->mask;
            return true;
        }
        check_family_number(device->get_family_type());
        return false;
    case PGM_JTAG:
        return jtag_legal(device, legal_mask, ext, refuse_fileless_serial_device, is_sram_quenby);
    case PGM_ACTIVE_SERIAL:
        if (!device->has_feature(PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE))
            return false;
        *legal_mask = MASK_STANDARD;
        return true;
    default:
        PGME_INTERNAL_ERROR("Unsupported mode");
    }
}

unsigned PGME_PROGRAMMER::child_legal_mask(unsigned element_legal_mask)
{
    return element_legal_mask | MASK_STANDARD;
}

bool PGME_PROGRAMMER::check_chain(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain)
{
    if (chain == nullptr)
        return true;
    for (size_t i = 0; i < chain->size(); ++i)
    {
        PGM_CHAIN_ELEMENT* element = (*chain)[i];
        element->set_position(uint32_t(i));
        if (!element_fits(mode, element))
        {
            pgme_msg_debug("Illegal device chain");
            post_misfit(mode, *element);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- passive serial

VJI_ERROR PGME_PROGRAMMER::run_passive_serial_download(const PGMIO_BIT_VECTOR* bitstream, unsigned* sent)
{
    VJI_CHAIN* chain = get_chain_id();
    VJI_ERROR code = vji_lock_chain(chain, 10000);
    if (code != VJI_NO_ERROR)
        return code;
    VJI_OPEN* open = nullptr;
    code = vji_open_entire_device_chain(chain, &open, VJI_CHAIN_PASSIVE_SERIAL, "Zentrel Programmer");
    vji_unlock_chain(chain);
    if (code != VJI_NO_ERROR)
        return code;
    code = vji_lock(open, 10000, VJI_PACK_STREAM);
    if (code != VJI_NO_ERROR)
    {
        vji_unlock(open);
        vji_close_device(open);
        return code;
    }
    PROGRESS_CONTEXT context{this, unsigned(bitstream->get_n_bits())};
    vji_register_progress_callback(open, &PGME_PROGRAMMER::progress_callback, &context);
    code = vji_passive_serial_download(open, bitstream->get_base_address(), unsigned(bitstream->get_n_bits()), sent);
    vji_register_progress_callback(open, nullptr, nullptr);
    vji_unlock(open);
    vji_close_device(open);
    return code;
}

namespace {

// The first element whose share of the stream starts at or past the bit;
// null when every share starts before it.
const PGM_CHAIN_ELEMENT* first_element_from(uint64_t bit, const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    uint64_t start = 0;
    for (const PGM_CHAIN_ELEMENT* element : chain)
    {
        if (start >= bit)
            return element;
        start += element->get_bitstream_size(false, 0);
    }
    return nullptr;
}

// Every device raised CONF_DONE after the bits sent: a file whose data
// starts there reached no device, so the chain does not hold what the user
// asked for. The tail of the last file that went in is the device's to judge.
bool every_file_reached_a_device(unsigned sent, const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    const PGM_CHAIN_ELEMENT* unreached = first_element_from(sent, chain);
    if (unreached == nullptr)
        return true;
    pgme_post(MSG_PGME::E::PROCESSING_ERROR(unreached->get_filename() +
                                            " reached no device -- every device of the passive serial chain was "
                                            "configured (CONF_DONE high) before its data was sent"));
    return false;
}

}  // namespace

bool PGME_PROGRAMMER::judge_passive_serial(VJI_ERROR code, unsigned sent, uint64_t total,
                                           const std::vector<PGM_CHAIN_ELEMENT*>* chain)
{
    if (code == VJI_NO_ERROR)
        return sent >= total || every_file_reached_a_device(sent, *chain);
    if (code != 1 && code != 2)
    {
        decode_error(code);
        return false;
    }
    std::unique_ptr<MSG_E> message;
    if (sent == 0)
        message.reset(MSG_PGME::E::PASSIVESERIAL_NODATASENT());
    else if (sent >= total)
        message.reset(MSG_PGME::E::CONDONE_ERROR());
    else
    {
        message.reset(MSG_PGME::E::PASSIVESERIAL_FAILED(int(sent)));
        message->post();
        // The device whose share of the stream the download did not get past.
        uint64_t sum = 0;
        size_t failed = chain->size();
        for (size_t i = 0; i < chain->size() && failed == chain->size(); ++i)
        {
            sum += (*chain)[i]->get_bitstream_size(false, 0);
            if (sum > sent)
                failed = i;
        }
        message.reset(MSG_PGME::E::PASSIVESERIAL_FAILED_INDEX(int(failed + 1)));
    }
    message->post();
    return false;
}

bool PGME_PROGRAMMER::configure_sram(std::vector<PGM_CHAIN_ELEMENT*>* chain)
{
    bool ok = true;  // the library clears it when it cannot make the stream
    std::unique_ptr<PGMIO_BIT_VECTOR> bitstream(
        PGMIO_F2P::create_concatenated_bitstream(chain, &ok, false, true, PGMIO_PS_X1, false, nullptr));
    bool success = false;
    if (ok && bitstream)
    {
        unsigned sent = 0;
        const VJI_ERROR code = run_passive_serial_download(bitstream.get(), &sent);
        success = judge_passive_serial(code, sent, bitstream->get_n_bits(), chain);
    }
    std::unique_ptr<MSG_POST> result;
    if (success)
        result.reset(MSG_PGME::I::CONFIGURATION_SUCCEEDED(int(chain->size())));
    else
        result.reset(MSG_PGME::E::CONFIGURATION_FAILED());
    result->post();
    return success;
}

// ---------------------------------------------------------------- dummy JTAG bits

std::vector<PGM_CHAIN_ELEMENT*>* PGME_PROGRAMMER::get_device_chain_with_dummy_jtag_bit(
    std::string application, std::vector<PGM_CHAIN_ELEMENT*>* chain, VJI_CHAIN* chain_id)
{
    if (chain == nullptr)
        PGME_INTERNAL_ERROR("device_chain != NULL");
    PGME_TAP_LIST list;
    if (!pgme_read_tap_list(application, chain_id, list))
        return build_device_chain_with_dummy_jtag_bit(chain, 0, unsigned(-1), {});
    return build_device_chain_with_dummy_jtag_bit(chain, list.total, list.devices, list.taps);
}

namespace {

// The placeholders the build made, so that the delete frees those and never
// an element of the user's chain, which may itself be a dummy part (a chain
// read from the cable lists the server's dummy bits).
std::mutex placeholders_mutex;
std::set<const PGM_CHAIN_ELEMENT*> made_placeholders;

bool is_placeholder(const PGM_CHAIN_ELEMENT* element)
{
    const std::lock_guard<std::mutex> hold(placeholders_mutex);
    return made_placeholders.count(element) != 0;
}

}  // namespace

std::vector<PGM_CHAIN_ELEMENT*>* PGME_PROGRAMMER::build_device_chain_with_dummy_jtag_bit(
    std::vector<PGM_CHAIN_ELEMENT*>* chain, unsigned total, unsigned devices, const std::vector<PGME_TAP_RECORD>& taps)
{
    if (chain == nullptr)
        PGME_INTERNAL_ERROR("device_chain != NULL");
    // Owned until it is complete: a broken list unwinds through here.
    std::unique_ptr<std::vector<PGM_CHAIN_ELEMENT*>> result(new std::vector<PGM_CHAIN_ELEMENT*>());
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> placeholders;
    if (devices == chain->size())
    {
        if (total < chain->size())
            PGME_INTERNAL_ERROR("count >= DWORD(device_chain->size())");
        size_t real_index = 0;
        for (const PGME_TAP_RECORD& tap : taps)
        {
            if (tap.dummy)
            {
                const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(std::string(PGM_DUMMY_PART_NAME));
                if (device == nullptr)
                    PGME_INTERNAL_ERROR("device != NULL");
                placeholders.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(device));
                result->push_back(placeholders.back().get());
                continue;
            }
            if (real_index >= chain->size())
                PGME_INTERNAL_ERROR("real_index < DWORD(device_chain->size())");
            result->push_back((*chain)[real_index++]);
        }
        if (real_index != chain->size())
            PGME_INTERNAL_ERROR("real_index == DWORD(device_chain->size())");
    }
    else
        *result = *chain;
    for (size_t i = 0; i < result->size(); ++i)
        (*result)[i]->set_position(uint32_t(i));
    const std::lock_guard<std::mutex> hold(placeholders_mutex);
    for (std::unique_ptr<PGM_CHAIN_ELEMENT>& placeholder : placeholders)
        made_placeholders.insert(placeholder.release());  // the chain with dummy bits owns them now
    return result.release();
}


void PGME_PROGRAMMER::delete_device_chain_with_dummy_jtag_bit(std::vector<PGM_CHAIN_ELEMENT*>*& chain)
{
    if (chain == nullptr)
        return;
    uint32_t position = 0;
    for (PGM_CHAIN_ELEMENT* element : *chain)
    {
        if (is_placeholder(element))
        {
            {
                const std::lock_guard<std::mutex> hold(placeholders_mutex);
                made_placeholders.erase(element);
            }
            delete element;
        }
        else
            element->set_position(position++);
    }
    delete chain;
    chain = nullptr;
}

unsigned PGME_PROGRAMMER::get_tap_position_in_chain_with_dummy_jtag_bit(std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                                                       unsigned index)
{
    unsigned result = index;
    unsigned real = 0;
    for (const PGM_CHAIN_ELEMENT* element : *chain)
    {
        if (is_placeholder(element))
            ++result;
        else if (real++ == index)
            return result;
    }
    PGME_INTERNAL_ERROR("found");
}

unsigned PGME_PROGRAMMER::get_device_chain_dummy_bits(const std::vector<PGM_CHAIN_ELEMENT*>* chain)
{
    unsigned count = 0;
    if (chain)
        for (const PGM_CHAIN_ELEMENT* element : *chain)
            count += element->get_device_name() == PGM_DUMMY_PART_NAME ? 1 : 0;
    return count;
}
