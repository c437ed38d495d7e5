// The cross-checker's programmer RBF of one SRAM object file: the bytes of
// its bitstream's sections one after another in stream order, with no
// header and no trailer, written beside the SOF file (x.sof gives x.rbf).
#include "pgmdq_pof_checker.h"

#include "pgm_chain_element.h"
#include "pgmdq_internal_error.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_pof_checker";

}  // namespace

std::string PGMDQ_POF_CHECKER::sof_companion(const std::string& sof, const char* ending)
{
    return sof.substr(0, sof.size() - std::min<size_t>(sof.size(), 3)) + ending;
}

std::vector<unsigned char> PGMDQ_POF_CHECKER::pgm_rbf_bytes(const std::vector<PGMIO_BIT_VECTOR>& sections)
{
    size_t total = 0;
    for (const PGMIO_BIT_VECTOR& section : sections)
    {
        const uint64_t bit_size = section.get_n_bits();
        PGMDQ_CHECK((bit_size % 8) == 0, "(bit_size%8)==0", k_source);
        total += size_t(bit_size / 8);
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(total);
    for (const PGMIO_BIT_VECTOR& section : sections)
    {
        const uint8_t* base = section.get_base_address();
        bytes.insert(bytes.end(), base, base + section.get_n_bits() / 8);
    }
    PGMDQ_CHECK(bytes.size() == total, "total_byte_size == output_index", k_source);
    return bytes;
}

PGM_CHAIN_ELEMENT* PGMDQ_POF_CHECKER::create_pgm_rbf(std::string sof)
{
    auto* element = new PGM_CHAIN_ELEMENT(nullptr);
    element->set_filename(sof);
    if (!PGM_CHAIN_ELEMENT::create_chain_element(element, true, nullptr, false, PGMIO_CONFIG_SCHEME(0), false,
                                                 false) ||
        element->get_device() == nullptr)
    {
        delete element;
        return nullptr;
    }
    const std::vector<PGMIO_BIT_VECTOR>* sections = element->get_bit_vector_list();
    const std::vector<unsigned char> bytes = pgm_rbf_bytes(sections ? *sections : std::vector<PGMIO_BIT_VECTOR>());
    std::ofstream out(sof_companion(sof, "rbf"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return element;
}
