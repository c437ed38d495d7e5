// The chain of a chain description file named on the command line. The
// engine makes the chain (PGME_PROGRAMMER::read_chain_description): the
// elements take the files their operations need, as the window's and the
// converter's chains take theirs, with the same refusals. The command line
// adds the mode it was given and its key storage.
#include "zpgm_framework.h"

bool ZPGM_FRAMEWORK::read_cdf_chain(const std::string& word)
{
    const bool read =
        PGME_PROGRAMMER::read_chain_description(FIO_PATH(word), m_mode, m_chain, {.given_mode = m_mode});
    m_cdf_filename = word;
    if (read)
        for (PGM_CHAIN_ELEMENT* element : m_chain)
            element->set_volatile_key(!m_non_volatile_key);
    return read;
}
