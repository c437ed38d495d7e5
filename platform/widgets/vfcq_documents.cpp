/*
 * Defines the fixed identifiers of the document kinds, their comparison, and the constructor of
 * the page description, which just stores its arguments. The last byte of the identifiers runs
 * from 1 to 7, so no two are equal whatever their letters.
 */
#include "widgets.h"

#include <cstring>

// Our own numbers: each id spells its document kind, so a dump shows which
// window a frame serves.
const VFC_CLSID VFC_CLSID_PGMW_CDF_DOC = {{'Z', 'T', 'R', 'L', 'P', 'G', 'M', 'W', 'C', 'D', 'F', 0, 0, 0, 0, 1}};
const VFC_CLSID VFC_CLSID_PFG_DEFAULT_DOC = {{'Z', 'T', 'R', 'L', 'P', 'F', 'G', 0, 'D', 'E', 'F', 0, 0, 0, 0, 2}};
const VFC_CLSID VFC_CLSID_PGMW_COF_DOC = {{'Z', 'T', 'R', 'L', 'P', 'G', 'M', 'W', 'C', 'O', 'F', 0, 0, 0, 0, 3}};
const VFC_CLSID VFC_CLSID_PGMTQ_DEFAULT_DOC = {{'Z', 'T', 'R', 'L', 'P', 'G', 'M', 'T', 'D', 'E', 'F', 0, 0, 0, 0, 4}};
const VFC_CLSID VFC_CLSID_CSEQ_DEFAULT_DOC = {{'Z', 'T', 'R', 'L', 'C', 'S', 'E', 0, 'D', 'E', 'F', 0, 0, 0, 0, 5}};
const VFC_CLSID VFC_CLSID_FIDQ_DEFAULT_DOC = {{'Z', 'T', 'R', 'L', 'F', 'I', 'D', 0, 'D', 'E', 'F', 0, 0, 0, 0, 6}};
const VFC_CLSID VFC_CLSID_PGMDQ_DEFAULT_DOC = {{'Z', 'T', 'R', 'L', 'P', 'G', 'M', 'D', 'D', 'E', 'F', 0, 0, 0, 0, 7}};

bool VFC_CLSID::operator==(const VFC_CLSID& other) const
{
    // Compares the whole array: some identifiers hold a zero in the middle, where a string
    // comparison would stop early.
    return std::memcmp(bytes, other.bytes, sizeof(bytes)) == 0;
}

VFCQ_PAGE_INFO::VFCQ_PAGE_INFO(int number, int icon, const QStringList& list)
    : m_number(number), m_icon(icon), m_list(list)
{
}
