// Design-security keys of zentrel_cpf: the key precheck of a run, the keys
// of the key files stored in a chain element, the key-programming file
// (.ekp) and the import of one for a partial-reconfiguration conversion.
// Key digits go from the key file's line straight into the element
// (set_key_value); nothing here prints, logs or keeps them.
#include "zcpg_framework.h"
#include "zcpg_setup.h"

#include "zpgm_msgs.h"

#include "genutil.h"
#include "pgmio_ccf.h"
#include "pgmio_files.h"

#include <functional>
#include <memory>

namespace {

// User families whose devices take one key.
bool takes_one_key(const PGM_CHAIN_ELEMENT& element)
{
    const PGM_DEVICE* device = element.get_device();
    if (device == nullptr)
        return false;
    switch (unsigned(device->get_user_family_type()))
    {
    case 8: case 9: case 15: case 19: case 47: case 57: case 67: return true;
    default: return false;
    }
}

// One line's name: the text before its first blank, lowercased; the line
// itself trimmed. False for a line to skip.
bool key_line(std::string& line, std::string& name)
{
    gen_remove_leading_and_trailing_white_spaces(line);
    if (line.empty() || line[0] == '#')
        return false;
    name = line.substr(0, line.find_first_of(" \t"));
    gen_ascii_tolower(name);
    return true;
}

// Far above any key file; a line may be as long as the file.
constexpr uint64_t MAX_KEY_FILE_BYTES = 1u << 20;
constexpr FIO_LINE_LIMITS KEY_FILE_LIMITS = {.max_bytes = MAX_KEY_FILE_BYTES, .max_line = MAX_KEY_FILE_BYTES};

// Hands each key line of the file (trimmed) with its name to take, until
// take says it has all it wants; false when the file cannot be read, with
// the reader's refusal. The reader takes a regular file (or a link to one)
// only: a folder is no key file, a pipe would block the open and a device
// such as /dev/zero would never end its line.
typedef std::function<bool(const std::string& line, const std::string& name)> KEY_LINE_HANDLER;
bool scan_key_file(const std::string& path, const KEY_LINE_HANDLER& take, FIO_READ_ERROR& refused)
{
    const auto each = [&take](const std::string& read, unsigned) {
        std::string line = read;
        std::string name;
        return !key_line(line, name) || take(line, name);
    };
    return fio_read_lines(path, KEY_FILE_LIMITS, each, refused) || refused.fault == FIO_READ_FAULT::STOPPED;
}

}  // namespace

bool ZCPG_FRAMEWORK::key_precheck()
{
    {
        ZCPG_SETUP scratch(m_output_file);
        apply_option_file(&scratch.ccf());
    }
    gen_ascii_tolower(m_key_id_1);
    gen_ascii_tolower(m_key_id_2);
    if (m_key_id_1.empty() && m_key_file_1.fullpath().empty())
    {
        zpgm_post(MSG_ZPGM::E::OPTION_MISSING("--key or -k"));
        return false;
    }
    return true;
}

bool ZCPG_FRAMEWORK::setup_ekp_keys(PGM_CHAIN_ELEMENT* element, PGMIO_CCF*)
{
    if (element == nullptr)
        ZCPG_INTERNAL_ERROR("element != NULL");
    const bool setup_file = m_input_type == ZCPG_IN_COF;
    unsigned expected = 2;
    if (m_use_zlk || takes_one_key(*element))
    {
        expected = 1;
        if (setup_file)
            m_both_keys_from_first_file = false;
    }
    else if (setup_file)
        m_both_keys_from_first_file = m_key_file_2.fullpath().empty();
    if (expected == 1 && !m_key_id_2.empty())
        zpgm_post(MSG_ZPGM::I::EXTRA_KEY());

    const bool result = read_keys(element, expected);
    if (!element->ebin)
        element->initialize_iv();
    return result;
}

