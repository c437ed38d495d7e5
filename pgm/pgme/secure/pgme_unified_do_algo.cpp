#include "pgme_unified_algorithm.h"

#include "bitasm.h"
#include "filepaths.h"
#include "pgme_msgs.h"
#include "pgmio_cert.h"
#include "pgmio_files.h"
#include "progdata_util.h"

#include <algorithm>
#include <memory>

namespace {

std::string base_name(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool PGME_UNIFIED_ALGORITHM::prepare_configuration(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element)
{
    uint8_t* emulation = nullptr;
    size_t emulation_size = 0;
    if (PGMALGO::create_emu_bitstream(*algo_element, &emulation, &emulation_size) && emulation && emulation_size)
    {
        m_data_buffers.push_back(emulation);
        algo_element->set_name("ini");
        algo_element->set_data_and_size(emulation, emulation_size);
        return true;
    }
    // A helper image is loaded in place of the element's own file.
    const std::string& helper = element->get_helper_image();
    std::unique_ptr<PGM_CHAIN_ELEMENT> helper_element;
    if (!helper.empty())
    {
        helper_element = std::make_unique<PGM_CHAIN_ELEMENT>(element->get_device());
        std::string error;
        if (!PGM_CHAIN_ELEMENT::create_chain_element(helper_element.get(), true, &helper, true, PGMIO_CONFIG_SCHEME(0),
                                                     true, false, &error))
        {
            pgme_msg_debug("unified engine helper image %s: %s", helper.c_str(), error.c_str());
            return false;
        }
    }
    PGM_CHAIN_ELEMENT* source = helper_element ? helper_element.get() : element;
    algo_element->set_name(base_name(source->get_filename()));
    bool ok = true;
    PGMIO_BIT_VECTOR* bits = PGMIO_F2P::create_concatenated_bitstream(
        source, &ok, true, true, element->get_device()->get_device_info().jtag_configuration_prepad_bits,
        PGMIO_CONFIG_SCHEME(0), false, nullptr);
    if (bits == nullptr)
        return false;
    m_bit_vectors.push_back(bits);
    if (bits->get_n_bits() % 8 != 0)
    {
        PGME_INTERNAL_ERROR("!(bit_vector->get_bit_size() % 8)");
        return false;
    }
    algo_element->set_data_and_size(bits->get_base_address(), size_t(bits->get_n_bits() / 8));
    return ok;
}

bool PGME_UNIFIED_ALGORITHM::prepare_persona(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element)
{
    const std::string& path = element->get_pr_filename();
    algo_element->set_name(base_name(path));
    const size_t dot = path.find_last_of('.');
    PGMIO_BIT_VECTOR* bits = nullptr;
    bool ok = true;
    if (dot != std::string::npos && fio_get_extension_type(path.substr(dot)) == FIO_EXTENSION_TYPE(94))
    {
        // A partial-masked SRAM object: the stream of the element built
        // from it.
        PGM_CHAIN_ELEMENT* pr_element = element->get_pr_element();
        if (pr_element == nullptr)
        {
            PGME_INTERNAL_ERROR("pr_element != NULL");
            return false;
        }
        bits = PGMIO_F2P::create_concatenated_bitstream(pr_element, &ok, true, true, 0, PGMIO_CONFIG_SCHEME(0), false,
                                                        nullptr);
    }
    else
    {
        // Any other file is the persona's stream as it stands.
        std::vector<uint8_t> bytes;
        FIO_READ_ERROR refused;
        if (fio_read_file(path, PROGDATA_MAX_FILE_BYTES, bytes, refused) && !bytes.empty())
        {
            bits = new PGMIO_BIT_VECTOR();
            bits->append(bytes.data(), uint64_t(bytes.size()) * 8);
        }
    }
    if (bits == nullptr)
    {
        pgme_msg_debug("unified engine persona %s could not be read", path.c_str());
        return false;
    }
    m_bit_vectors.push_back(bits);
    if (bits->get_n_bits() % 8 != 0)
    {
        PGME_INTERNAL_ERROR("!(bit_vector->get_bit_size() % 8)");
        return false;
    }
    algo_element->set_data_and_size(bits->get_base_address(), size_t(bits->get_n_bits() / 8));
    return ok;
}

bool PGME_UNIFIED_ALGORITHM::prepare_encryption_key(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element)
{
    algo_element->set_name(base_name(element->get_filename()));
    const std::string& path = element->get_key_filename();
    pgme_msg_debug("unified engine get_zek_fuse_info from %s", path.c_str());
    std::string pass_phrase;
    size_t size = 0;
    uint8_t* key = nullptr;
    if (BITASM_MGR::read_pass_phrase(element->get_password_file(), pass_phrase))
        key = BITASM_MGR::get_zek_fuse_info(path, pass_phrase, size);
    std::fill(pass_phrase.begin(), pass_phrase.end(), '\0');
    if (key == nullptr || size == 0)
    {
        delete[] key;
        pgme_post(MSG_PGME::E::FAIL_TO_EXTRACT_AES_KEY(path));
        return false;
    }
    m_key_buffers.emplace_back(key, size);
    algo_element->set_key_bv_and_size(key, size);
    return true;
}

bool PGME_UNIFIED_ALGORITHM::prepare(PGMALGO_ENGINE_TYPE type, uint32_t flags, PGM_CHAIN_ELEMENT* element,
                                     PGMALGO_ELEMENT* algo_element)
{
    // A flash is described for every key; its image only for one that
    // takes input.
    if (type == PGMALGO_ENGINE_QSPI || type == PGMALGO_ENGINE_GENERIC_QSPI)
        return prepare_qspi(type, flags, element, algo_element);
    if (type == PGMALGO_ENGINE_SDMMC)
        return prepare_sdmmc(flags, element, algo_element);
    if (type == PGMALGO_ENGINE_SDM_ONLY || type == PGMALGO_ENGINE_TEST || !(flags & PGMALGO_DB_INPUT))
        return true;
    if (type == PGMALGO_ENGINE_CONFIGURATION)
        return prepare_configuration(element, algo_element);
    if (type == PGMALGO_ENGINE_PARTIAL_RECONFIGURATION)
        return prepare_persona(element, algo_element);
    if (type >= PGMALGO_ENGINE_AES_KEY_VOLATILE && type <= PGMALGO_ENGINE_AES_KEY_VOLATILE_STORE)
        return prepare_encryption_key(element, algo_element);
    if (type == PGMALGO_ENGINE_VOLATILE_FUSE || type == PGMALGO_ENGINE_FUSE)
        return prepare_fuses(element, algo_element);
    if (type == PGMALGO_ENGINE_VOLATILE_ROOT_KEY || type == PGMALGO_ENGINE_ROOT_KEY)
        return prepare_root_key(element, algo_element);
    if (type == PGMALGO_ENGINE_CERTIFICATE)
        return prepare_certificate(element, algo_element);
    // The library offers no other input keys.
    PGME_INTERNAL_ERROR("Unknown engine type");
    return false;
}

bool PGME_UNIFIED_ALGORITHM::do_algo(const std::string& key, PGMALGO_ENGINE_TYPE type, uint32_t flags,
                                     PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element, unsigned position)
{
    if (element == nullptr)
    {
        PGME_INTERNAL_ERROR("element");
        return false;
    }
    if (algo_element == nullptr)
    {
        PGME_INTERNAL_ERROR("algo_element");
        return false;
    }
    std::unique_ptr<PGMALGO> engine(get_pgmalgo_object(key, type, position));
    if (!engine)
        return true;
    pgme_msg_debug("Device at location %d found unified algo ... %s (engine_type = %s, flags = 0x%08x)",
                   int(position), key.c_str(), PGMALGO_STRING::get_engine_type_name(type), flags);
    algo_element->set_flags(flags);
    bool result = prepare(type, flags, element, algo_element);
    if (result && (flags & PGMALGO_DB_INPUT))
    {
        pgme_msg_debug("unified engine element bv n_bytes       %d", int(algo_element->get_data_size()));
        pgme_msg_debug("unified engine element bv addr          %p", static_cast<const void*>(algo_element->get_data()));
        pgme_msg_debug("unified engine element key bv n_bytes   %d", int(algo_element->get_key_size()));
        pgme_msg_debug("unified engine element key bv addr      %p", static_cast<const void*>(algo_element->get_key()));
    }
    if (!result)
        return false;
    element->handled_by_unified = true;
    result = engine->start();
    if (result)
        result = engine->execute();
    if (!result)
    {
        pgme_msg_debug("unified engine %s failed: %s", key.c_str(), engine->get_error().c_str());
        // The engine's reason is the run's cause: posted, once however many
        // steps of the run fail with it.
        const std::string reason = engine->get_error();
        if (!reason.empty() && reason != m_posted_engine_error)
            pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(int(position + 1), reason));
        m_posted_engine_error = reason;
    }
    engine->finish(result);
    return result && (flags & PGMALGO_DB_READ_BACK) ? read_back(type, element, algo_element) : result;
}

bool PGME_UNIFIED_ALGORITHM::read_back(PGMALGO_ENGINE_TYPE type, PGM_CHAIN_ELEMENT* element,
                                       PGMALGO_ELEMENT* algo_element)
{
    if (type == PGMALGO_ENGINE_QSPI || type == PGMALGO_ENGINE_GENERIC_QSPI)
        return read_back_qspi(type, element, algo_element);
    if (type == PGMALGO_ENGINE_SDMMC)
        return read_back_sdmmc(element, algo_element);
    if (type >= PGMALGO_ENGINE_VOLATILE_ROOT_KEY && type <= PGMALGO_ENGINE_AES_KEY_VOLATILE_STORE)
        return read_back_fuses(element, algo_element);
    if (type == PGMALGO_ENGINE_CERTIFICATE)
        return write_certificate(element, algo_element);
    return true;
}

bool PGME_UNIFIED_ALGORITHM::prepare_certificate(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element)
{
    const std::string& path = element->get_key_filename();
    std::vector<uint8_t> bytes;
    FIO_READ_ERROR refused;
    if (!fio_read_file(path, PROGDATA_MAX_FILE_BYTES, bytes, refused) || bytes.empty())
    {
        PGME_INTERNAL_ERROR("bv");
        return false;
    }
    algo_element->set_name(base_name(path));
    uint8_t* data = new uint8_t[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), data);
    m_data_buffers.push_back(data);
    algo_element->set_data_and_size(data, bytes.size());
    return true;
}

