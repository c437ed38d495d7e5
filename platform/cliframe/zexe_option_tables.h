// The option tables of one run, searched in order.
#pragma once

#include "cliframe.h"

#include <string>
#include <vector>

class ZEXE_OPTION_TABLES
{
public:
    explicit ZEXE_OPTION_TABLES(const ZEXE_OPTION_DEFINITION* const* tables);

    // The first row of that long name (any case) or letter; null when none.
    const ZEXE_OPTION_DEFINITION* find_long(const std::string& name) const;
    const ZEXE_OPTION_DEFINITION* find_short(char letter) const;
    // Every row, table by table.
    const std::vector<const ZEXE_OPTION_DEFINITION*>& rows() const;

private:
    std::vector<const ZEXE_OPTION_DEFINITION*> m_rows;
};