bool ZCPG_FRAMEWORK::read_keys(PGM_CHAIN_ELEMENT* element, unsigned expected)
{
    const std::string file_1 = m_key_file_1.fullpath();
    if (!FIO_FILE_SYSTEM::exists(m_key_file_1))
    {
        if (!file_1.empty())
            zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(file_1));
        else
            zpgm_post(MSG_ZPGM::E::OPTION_MISSING("--key or -k"));
        return false;
    }
    // Each key's last line decides whether it was stored: a refused first
    // key must not pass because the second key's line was good (the run
    // would write its output in the clear).
    bool ok_1 = true;
    bool ok_2 = true;
    bool found_1 = false;
    bool found_2 = false;
    const auto take = [&](const std::string& line, const std::string& name) {
        if (name == m_key_id_1)
        {
            set_key_value(line, PGM_AES_KEY_1, element);
            ok_1 = set_key_value(line, PGM_AES_KEY_1_IV, element);
            found_1 = true;
        }
        if (m_both_keys_from_first_file && name == m_key_id_2)
        {
            set_key_value(line, PGM_AES_KEY_2, element);
            ok_2 = set_key_value(line, PGM_AES_KEY_2_IV, element);
            found_2 = true;
        }
        return !found_1 || (m_both_keys_from_first_file && !found_2);
    };
    FIO_READ_ERROR refused;
    if (!scan_key_file(file_1, take, refused))
    {
        post_unreadable("The key file", file_1, refused);
        return false;
    }
    if (!found_1)
        post_key_not_found(file_1, m_key_id_1, "Key1");
    if (!found_2 && expected == 2 && m_both_keys_from_first_file)
        post_key_not_found(file_1, m_key_id_2, "Key2");
    if (!ok_1)
        post_refused_key(file_1, m_key_id_1, *element);
    if (!ok_2)
        post_refused_key(file_1, m_key_id_2, *element);
    if (!ok_1 || !ok_2)
        return false;
    if (m_both_keys_from_first_file)
        return found_1 && found_2;
    return found_1 && read_second_key(element, expected);
}

bool ZCPG_FRAMEWORK::read_second_key(PGM_CHAIN_ELEMENT* element, unsigned expected)
{
    const std::string file_2 = m_key_file_2.fullpath();
    if (!FIO_FILE_SYSTEM::exists(m_key_file_2))
    {
        if (expected == 1)
            return true;
        if (file_2.empty())
            zpgm_post(MSG_ZPGM::E::MISSING_KEY("Key2"));
        else
            zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(file_2));
        return false;
    }
    bool found = false;
    bool ok = false;
    const auto take = [&](const std::string& line, const std::string& name) {
        if (name != m_key_id_2)
            return true;
        set_key_value(line, PGM_AES_KEY_2, element);
        ok = set_key_value(line, PGM_AES_KEY_2_IV, element);
        found = true;
        return false;
    };
    FIO_READ_ERROR refused;
    if (!scan_key_file(file_2, take, refused))
    {
        post_unreadable("The key file", file_2, refused);
        return false;
    }
    if (!found)
        post_key_not_found(file_2, m_key_id_2, "Key2");
    else if (!ok)
        post_refused_key(file_2, m_key_id_2, *element);
    return found && ok;
}

// The line is refused by set_key_value, which says nothing: name the key
// and its file, never the line's digits.
void ZCPG_FRAMEWORK::post_refused_key(const std::string& file, const std::string& id,
                                      const PGM_CHAIN_ELEMENT& element) const
{
    zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(),
                                         "key " + id + " of key file " + file + " is not " +
                                             std::to_string(element.get_key_length() / 4) + " hexadecimal digits"));
}

void ZCPG_FRAMEWORK::post_key_not_found(const std::string& file, const std::string& id, const char* slot)
{
    if (id.empty())
        zpgm_post(MSG_ZPGM::E::MISSING_KEY(slot));
    else
        zpgm_post(MSG_ZPGM::E::KEY_NOT_FOUND(file, id));
}

