#include "pgme_unified_algorithm.h"

#include "pgme_msgs.h"

#include <openssl/crypto.h>

PGME_UNIFIED_ALGORITHM::PGME_UNIFIED_ALGORITHM(PGME_PROGRAMMER* programmer, std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                               VJI_CHAIN* vji_chain)
    : PGME_ALGORITHM(programmer, checked(chain), vji_chain, "Unified",
                     "Collaboration between PGME engine and PGMALGO engine", "1.0", false),
      m_device_chain(chain)
{
}

PGME_UNIFIED_ALGORITHM::~PGME_UNIFIED_ALGORITHM()
{
    PGME_UNIFIED_ALGORITHM::remove_pgmalgo_elements();
}

std::vector<PGM_CHAIN_ELEMENT*>* PGME_UNIFIED_ALGORITHM::checked(std::vector<PGM_CHAIN_ELEMENT*>* chain)
{
    if (chain == nullptr)
        PGME_INTERNAL_ERROR("device_chain");
    return chain;
}

bool PGME_UNIFIED_ALGORITHM::init(unsigned)
{
    end(PGME_ALL_DEVICES);
    return create_pgmalgo_elements();
}

bool PGME_UNIFIED_ALGORITHM::end(unsigned)
{
    remove_pgmalgo_elements();
    return true;
}

bool PGME_UNIFIED_ALGORITHM::create_pgmalgo_elements()
{
    remove_pgmalgo_elements();
    if (m_device_chain == nullptr)
        return false;
    for (PGM_CHAIN_ELEMENT* element : *m_device_chain)
    {
        element->handled_by_unified = false;
        PGMALGO_ELEMENT* algo_element = PGME_UNIFIED_CUSTOM_ALGORITHM::element_of(*element, unsigned(m_algo_elements.size()));
        if (algo_element == nullptr)
        {
            // A device without JTAG information still has its place.
            const PGM_DEVICE* device = element->get_device();
            algo_element = new PGMALGO_ELEMENT(device ? unsigned(device->get_user_family_type()) : 0,
                                               device ? unsigned(device->get_die_type()) : 0, PGMALGO_JTAG_INFO(),
                                               unsigned(m_algo_elements.size()), 0, nullptr);
        }
        m_algo_elements.push_back(algo_element);
        algo_element->set_file_path(element->get_filename());
        get_operation_keys(element, &algo_element->get_operation_keys());
        if (!add_fuse_banks(element, algo_element))
            return false;
    }
    return true;
}

// The banks the element's fuse object knows (none until a fuse file is
// read: our devices describe no banks of their own).
bool PGME_UNIFIED_ALGORITHM::add_fuse_banks(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element)
{
    PGMIO_FUSE* fuse = element->get_fuse_info();
    fuse->init(element->get_device());
    return copy_fuse_banks(*fuse, algo_element, false);
}

bool PGME_UNIFIED_ALGORITHM::copy_fuse_banks(const PGMIO_FUSE& fuse, PGMALGO_ELEMENT* algo_element, bool with_fuses)
{
    for (unsigned c = 0; c < fuse.get_fuse_bank_count(); ++c)
    {
        PGMALGO_FUSE_BANK_INFO bank;
        if (!fuse.get_fuse_bank_info(c, bank.bank, bank.start_row, bank.row_count, &bank.data, bank.write_mask))
        {
            PGME_INTERNAL_ERROR(
                "element->get_fuse_info()->get_fuse_bank_info(c, bank, start_row, row_count, &bv, &write_mask)");
            return false;
        }
        if (bank.row_count == 0 || bank.data == nullptr)
        {
            PGME_INTERNAL_ERROR("bv && row_count > 0");
            return false;
        }
        if (with_fuses)
            for (const PGMIO_FUSE_ENTRY& entry : fuse.get_fuse_info_list(c))
                bank.fuses.push_back({entry.row, entry.bit, entry.width});
        algo_element->add_fuse_bank_info(bank);
    }
    return true;
}

void PGME_UNIFIED_ALGORITHM::remove_pgmalgo_elements()
{
    for (PGMALGO_ELEMENT* element : m_algo_elements)
        delete element;
    m_algo_elements.clear();
    for (PGMIO_BIT_VECTOR* bits : m_bit_vectors)
        delete bits;
    m_bit_vectors.clear();
    for (uint8_t* buffer : m_data_buffers)
        delete[] buffer;
    m_data_buffers.clear();
    for (const std::pair<uint8_t*, size_t>& key : m_key_buffers)
    {
        OPENSSL_cleanse(key.first, key.second);
        delete[] key.first;
    }
    m_key_buffers.clear();
}

void PGME_UNIFIED_ALGORITHM::report_progress(void* programmer, unsigned percent)
{
    static_cast<PGME_PROGRAMMER*>(programmer)->set_percent_complete(percent);
}

PGMALGO* PGME_UNIFIED_ALGORITHM::get_pgmalgo_object(const std::string& key, PGMALGO_ENGINE_TYPE type,
                                                    unsigned position)
{
    return PGMALGO::create_algo_object(key, &m_algo_elements, position, m_chain, type, 0, &report_progress,
                                       m_programmer ? m_programmer->get_user_stop_ptr() : nullptr, 0, m_programmer);
}

PGMALGO* PGME_UNIFIED_ALGORITHM::get_custom_pgmalgo_object(PGMALGO_ENGINE_TYPE type, unsigned index)
{
    return PGMALGO::create_custom_pgmalgo_object(type, m_algo_elements, index, m_chain);
}
