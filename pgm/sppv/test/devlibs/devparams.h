// Stand-in for the outside device-parameter library: the family blocks and
// device parameters of the version-2 family, as the database builder reads
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class NPCF_CONST_DATA {
public:
    explicit NPCF_CONST_DATA(uint32_t value) : m_value(value) {}
    uint32_t get_value() const { return m_value; }

private:
    uint32_t m_value;
};

// One option-bit datum of a dynamic entry: where it sits in the option
// register, how many bits it has and its type.
class NPCF_OB_DATA {
public:
    NPCF_OB_DATA(unsigned bit_index, unsigned data_length, unsigned type)
        : m_bit_index(bit_index), m_data_length(data_length), m_type(type) {}
    unsigned get_bit_index() const { return m_bit_index; }
    unsigned get_data_length() const { return m_data_length; }
    unsigned get_ob_data_type() const { return m_type; }

private:
    unsigned m_bit_index;
    unsigned m_data_length;
    unsigned m_type;
};

class NPCF_DYN_DATA {
public:
    unsigned get_entry() const { return m_entry; }
    unsigned get_length() const { return m_length; }
    const std::vector<NPCF_OB_DATA>* get_ob_datas() const { return m_ob_datas.empty() ? nullptr : &m_ob_datas; }

    unsigned m_entry = 0;
    unsigned m_length = 0;
    std::vector<NPCF_OB_DATA> m_ob_datas;
};

class NPCF_FRAME {
public:
    unsigned get_core_size() const { return m_core_size; }
    unsigned m_core_size = 0;
};

class NPCF_BLOCK {
public:
    unsigned get_block_type() const { return m_type; }
    unsigned get_length() const { return m_length; }
    const std::vector<NPCF_CONST_DATA>* get_const_values() const
    {
        return m_const_values.empty() ? nullptr : &m_const_values;
    }
    const std::vector<NPCF_DYN_DATA>* get_dyn_values() const { return m_dyn_values.empty() ? nullptr : &m_dyn_values; }
    const NPCF_FRAME* get_frame() const { return m_has_frame ? &m_frame : nullptr; }

    unsigned m_type = 0;
    unsigned m_length = 0;
    std::vector<NPCF_CONST_DATA> m_const_values;
    std::vector<NPCF_DYN_DATA> m_dyn_values;
    bool m_has_frame = false;
    NPCF_FRAME m_frame;
};

class NPCF_FAMILY_INFO {
public:
    unsigned get_config_data_width() const { return m_config_data_width; }
    const std::vector<NPCF_BLOCK>* get_block_info_list() const { return &m_blocks; }

    unsigned m_config_data_width = 0;
    std::vector<NPCF_BLOCK> m_blocks;
};

class NPCF_PARAMETER {
public:
    unsigned get_kind() const { return m_kind; }
    unsigned get_sub_kind() const { return m_sub_kind; }
    unsigned get_length() const { return m_length; }
    const std::vector<uint32_t>* get_const_values() const { return &m_const_values; }

    unsigned m_kind = 0;
    unsigned m_sub_kind = 0;
    unsigned m_length = 0;
    std::vector<uint32_t> m_const_values;
};

class NPCF_DEVICE_INFO {
public:
    // The constant of a kind; 0, with found set false, when there is none.
    uint32_t get_const_uint(unsigned kind, bool* found) const;
    const std::vector<NPCF_PARAMETER>* get_parameter_list() const
    {
        return m_parameters.empty() ? nullptr : &m_parameters;
    }

    std::vector<std::pair<unsigned, uint32_t>> m_constants;
    std::vector<NPCF_PARAMETER> m_parameters;
};

// The parameters of one name: a family PCF name gives family information, a
// device PCF name device information. The caller deletes it.
class NPCF_INFO {
public:
    const NPCF_FAMILY_INFO* get_family_info() const { return m_has_family ? &m_family : nullptr; }
    const NPCF_DEVICE_INFO* get_device_info() const { return m_has_device ? &m_device : nullptr; }

    bool m_has_family = false;
    NPCF_FAMILY_INFO m_family;
    bool m_has_device = false;
    NPCF_DEVICE_INFO m_device;
};

class NPCF_DATA_SERVER {
public:
    // Null for a name that is not known (names compare without case).
    static NPCF_INFO* zentrel_get_npcf_info(const std::string& name, bool encrypted, bool verbose, bool cache);
};

class NPCF_MANAGER {
public:
    static const NPCF_BLOCK* search_block_from_list(const std::vector<NPCF_BLOCK>* blocks, unsigned type);
    static const NPCF_DYN_DATA* search_dyn_data_from_list(const std::vector<NPCF_DYN_DATA>* entries, unsigned entry);
    static const NPCF_PARAMETER* search_parameter_from_list(const std::vector<NPCF_PARAMETER>* parameters,
                                                            unsigned kind, unsigned sub_kind);
    // Whether a type of an enumeration table is known, with its name.
    static bool check_type_enum_supported(unsigned table, unsigned type, std::string* name, void* reserved);
};