bool ZCPG_FRAMEWORK::create_ekp_file()
{
    ZCPG_SETUP setup(m_output_file);
    PGMIO_CCF& ccf = setup.ccf();
    // A refused option file stops this run as it stops the conversions.
    if (!parse_option_file(&ccf))
        return false;
    if (!ccf.add_sof_file(&m_input_file, 0, 0, 0, nullptr))
        return false;
    ccf.set_gen_kpf(true, 0xFFFFFFFF, 0, 0xFFFFFFFF);
    ccf.set_kpf_path(m_output_file, 0xFFFFFFFF, 0, 0xFFFFFFFF);
    const std::vector<PGM_CHAIN_ELEMENT*> chain = ccf.get_device_chain(0, 0);
    if (chain.size() != 1)
        ZCPG_INTERNAL_ERROR("chain.size() == 1");
    PGM_CHAIN_ELEMENT* element = chain[0];
    if (!element->supports_ekp())
    {
        zpgm_post(MSG_ZPGM::E::EKP_NOT_SUPPORTED());
        return false;
    }
    const PGM_DEVICE* device = element->get_device();
    const bool pof_family = device != nullptr && device->has_feature(PGM_FAMILY_FEATURE::FLASH_FPGA);
    if (m_input_type != (pof_family ? ZCPG_IN_POF : ZCPG_IN_SOF))
    {
        zpgm_post(MSG_ZPGM::E::INVALID_INPUT(m_input_file.fullpath()));
        return false;
    }
    element->key_programming_requested = true;
    element->key_programming_path = m_output_file.fullpath();
    const bool keys = setup_ekp_keys(element, &ccf);
    apply_key_storage(element);
    if (!keys)
        return false;
    if (ccf.precheck_list(false) != 0)
    {
        zpgm_post(MSG_ZPGM::E::PRECHECK_FAILED());
        return false;
    }
    if (!ccf.generate_key_prog_file(FIO_PATH(m_output_file)))
    {
        zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
        return false;
    }
    return true;
}

bool ZCPG_FRAMEWORK::process_input_ekp_file(PGMIO_CCF* ccf)
{
    if (ccf == nullptr)
        ZCPG_INTERNAL_ERROR("ccf != NULL");
    if (!FIO_FILE_SYSTEM::exists(m_ekp_input))
    {
        zpgm_post(MSG_ZPGM::E::FILE_MISSING(m_ekp_input.fullpath()));
        return false;
    }
    const std::vector<PGM_CHAIN_ELEMENT*> chain = ccf->get_device_chain(0, 0);
    if (chain.size() != 1)
        ZCPG_INTERNAL_ERROR("chain.size() == 1");
    PGM_CHAIN_ELEMENT* element = chain[0];
    uint64_t file_info = 0;
    PGMIO_BITFIELD* read = nullptr;
    const PGM_DEVICE* device = nullptr;
    std::string error;
    const bool ok =
        PGMIO_DEVICE_FILE_READER::read_file(m_ekp_input.fullpath(), &file_info, &read, &device, "", &error);
    const std::unique_ptr<PGMIO_BITFIELD> data(read);
    if (!ok || data == nullptr)
    {
        zpgm_post(MSG_ZPGM::E::FILE_PROCESSING_ERROR(m_ekp_input.fullpath(), error.empty() ? "" : ": " + error));
        return false;
    }
    // The key data must be the wrapped key of the element's device; a file
    // of plain key bits (or of another key length) gives no key here.
    const PGM_DEVICE* target = element->get_device();
    const bool key_data = data->get_key_data_base_address() != nullptr && target != nullptr &&
                          data->get_n_key_bits() == target->get_key_length() + 64;
    const bool complete = key_data && data->get_init_iv_data_base_address() != nullptr &&
                          data->get_swizzled_iv_data_base_address() != nullptr;
    if (device == nullptr || target == nullptr || device->get_die_type() != target->get_die_type())
    {
        zpgm_post(MSG_ZPGM::E::EKP_DEVICE_DIE_TYPE_MISMATCH());
        if (!complete)
            zpgm_post(MSG_ZPGM::E::EKP_MISSING_KEY_IV_DATA());
        return false;
    }
    if (!complete)
    {
        zpgm_post(MSG_ZPGM::E::EKP_MISSING_KEY_IV_DATA());
        return false;
    }
    element->set_key_for_pr(data->get_key_data_base_address(), PGM_AES_KEY_1);
    element->set_key_for_pr(data->get_key_data_base_address(), PGM_AES_KEY_1_IV);
    std::vector<uint8_t> initial(data->get_init_iv_data_base_address(),
                                 data->get_init_iv_data_base_address() + (data->get_n_iv_bits() + 7) / 8);
    std::vector<uint8_t> swizzled(data->get_swizzled_iv_data_base_address(),
                                  data->get_swizzled_iv_data_base_address() + initial.size());
    element->set_imported_iv_data(initial.data(), swizzled.data(), data->get_n_iv_bits());
    return true;
}