bool PGME_UNIFIED_ALGORITHM::write_certificate(PGM_CHAIN_ELEMENT* element, const PGMALGO_ELEMENT* algo_element)
{
    const std::vector<PGMALGO_TRACE_LOG_PACKET>& packets = algo_element->get_trace_log_packets();
    if (packets.empty())
    {
        PGME_INTERNAL_ERROR("packet_list && packet_list->size() > 0");
        return false;
    }
    PGMALGO_TRACE_LOG_MGR log;
    log.load(packets);
    size_t uid_size = 0, challenge_size = 0;
    const uint8_t* uid = log.get_packet(11, uid_size, false);
    if (uid == nullptr)
    {
        PGME_INTERNAL_ERROR("uid");
        return false;
    }
    const uint8_t* challenge = log.get_packet(12, challenge_size, false);
    if (challenge == nullptr)
    {
        PGME_INTERNAL_ERROR("challenge_data");
        return false;
    }
    std::string error;
    if (!PGMIO_CERT::create_cert("unsigned HPS debug certificate", element->get_key_filename(), uid + 4,
                                 uid_size - 4, PGMIO_CERT::UNSIGNED, challenge + 4, challenge_size - 4, error))
    {
        pgme_msg_debug("unified engine certificate: %s", error.c_str());
        return false;
    }
    return true;
}

