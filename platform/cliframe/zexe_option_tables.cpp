/*
 * Flattens a null-ended list of option tables into one list of rows and searches it from the
 * front, so the earlier table wins when a name occurs twice.
 */
#include "zexe_option_tables.h"

#include "genutil.h"

ZEXE_OPTION_TABLES::ZEXE_OPTION_TABLES(const ZEXE_OPTION_DEFINITION* const* tables)
{
    // Rows are kept by pointer, so the tables must outlive this object. A row with neither letter
    // nor long name ends its table.
    for (; tables && *tables; ++tables)
        for (const ZEXE_OPTION_DEFINITION* row = *tables; row->short_name || row->long_name; ++row)
            m_rows.push_back(row);
}

const ZEXE_OPTION_DEFINITION* ZEXE_OPTION_TABLES::find_long(const std::string& name) const
{
    for (const ZEXE_OPTION_DEFINITION* row : m_rows)
        if (row->long_name && gen_stricmp(row->long_name, name.c_str()) == 0)
            return row;
    return nullptr;
}

const ZEXE_OPTION_DEFINITION* ZEXE_OPTION_TABLES::find_short(char letter) const
{
    // Rows without a letter hold 0 there, so a search for 0 would otherwise find the first of
    // them.
    for (const ZEXE_OPTION_DEFINITION* row : m_rows)
        if (letter != 0 && row->short_name == letter)
            return row;
    return nullptr;
}

const std::vector<const ZEXE_OPTION_DEFINITION*>& ZEXE_OPTION_TABLES::rows() const
{
    return m_rows;
}
