#include "pgme_family_mask.h"

PGME_FAMILY_MASK::PGME_FAMILY_MASK() : m_mask(new unsigned char[N_BYTES]())
{
}

PGME_FAMILY_MASK::~PGME_FAMILY_MASK()
{
    delete[] m_mask;
}

void PGME_FAMILY_MASK::set_family_mask(unsigned family)
{
    if (m_mask && family < N_BYTES * 8)
        m_mask[family / 8] |= static_cast<unsigned char>(1u << (family % 8));
}

bool PGME_FAMILY_MASK::is_set(unsigned family) const
{
    return m_mask && family < N_BYTES * 8 && (m_mask[family / 8] >> (family % 8)) & 1u;
}