bool PGME_UNIFIED_ALGORITHM::prepare_root_key(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element)
{
    algo_element->set_name(base_name(element->get_filename()));
    const std::string& path = element->get_key_filename();
    pgme_msg_debug("unified engine get_zky_fuse_info from %s", path.c_str());
    size_t size = 0;
    uint8_t* hash = BITASM_MGR::get_zky_fuse_info(path, size);
    if (hash == nullptr || size == 0)
    {
        delete[] hash;
        PGME_INTERNAL_ERROR("bv_n_bytes > 0 && bv");
        return false;
    }
    m_data_buffers.push_back(hash);
    algo_element->set_key_bv_and_size(hash, size);
    return true;
}

bool PGME_UNIFIED_ALGORITHM::prepare_fuses(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element)
{
    algo_element->set_name(base_name(element->get_filename()));
    algo_element->get_fuse_banks().clear();
    const std::string& path = element->get_key_filename();
    pgme_msg_debug("unified engine read_fuse_file from %s", path.c_str());
    PGMIO_FUSE* fuse = element->get_fuse_info();
    if (!fuse->read_fuse_file(path))
    {
        PGME_INTERNAL_ERROR("fuse->read_fuse_file(element->get_fuse_path().fullpath())");
        return false;
    }
    return copy_fuse_banks(*fuse, algo_element, true);
}

bool PGME_UNIFIED_ALGORITHM::read_back_fuses(PGM_CHAIN_ELEMENT* element, const PGMALGO_ELEMENT* algo_element)
{
    for (const PGMALGO_FUSE_BANK_INFO& bank : algo_element->get_fuse_banks())
    {
        const std::vector<uint8_t>* rows = bank.get_readback_bv();
        if (rows == nullptr || rows->size() < size_t(bank.row_count) * 4)
        {
            PGME_INTERNAL_ERROR("algo_fuse_bank->get_readback_bv()");
            return false;
        }
        element->get_fuse_info()->set_fuse_bank_info(bank.bank, bank.start_row, bank.row_count, rows->data());
    }
    return true;
}
