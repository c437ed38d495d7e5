#include "pgme_unified_algorithm.h"

#include "bitasm.h"
#include "pgme_msgs.h"
#include "pgmio_files.h"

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
    algo_element->set_name(base_name(element->get_filename()));
    bool ok = true;
    PGMIO_BIT_VECTOR* bits = PGMIO_F2P::create_concatenated_bitstream(
        element, &ok, true, true, element->get_device()->get_device_info().jtag_configuration_prepad_bits,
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
    if (type == PGMALGO_ENGINE_SDM_ONLY || type == PGMALGO_ENGINE_TEST || !(flags & PGMALGO_DB_INPUT))
        return true;
    if (type == PGMALGO_ENGINE_CONFIGURATION)
        return prepare_configuration(element, algo_element);
    if (type >= PGMALGO_ENGINE_AES_KEY_VOLATILE && type <= PGMALGO_ENGINE_AES_KEY_VOLATILE_STORE)
        return prepare_encryption_key(element, algo_element);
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
        pgme_msg_debug("unified engine %s failed: %s", key.c_str(), engine->get_error().c_str());
    engine->finish(result);
    // No key of this library reads data back (database flag 0x10).
    return result;
}
