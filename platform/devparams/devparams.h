// Device-parameter layer: the parameters that describe the configuration
// bitstreams of the families the programming-data layer does not describe
// by configuration constants (the flash FPGAs): per family its bitstream
// blocks, per die its constants and parameter tables. Both are found by
// name (NPCF_DATA_SERVER) and searched with NPCF_MANAGER.
//
// Kinds, types and entries are the values of the device-parameter
// enumerations of the shared tables in h/pgm_ddb_npcf_names.h (NPCF_BLOCK_,
// NPCF_DYN_DATA_, NPCF_OB_DATA_, NPCF_PARAMETER_...), which the system uses
// as well: they are defined there once, and this layer reads their names
// from there. That is its one reach outside the platform. Here they travel
// as plain numbers, so this header needs none of the tables.
//
// The parameters are built into the library; the objects a query hands out
// are the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The tables of check_type_enum_supported, in the order of the shared
// NPCF_SUPPORTED_ENUM_TYPE_MAP.
enum NPCF_ENUM_TABLE : unsigned
{
    NPCF_ENUM_TABLE_FAMILY,
    NPCF_ENUM_TABLE_DEVICE,
    NPCF_ENUM_TABLE_BLOCK,
    NPCF_ENUM_TABLE_DYN_DATA,
    NPCF_ENUM_TABLE_OB_DATA,
    NPCF_ENUM_TABLE_FRAME,
    NPCF_ENUM_TABLE_PARAMETER,
    NPCF_ENUM_TABLE_INSTRUCTION,
    NPCF_ENUM_TABLE_ARGUMENT,
    NPCF_ENUM_TABLE_RBA_CRAM,
    NPCF_ENUM_TABLE_RBA_CFF,
};

// The sub-kind of the NPCF_PARAMETER_IOCSR_CFF parameter that lists the
// length of the periphery chain behind each data line.
constexpr unsigned NPCF_IOCSR_CHAIN_LENGTHS = 89;

class NPCF_CONST_DATA
{
public:
    explicit NPCF_CONST_DATA(uint32_t value) : m_value(value) {}
    uint32_t get_value() const { return m_value; }

private:
    uint32_t m_value;
};

// One option-bit field of the option register: its first bit, its bits and
// its type (an NPCF_OB_DATA_ value).
class NPCF_OB_DATA
{
public:
    NPCF_OB_DATA(unsigned bit_index, unsigned data_length, unsigned type)
        : m_bit_index(bit_index), m_data_length(data_length), m_type(type)
    {
    }
    unsigned get_bit_index() const { return m_bit_index; }
    unsigned get_data_length() const { return m_data_length; }
    unsigned get_ob_data_type() const { return m_type; }

private:
    unsigned m_bit_index;
    unsigned m_data_length;
    unsigned m_type;
};

// A dynamic field of a block (an NPCF_DYN_DATA_ entry) and its bits; the
// option-bit field of the option block lists its option-bit data.
class NPCF_DYN_DATA
{
public:
    NPCF_DYN_DATA(unsigned entry, unsigned length, std::vector<NPCF_OB_DATA> ob_datas = {})
        : m_entry(entry), m_length(length), m_ob_datas(std::move(ob_datas))
    {
    }
    unsigned get_entry() const { return m_entry; }
    unsigned get_length() const { return m_length; }
    // Null when the field has no option-bit data.
    const std::vector<NPCF_OB_DATA>* get_ob_datas() const { return m_ob_datas.empty() ? nullptr : &m_ob_datas; }

private:
    unsigned m_entry;
    unsigned m_length;
    std::vector<NPCF_OB_DATA> m_ob_datas;
};

class NPCF_FRAME
{
public:
    explicit NPCF_FRAME(unsigned core_size) : m_core_size(core_size) {}
    // Words of the frame's data.
    unsigned get_core_size() const { return m_core_size; }

private:
    unsigned m_core_size;
};

// One block of a bitstream (an NPCF_BLOCK_ type) and its length in words.
class NPCF_BLOCK
{
public:
    NPCF_BLOCK(unsigned type, unsigned length, std::vector<NPCF_CONST_DATA> const_values = {},
               std::vector<NPCF_DYN_DATA> dyn_values = {}, std::optional<NPCF_FRAME> frame = std::nullopt)
        : m_type(type),
          m_length(length),
          m_const_values(std::move(const_values)),
          m_dyn_values(std::move(dyn_values)),
          m_frame(std::move(frame))
    {
    }
    unsigned get_block_type() const { return m_type; }
    unsigned get_length() const { return m_length; }
    // Each null when the block has none.
    const std::vector<NPCF_CONST_DATA>* get_const_values() const
    {
        return m_const_values.empty() ? nullptr : &m_const_values;
    }
    const std::vector<NPCF_DYN_DATA>* get_dyn_values() const { return m_dyn_values.empty() ? nullptr : &m_dyn_values; }
    const NPCF_FRAME* get_frame() const { return m_frame ? &*m_frame : nullptr; }

private:
    unsigned m_type;
    unsigned m_length;
    std::vector<NPCF_CONST_DATA> m_const_values;
    std::vector<NPCF_DYN_DATA> m_dyn_values;
    std::optional<NPCF_FRAME> m_frame;
};

