#include "pgm_device.h"
#include "pgm_device_table.h"
#include "pgmio_f2p_table.h"

#include "flashdb.h"

#include <cstring>

namespace {

// BYPASS is all ones over the IR length; every other number starts absent.
void fill_instructions(std::array<uint16_t, PGM_INSTR_COUNT>& table, unsigned ir_length)
{
    table.fill(static_cast<uint16_t>(PGM_INSTR_ABSENT));
    if (ir_length > 0 && ir_length <= 16)
        table[PGM_INSTR_BYPASS] = static_cast<uint16_t>((1u << ir_length) - 1);
}

// One accessor per column of PGM_DEVICE_INFO, by its database column name.
struct INFO_FIELD
{
    const char* name;
    uint32_t (*get)(const PGM_DEVICE_INFO&);
};

const INFO_FIELD INFO_FIELDS[] = {
    {"support_passive_serial", [](const PGM_DEVICE_INFO& i) { return uint32_t(i.support_passive_serial); }},
    {"support_ekp", [](const PGM_DEVICE_INFO& i) { return uint32_t(i.support_ekp); }},
    {"jtag_program_initialize_in_rti", [](const PGM_DEVICE_INFO& i) { return uint32_t(i.jtag_program_initialize_in_rti); }},
    {"issue_apf_disengage", [](const PGM_DEVICE_INFO& i) { return uint32_t(i.issue_apf_disengage); }},
    {"jtag_program_initialize_microsec", [](const PGM_DEVICE_INFO& i) { return i.jtag_program_initialize_microsec; }},
    {"jtag_configuration_prepad_bits", [](const PGM_DEVICE_INFO& i) { return i.jtag_configuration_prepad_bits; }},
    {"jtag_program_startup_tck", [](const PGM_DEVICE_INFO& i) { return i.jtag_program_startup_tck; }},
    {"need_factory_instr", [](const PGM_DEVICE_INFO& i) { return uint32_t(i.need_factory_instr); }},
    {"need_config_io_instr", [](const PGM_DEVICE_INFO& i) { return uint32_t(i.need_config_io_instr); }},
    {"intosc_bypass", [](const PGM_DEVICE_INFO& i) { return uint32_t(i.intosc_bypass); }},
    {"fi_program_twice", [](const PGM_DEVICE_INFO& i) { return uint32_t(i.fi_program_twice); }},
    {"use_sdm", [](const PGM_DEVICE_INFO& i) { return uint32_t(i.use_sdm); }},
    {"cmf_flash_block_size", [](const PGM_DEVICE_INFO& i) { return i.cmf_flash_block_size; }},
    {"iocsr_bits", [](const PGM_DEVICE_INFO& i) { return i.iocsr_bits; }},
    {"jtag_max_tck_hz", [](const PGM_DEVICE_INFO& i) { return i.jtag_max_tck_hz; }},
    {"support_fi", [](const PGM_DEVICE_INFO& i) { return uint32_t(i.support_fi); }},
};

}  // namespace

