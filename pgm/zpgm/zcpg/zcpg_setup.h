// ZCPG_SETUP: the standard conversion setup of a creation routine: a
// file-options record and the programming-data library's setup over it,
// made as every conversion makes them and destroyed together (the setup
// keeps a pointer to the options).
#pragma once

#include "pgmio_ccf.h"

class ZCPG_SETUP
{
public:
    explicit ZCPG_SETUP(const FIO_PATH& output)
        : m_ccf(FIO_PATH(output), "", &m_options, 1, 0, false, 10.0, 1.0, false, true)
    {
        m_ccf.set_n_pages(1);
        m_ccf.set_width(1);
    }
    ZCPG_SETUP(const ZCPG_SETUP&) = delete;
    ZCPG_SETUP& operator=(const ZCPG_SETUP&) = delete;

    PGMIO_FILE_OPTIONS& options() { return m_options; }
    PGMIO_CCF& ccf() { return m_ccf; }

private:
    PGMIO_FILE_OPTIONS m_options;
    PGMIO_CCF m_ccf;
};
