// Record types of the shared option and setting tables, and the builders
// that turn literal rows into the tables at load time.
//
// The tables are read-only globals defined in the headers of this folder.
// Each one is an inline variable of hidden visibility: every deliverable (a
// program or a shared library) that includes the headers holds exactly one
// copy of its own, built when the deliverable is loaded, before any thread
// of it starts, and destroyed, last built first, when it is unloaded or the
// program ends. Hidden visibility keeps the copies of two deliverables
// apart, so unloading one never touches the tables another still reads; it
// also lets a library be unloaded at all, since the toolchain makes a
// visible inline variable a unique symbol that pins its library in memory.
// An inline table is built before every object that its unit defines after
// the include, so a unit may use the tables in its own static objects.
//
// The builders construct an array's elements from the first to the last.
// If memory runs out half-way, the elements built so far are destroyed and
// the failure escapes the load-time initialisation, which ends the process:
// no reader ever sees a half-built table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One setting of the settings store, reached by an enumerated index.
// The key name and the description are stored in the data scrambler's text
// form; the check value seeds the access code of code-gated settings.
struct PGM_COMMON_INI_STRUCT
{
    std::string key_name;
    std::uint32_t check_value;
    std::string owner_group;
    std::string description;
};

// A name and the number it stands for. Lists of these end with a row whose
// name is empty; readers walk a list until that row.
struct DDB_NAME_VALUE
{
    std::string name;
    std::int32_t value;
};

// A unified-API procedure name of the algorithm library and its short code.
struct JSTR_MAP_ELEMENT
{
    std::string name;
    std::string code;
};

// One row of a type map: a table of a generated group and its entry count.
template <class ROW>
struct PGM_DDB_TYPE_MAP_ROW
{
    std::uint64_t count;
    const ROW* table;
};

// Literal form of a setting row, as the tables are written down.
struct PGM_DDB_INI_LITERAL
{
    const char* key_name;
    std::uint32_t check_value;
    const char* owner_group;
    const char* description;
};

struct PGM_DDB_NAME_VALUE_LITERAL
{
    const char* name;
    std::int32_t value;
};

struct PGM_DDB_JSTR_LITERAL
{
    const char* name;
    const char* code;
};

// The builders are hidden with the tables they build.
#pragma GCC visibility push(hidden)

// One table row from its literal form.
inline std::string pgm_ddb_row(const char* text)
{
    return text;
}

inline PGM_COMMON_INI_STRUCT pgm_ddb_row(const PGM_DDB_INI_LITERAL& row)
{
    return {row.key_name, row.check_value, row.owner_group, row.description};
}

inline DDB_NAME_VALUE pgm_ddb_row(const PGM_DDB_NAME_VALUE_LITERAL& row)
{
    return {row.name, row.value};
}

inline JSTR_MAP_ELEMENT pgm_ddb_row(const PGM_DDB_JSTR_LITERAL& row)
{
    return {row.name, row.code};
}

// Builds an array of rows from literal rows. The count of the array follows
// from the literal list, so a table declared with a fixed count fails to
// compile when its list holds one text too many or too few.
template <class ROW, class LITERAL, std::size_t N>
std::array<ROW, N> pgm_ddb_build(const LITERAL (&literals)[N])
{
    std::array<ROW, N> rows{};
    for (std::size_t i = 0; i < N; ++i)
        rows[i] = pgm_ddb_row(literals[i]);
    return rows;
}

// The builders by row kind; each takes a braced list of literal rows.
template <std::size_t N>
std::array<std::string, N> pgm_ddb_names(const char* const (&texts)[N])
{
    return pgm_ddb_build<std::string>(texts);
}

template <std::size_t N>
std::array<PGM_COMMON_INI_STRUCT, N> pgm_ddb_ini_rows(const PGM_DDB_INI_LITERAL (&rows)[N])
{
    return pgm_ddb_build<PGM_COMMON_INI_STRUCT>(rows);
}

template <std::size_t N>
std::array<DDB_NAME_VALUE, N> pgm_ddb_name_values(const PGM_DDB_NAME_VALUE_LITERAL (&rows)[N])
{
    return pgm_ddb_build<DDB_NAME_VALUE>(rows);
}

template <std::size_t N>
std::array<JSTR_MAP_ELEMENT, N> pgm_ddb_jstr_rows(const PGM_DDB_JSTR_LITERAL (&rows)[N])
{
    return pgm_ddb_build<JSTR_MAP_ELEMENT>(rows);
}

// A type-map row for a whole table.
template <class ROW, std::size_t N>
constexpr PGM_DDB_TYPE_MAP_ROW<ROW> pgm_ddb_type_map_row(const std::array<ROW, N>& table)
{
    return {N, table.data()};
}

// Turns a name list of the X-macro form into text literals.
#define PGM_DDB_TEXT(name) #name,

#pragma GCC visibility pop