class NPCF_FAMILY_INFO
{
public:
    NPCF_FAMILY_INFO(unsigned config_data_width, std::vector<NPCF_BLOCK> blocks)
        : m_config_data_width(config_data_width), m_blocks(std::move(blocks))
    {
    }
    // Bits of a configuration word.
    unsigned get_config_data_width() const { return m_config_data_width; }
    // The blocks in bitstream order.
    const std::vector<NPCF_BLOCK>* get_block_info_list() const { return &m_blocks; }

private:
    unsigned m_config_data_width;
    std::vector<NPCF_BLOCK> m_blocks;
};

// A parameter table of a die: its kind (an NPCF_PARAMETER_ value), its
// sub-kind, the count of values it stands for and the values.
class NPCF_PARAMETER
{
public:
    NPCF_PARAMETER(unsigned kind, unsigned sub_kind, unsigned length, std::vector<uint32_t> const_values)
        : m_kind(kind), m_sub_kind(sub_kind), m_length(length), m_const_values(std::move(const_values))
    {
    }
    unsigned get_kind() const { return m_kind; }
    unsigned get_sub_kind() const { return m_sub_kind; }
    unsigned get_length() const { return m_length; }
    const std::vector<uint32_t>* get_const_values() const { return &m_const_values; }

private:
    unsigned m_kind;
    unsigned m_sub_kind;
    unsigned m_length;
    std::vector<uint32_t> m_const_values;
};

class NPCF_DEVICE_INFO
{
public:
    NPCF_DEVICE_INFO(std::vector<std::pair<unsigned, uint32_t>> constants, std::vector<NPCF_PARAMETER> parameters)
        : m_constants(std::move(constants)), m_parameters(std::move(parameters))
    {
    }
    // The constant of a kind (an NPCF_PARAMETER_ value); 0 when the die has
    // none, with *found (when given) telling which.
    uint32_t get_const_uint(unsigned kind, bool* found) const;
    // Null when the die has no parameter tables.
    const std::vector<NPCF_PARAMETER>* get_parameter_list() const
    {
        return m_parameters.empty() ? nullptr : &m_parameters;
    }

private:
    std::vector<std::pair<unsigned, uint32_t>> m_constants;
    std::vector<NPCF_PARAMETER> m_parameters;
};

// The parameters of one name: a family's or a die's, never both.
class NPCF_INFO
{
public:
    explicit NPCF_INFO(NPCF_FAMILY_INFO family) : m_family(std::move(family)) {}
    explicit NPCF_INFO(NPCF_DEVICE_INFO device) : m_device(std::move(device)) {}
    const NPCF_FAMILY_INFO* get_family_info() const { return m_family ? &*m_family : nullptr; }
    const NPCF_DEVICE_INFO* get_device_info() const { return m_device ? &*m_device : nullptr; }

private:
    std::optional<NPCF_FAMILY_INFO> m_family;
    std::optional<NPCF_DEVICE_INFO> m_device;
};

class NPCF_DATA_SERVER
{
public:
    // The parameters of a family (by its NPCF_FAMILY_ name) or of a die (by
    // the PCF name its devices carry), letter case ignored; a new object the
    // caller deletes, or null for a name without parameters. The parameters
    // are built in, so there are no files to decrypt, report on or cache:
    // encrypted, verbose and cache change nothing.
    static NPCF_INFO* zentrel_get_npcf_info(const std::string& name, bool encrypted, bool verbose, bool cache);
};

class NPCF_MANAGER
{
public:
    // The first entry of a list (which may be null) with the type, entry or
    // kind and sub-kind; null when none has it.
    static const NPCF_BLOCK* search_block_from_list(const std::vector<NPCF_BLOCK>* blocks, unsigned type);
    static const NPCF_DYN_DATA* search_dyn_data_from_list(const std::vector<NPCF_DYN_DATA>* entries, unsigned entry);
    static const NPCF_PARAMETER* search_parameter_from_list(const std::vector<NPCF_PARAMETER>* parameters,
                                                            unsigned kind, unsigned sub_kind);
    // Whether type is a value of the enumeration of a table (an
    // NPCF_ENUM_TABLE), with its name (the shared table's) in *name when
    // given. reserved is not used.
    static bool check_type_enum_supported(unsigned table, unsigned type, std::string* name, void* reserved);
};