PGM_DEVICE::PGM_DEVICE(const PGM_DEVICE_TABLE_ROW& row)
    : m_name(row.name),
      m_die_type(row.device),
      m_family(row.family),
      m_user_family(row.user_family),
      m_sub_kind(row.sub_kind),
      m_info(row.info),
      m_config_bits(row.config_bits),
      m_memory_bytes(row.memory_bytes),
      m_pcf(pgm_pcf_name_of(row)),
      m_fbgen_flow(row.fbgen_flow),
      m_hidden(row.hidden),
      m_no_pof(row.no_pof),
      m_record_type(row.record_type),
      m_class_field(row.device_class),
      m_grammar_field(row.name_grammar),
      m_user(false),
      m_soln_tallow(row.soln_tallow)
{
    if (row.ir_length != 0)
        m_jtag_info = std::make_unique<PGM_JTAG_INFO>(row.ir_length, row.idcode, row.idcode_mask,
                                                      row.status_length, row.conf_done_bit, 0);
    fill_instructions(m_instr, row.ir_length);
    for (size_t i = 0; i < row.instructions.count; ++i)
        m_instr[row.instructions.codes[i].name] = row.instructions.codes[i].code;
    if (const PGMIO_F2P_FAMILY_ROW* family = pgmio_f2p_family(row.user_family))
        m_family_pcf = family->pcf;
    if (row.user_flash.size != 0)
        m_flash_blocks.push_back(row.user_flash);
    m_swid = row.flash_cpld.swid;
    m_siid_code_07 = row.flash_cpld.siid_code_07;
    m_revision_0_erase = row.flash_cpld.revision_0_erase;
    if (row.flash_cpld.bsr_cells != 0)
    {
        m_jtag_bsr = std::make_unique<PGM_JTAG_BSR>(row.flash_cpld.bsr_cells, row.flash_cpld.isp_clamp);
        m_jtag_bsr->apply_cell_records(row.flash_cpld.cell_records, row.flash_cpld.n_cell_records);
    }
}

PGM_DEVICE::PGM_DEVICE(const PGM_DEVICE_TABLE_ROW& row, const PGM_JTAG_INFO& jtag_info) : PGM_DEVICE(row)
{
    m_jtag_info = std::make_unique<PGM_JTAG_INFO>(jtag_info);
}

PGM_DEVICE::PGM_DEVICE(const std::string& name, const PGM_JTAG_INFO& jtag_info)
    : m_name(name),
      m_die_type(DEV_DEVICE_GENERIC),
      m_family(DEV_FAMILY_GENERIC),
      m_user_family(DEV_FAMILY_GENERIC),
      m_sub_kind(0),
      m_jtag_info(std::make_unique<PGM_JTAG_INFO>(jtag_info)),
      m_config_bits(0),
      m_memory_bytes(0),
      m_fbgen_flow(false),
      m_hidden(false),
      m_no_pof(false),
      m_record_type(PGM_DEVICE_RECORD_TYPE_DEVICE),
      m_user(true),
      m_soln_tallow(false)
{
    fill_instructions(m_instr, jtag_info.get_ir_length());
}

PGM_DEVICE::PGM_DEVICE(const std::string& name, const PGM_JTAG_INFO& jtag_info,
                       const PGM_BOUNDARY_SCAN_INFO& scan_info)
    : PGM_DEVICE(name, jtag_info)
{
    m_scan_info = std::make_unique<PGM_BOUNDARY_SCAN_INFO>(scan_info);
    m_jtag_bsr = PGM_JTAG_BSR::from_boundary_scan(scan_info);
    const std::pair<const char*, PGM_INSTR_NAME> standard[] = {
        {"BYPASS", PGM_INSTR_BYPASS},   {"SAMPLE", PGM_INSTR_SAMPLE_PRELOAD},
        {"SAMPLE/PRELOAD", PGM_INSTR_SAMPLE_PRELOAD}, {"EXTEST", PGM_INSTR_EXTEST},
        {"IDCODE", PGM_INSTR_IDCODE},   {"USERCODE", PGM_INSTR_USERCODE},
    };
    // The table holds 16-bit codes; longer instructions stay in the description only.
    for (const auto& [bsdl_name, number] : standard)
    {
        unsigned code = 0;
        if (jtag_info.get_ir_length() <= 16 && scan_info.opcode_value(bsdl_name, code))
            m_instr[number] = static_cast<uint16_t>(code);
    }
}

const PGM_BOUNDARY_SCAN_INFO* PGM_DEVICE::get_boundary_scan_info() const
{
    return m_scan_info.get();
}

const PGM_JTAG_BSR* PGM_DEVICE::get_jtag_bsr() const
{
    return m_jtag_bsr.get();
}

const std::string& PGM_DEVICE::get_name() const
{
    return m_name;
}

DEV_DEVICE_ENUM PGM_DEVICE::get_die_type() const
{
    return m_die_type;
}

