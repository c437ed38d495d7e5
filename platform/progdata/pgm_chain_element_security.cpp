// The design-security settings of a chain element that the converter sets
// before it writes encrypted outputs and key-programming files.
#include "pgm_chain_element.h"
#include "pgm_programming_data.h"
#include "pgmio_compile_info.h"
#include "pgmio_ekp_key_wrap.h"

#include <openssl/rand.h>

#include "progdata_msgs.h"
#include "progdata_util.h"

namespace {

constexpr unsigned IV_BYTES = 16;

}  // namespace

bool PGM_CHAIN_ELEMENT::supports_ekp() const
{
    return m_device != nullptr && m_device->get_device_info().support_ekp;
}

bool PGM_CHAIN_ELEMENT::supports_zlk() const
{
    return false;
}

bool PGM_CHAIN_ELEMENT::is_cvp_pcie_image(bool) const
{
    return m_bitfield != nullptr && (m_bitfield->get_image_flags() & PGMIO_IMAGE_CVP_PCIE) != 0;
}

bool PGM_CHAIN_ELEMENT::set_cvp_pcie_enabled_flag(bool on)
{
    if (on && !is_cvp_pcie_image(true))
        return false;
    m_cvp_enabled = on;
    return true;
}

bool PGM_CHAIN_ELEMENT::has_pr_regions_vertically_overlapped() const
{
    if (m_bitfield == nullptr)
        return false;
    const std::vector<PGMIO_PR_REGION>& regions = m_bitfield->get_pr_regions();
    for (size_t i = 0; i < regions.size(); ++i)
        for (size_t j = i + 1; j < regions.size(); ++j)
            if (regions[i].first_column <= regions[j].last_column && regions[j].first_column <= regions[i].last_column)
                return true;
    return false;
}

bool PGM_CHAIN_ELEMENT::support_hps_iocsr(bool, bool* hps, bool report) const
{
    const bool carried = m_bitfield != nullptr && m_bitfield->get_hps_io().n_bits() != 0;
    if (hps != nullptr)
        *hps = carried;
    if (report && !carried)
        PROGDATA_STATUS(nullptr, false)
            .fail(PROGDATA_MSG_UNSUPPORTED, "The image of device " + get_device_name() + " carries no HPS I/O data");
    return m_bitfield != nullptr;
}

void PGM_CHAIN_ELEMENT::initialize_iv()
{
    m_iv.assign(IV_BYTES, 0);
    if (RAND_bytes(m_iv.data(), int(m_iv.size())) != 1)
        PROGDATA_INTERNAL_ERROR("RAND_bytes(iv) == 1");
}

void PGM_CHAIN_ELEMENT::set_key_for_pr(const unsigned char* key, PGM_AES_KEY_TYPE type)
{
    const unsigned key_bits = get_key_length();
    std::vector<uint8_t> plain = pgmio_unwrap_ekp_key(key, key_bits + 64, key_bits);
    if (plain.empty())
        m_pr_keys.erase(type);
    else
        m_pr_keys[type] = std::move(plain);
}

const std::vector<uint8_t>* PGM_CHAIN_ELEMENT::get_key_for_pr(PGM_AES_KEY_TYPE type) const
{
    const auto found = m_pr_keys.find(type);
    return found == m_pr_keys.end() ? nullptr : &found->second;
}

void PGM_CHAIN_ELEMENT::set_imported_iv_data(unsigned char* initial, unsigned char* swizzled, unsigned n_bits)
{
    const unsigned n_bytes = (n_bits + 7) / 8;
    m_iv.assign(initial, initial + n_bytes);
    m_imported_iv.assign(swizzled, swizzled + n_bytes);
}

void PGM_CHAIN_ELEMENT::set_zcrypt_security_opt(unsigned option, unsigned value)
{
    m_security_options[option] = value;
}

unsigned PGM_CHAIN_ELEMENT::get_zcrypt_security_opt(unsigned option) const
{
    const auto found = m_security_options.find(option);
    return found == m_security_options.end() ? 0 : found->second;
}

std::vector<uint8_t> PGM_CHAIN_ELEMENT::get_key_bytes(PGM_AES_KEY_TYPE type) const
{
    const std::string digits = get_key(type);
    if (digits.empty() || digits.size() != get_key_length() / 4)
        return {};
    return progdata_hex_bytes(digits);
}