DEV_FAMILY_ENUM PGM_DEVICE::get_family_type() const
{
    return m_family;
}

DEV_FAMILY_ENUM PGM_DEVICE::get_user_family_type() const
{
    return m_user_family;
}

uint16_t PGM_DEVICE::get_sub_kind() const
{
    return m_sub_kind;
}

const PGM_JTAG_INFO* PGM_DEVICE::get_jtag_info() const
{
    return m_jtag_info.get();
}

uint32_t PGM_DEVICE::get_instruction_code(PGM_INSTR_NAME name) const
{
    return name < PGM_INSTR_COUNT ? m_instr[name] : PGM_INSTR_ABSENT;
}

const PGM_DEVICE_INFO& PGM_DEVICE::get_device_info() const
{
    return m_info;
}

bool PGM_DEVICE::get_info_value(const std::string& field, uint32_t& value) const
{
    for (const INFO_FIELD& f : INFO_FIELDS)
        if (field == f.name)
        {
            value = f.get(m_info);
            return true;
        }
    return false;
}

uint64_t PGM_DEVICE::get_configuration_bit_count() const
{
    return m_config_bits;
}

uint64_t PGM_DEVICE::get_memory_size_bytes() const
{
    return m_memory_bytes;
}

const std::string& PGM_DEVICE::get_pcf() const
{
    return m_pcf;
}

const PGM_PCF_CONTAINER* PGM_DEVICE::get_pcf_info() const
{
    return m_pcf.empty() ? nullptr : pgm_pcf_container();
}

const std::string& PGM_DEVICE::get_family_pcf() const
{
    return m_family_pcf;
}

bool PGM_DEVICE::get_fbgen_flow() const
{
    return m_fbgen_flow;
}

bool PGM_DEVICE::is_hidden() const
{
    return m_hidden;
}

unsigned PGM_DEVICE::get_key_length() const
{
    if (m_info.support_ekp)
        return 256;
    return m_config_bits != 0 && m_jtag_info != nullptr ? 128 : 0;
}

bool PGM_DEVICE::is_dev_not_listed() const
{
    return m_hidden;
}

bool PGM_DEVICE::is_dev_no_pof() const
{
    return m_no_pof || pgm_family_has(m_family, PGM_FAMILY_FEATURE::NO_POF);
}

uint16_t PGM_DEVICE::get_record_type() const
{
    return m_record_type;
}

bool PGM_DEVICE::is_user_device() const
{
    return m_user;
}

bool PGM_DEVICE::is_soln_tallow() const
{
    return m_soln_tallow;
}

std::string PGM_DEVICE::get_fid_name() const
{
    return m_info.fi_name != nullptr ? m_info.fi_name : "";
}

const std::vector<PGM_FLASH_BLOCK>& PGM_DEVICE::get_flash_blocks() const
{
    return m_flash_blocks;
}

uint8_t PGM_DEVICE::get_swid(unsigned index) const
{
    return index == 0 ? m_swid : 0;
}

PGM_DEVICE* PGM_DEVICE_INDEX::create_new_asc_device(const std::string& name)
{
    if (name.empty())
        return nullptr;
    PGM_DEVICE_TABLE_ROW row{};
    row.name = name.c_str();
    row.device = DEV_DEVICE_INVALID;
    row.family = DEV_FAMILY_ASC;
    row.user_family = DEV_FAMILY_ASC;
    row.instructions = {nullptr, 0};
    const GFPDB_QSPI_MGR database;
    if (const GFPDB_QSPI_FLASH* flash = database.get_flash_by_name(name, true))
        row.memory_bytes = flash->get_density_in_bytes();
    return new PGM_DEVICE(row);
}

bool PGM_DEVICE_INDEX::enable_asc_device(const PGM_DEVICE* device, bool include_hidden, bool)
{
    return device != nullptr && device->get_family_type() == DEV_FAMILY_ASC &&
           (include_hidden || !device->is_hidden());
}
