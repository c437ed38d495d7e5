// The configuration-device selection of the converter window: the device
// list built once from the device index, its views in the device box, the
// lookups from a box entry back to the list, the device change and the
// flow dialog of the JTAG indirect configuration type.
#include "cpfq_frame_wnd.h"

#include "cpfcore_family_traits.h"

#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "devicedb.h"
#include "flowdlg.h"
#include "genutil.h"
#include "settings.h"
#include "threads.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#define PGM_DDB_MODULE_TAG "CPFQ"
#include "pgm_ddb_device_db_names.h"

namespace {

// The default devices of the views, by device number.
constexpr DEV_DEVICE_ENUM k_default_asc_device = DEV_DEVICE_ENUM(96);
constexpr DEV_DEVICE_ENUM k_default_asc_x4_device = DEV_DEVICE_ENUM(121);
constexpr DEV_DEVICE_ENUM k_default_flash_device = DEV_DEVICE_ENUM(393);
constexpr DEV_DEVICE_ENUM k_default_tallow_device = DEV_DEVICE_ENUM(809);

// The generic NAND entries carry the numbers of the NAND flash records of
// those densities; "NONE" follows them.
const CPFQ_FRAME_WND::DEVICE_LIST_ENTRY k_trailing_entries[] = {
    {"NAND_256Mb", DEV_DEVICE_ENUM(894), DEV_FAMILY_ORBISK_CFI, true, 0x2000000},
    {"NAND_512Mb", DEV_DEVICE_ENUM(895), DEV_FAMILY_ORBISK_CFI, true, 0x4000000},
    {"NAND_1Gb", DEV_DEVICE_ENUM(896), DEV_FAMILY_ORBISK_CFI, true, 0x8000000},
    {"NONE", DEV_DEVICE_ENUM(295), DEV_FAMILY_INVALID, false, 0},
};

// The flow dialog's module; a test names another to hide it from the loader.
std::string g_flow_dialog_module = "flowdlg_gui.dll";

bool starts_with(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The position of an entry in the device box is the number of earlier list entries that pass this
// test for the view. The default positions counted in appends_database_device rely on that, so a
// change of a filter here has to be matched by a change of the counting there.
bool entry_in_view(const CPFQ_FRAME_WND::DEVICE_LIST_ENTRY& entry, int type, bool is_none)
{
    switch (type)
    {
    case CPFQ_FRAME_WND::ASC_DEVICES_DLT:
        return pgm_family_has(entry.family, PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE);
    case CPFQ_FRAME_WND::FLASH_DEVICES_DLT:
        return pgm_family_has(entry.family, PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH);
    case CPFQ_FRAME_WND::ALL_DEVICES_AND_NONE_DLT:
        return true;
    default:
        return !is_none;
    }
}

}  // namespace

extern "C" void fileconvert_gui_test_set_flow_dialog_module(const char* name)
{
    g_flow_dialog_module = name ? name : "flowdlg_gui.dll";
}

// The entry a database device gets in the list; false when the device is
// not offered. Counts the CFI and serial configuration entries and notes the
// default positions.
bool CPFQ_FRAME_WND::appends_database_device(const PGM_DEVICE* device, int& n_cfi, int& n_asc)
{
    const DEV_FAMILY_ENUM family = device->get_user_family_type();
    const DEV_DEVICE_ENUM number = device->get_die_type();
    DEVICE_LIST_ENTRY entry{device->get_name(), number, family, false, 0};
    const bool parallel_flash = pgm_family_has(family, PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH);
    if (parallel_flash)
    {
        // The parallel flashes are the CFI densities; NAND flashes come as
        // the generic NAND entries, and quad-SPI groups are no converter target.
        if (starts_with(entry.name, "NAND") || starts_with(entry.name, "QSPI"))
            return false;
        if (!cpfcore_output_device_offered(*device))
            return false;
    }
    else if (device->get_record_type() != PGM_DEVICE_RECORD_TYPE_DEVICE)
        return false;
    else if (pgm_family_has(family, PGM_FAMILY_FEATURE::INDEX_ENABLED_DEVICES))
    {
        if (!PGM_DEVICE_INDEX::enable_asc_device(device, true, true))
            return false;
    }
    else if (pgm_family_has(family, PGM_FAMILY_FEATURE::SETTING_ENABLED_DEVICES))
    {
        const bool taken = PGM_DEVICE_INDEX::is_soln_tallow_device(device->get_name())
                               ? cfg_is_on("PGM_ALLOW_MARRELE_DEVICE", true)
                               : cfg_is_on("PGM_ALLOW_TALLOW_DEVICE", false);
        if (!taken)
            return false;
    }
    else if (!pgm_family_has(family, PGM_FAMILY_FEATURE::SINGLE_PAGE))
        return false;

    // The room check stands after the filters and before the counters, so a device turned away for
    // lack of room moves no default position. init_device_list adds the trailing entries without
    // such a check, so the array needs MAX_DATABASE_DEVICES places plus those of
    // k_trailing_entries.
    if (m_n_devices >= MAX_DATABASE_DEVICES)
    {
        // The list has room for the database's first devices only.
        cpfq_msg_debug("Device %s is not listed: the device list holds %d devices", entry.name.c_str(),
                       MAX_DATABASE_DEVICES);
        return false;
    }
    if (parallel_flash)
    {
        // n_cfi is the number of parallel flashes listed so far, which is the position this device
        // gets in the flash view. With two listed before it the index becomes 2, however many
        // other devices stand between them in the full list.
        if (number == k_default_flash_device)
            m_default_flash_device_index = n_cfi;
        // The listed name ends in 'b' whatever the database name ends in, so it can differ from
        // the name in the device index. The lookups by box text compare with the listed form.
        entry.name.back() = 'b';
        ++n_cfi;
    }
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE))
    {
        if (number == k_default_asc_device)
            m_default_asc_device_index = n_asc;
        if (number == k_default_asc_x4_device)
            m_default_asc_x4_device_index = n_asc;
        ++n_asc;
    }
    // This index is a position in the full list, not in a filtered view. It also fits
    // ALL_DEVICES_DLT and ALL_DEVICES_AND_NONE_DLT, since the one entry that the former leaves
    // out, "NONE", comes last.
    if (family == DEV_FAMILY_TALLOW && number == k_default_tallow_device)
        m_default_tallow_device_index = m_n_devices;
    m_device_list[m_n_devices++] = entry;
    return true;
}

// Appends from the current m_n_devices without resetting it, so it has to run once, on an empty
// list, before switch_device_list or one of the lookups needs the entries.
void CPFQ_FRAME_WND::init_device_list()
{
    int n_cfi = 0;
    int n_asc = 0;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        if (!device)
            CPFQ_INTERNAL_ERROR("device != NULL");
        if (!device->is_dev_not_listed() && !device->is_dev_no_pof())
            appends_database_device(device, n_cfi, n_asc);
    }
    for (const DEVICE_LIST_ENTRY& entry : k_trailing_entries)
        m_device_list[m_n_devices++] = entry;
    // "NONE" has to stay the last of the trailing entries, because its index is taken from the end
    // of the list.
    m_none_device_index = m_n_devices - 1;
}

// Refills the device box with one view and selects an entry. The index is a proposal: the device
// selected before wins if the new view still holds it.
void CPFQ_FRAME_WND::switch_device_list(DEVICE_LIST_TYPE type, int index)
{
    // The box is enabled here, so a caller that wants it locked has to disable it after this call,
    // as apply_file_type_setup and rupof_load_pof do.
    m_device_combo->setEnabled(true);
    m_device_combo->clear();
    if (type == SFL_DEVICE_DLT)
    {
        m_device_combo->addItem(QString::fromStdString(m_sfl_device_name));
        index = 0;
    }
    else
        for (int entry = 0; entry < m_n_devices; ++entry)
            if (entry_in_view(m_device_list[entry], type, entry == m_none_device_index))
                m_device_combo->addItem(QString::fromStdString(m_device_list[entry].name));
    if (!m_selected_device_name.isEmpty())
    {
        const int kept = m_device_combo->findText(m_selected_device_name, Qt::MatchFixedString);
        if (kept >= 0)
            index = kept;
    }
    m_device_combo->setCurrentIndex(index);
    // An index outside the box, or an empty box, leaves no selected name, so the next call has
    // nothing to keep and uses its index as given.
    m_selected_device_name = index >= 0 && index < m_device_combo->count() ? m_device_combo->itemText(index) : QString();
}

// Returns the first valid family listed under the name. The outputs is_nand and size are optional
// and keep the caller's values when no entry matches, so a caller sets them beforehand, as
// on_selchange_device does. "NAND_256Mb" gives DEV_FAMILY_ORBISK_CFI, true and 0x2000000; "NONE"
// gives DEV_FAMILY_INVALID, the same result as an unknown name.
DEV_FAMILY_ENUM CPFQ_FRAME_WND::get_device_family_enum(const QString& name, bool* is_nand, unsigned* size) const
{
    const QByteArray local = name.toLocal8Bit();
    DEV_FAMILY_ENUM family = DEV_FAMILY_INVALID;
    for (int entry = 0; entry < m_n_devices; ++entry)
    {
        const DEVICE_LIST_ENTRY& candidate = m_device_list[entry];
        if (gen_strcmp(local.constData(), candidate.name.c_str()) != 0)
            continue;
        if (is_nand)
            *is_nand = candidate.is_nand;
        if (size)
            *size = candidate.size;
        if (family == DEV_FAMILY_INVALID)
            family = candidate.family;
    }
    return family;
}

unsigned CPFQ_FRAME_WND::get_nand_flash_info(const QString& name, bool& is_nand) const
{
    const QByteArray local = name.toLocal8Bit();
    for (int entry = 0; entry < m_n_devices; ++entry)
        if (gen_strcmp(local.constData(), m_device_list[entry].name.c_str()) == 0)
        {
            is_nand = m_device_list[entry].is_nand;
            return m_device_list[entry].size;
        }
    return 0;
}

DEV_DEVICE_ENUM CPFQ_FRAME_WND::get_device_enum(const QString& name) const
{
    const QByteArray local = name.toLocal8Bit();
    for (int entry = 0; entry < m_n_devices; ++entry)
        if (gen_strcmp(local.constData(), m_device_list[entry].name.c_str()) == 0 &&
            m_device_list[entry].device != DEV_DEVICE_INVALID)
            return m_device_list[entry].device;
    return DEV_DEVICE_INVALID;
}

// Stores the box text in m_selected_device_name before the lookup, as the next two methods do.
// on_selchange_device reads that member as the previous device, so calling one of them between a
// change of the box and that slot makes the old and the new family equal.
DEV_FAMILY_ENUM CPFQ_FRAME_WND::get_selected_device_family_enum()
{
    m_selected_device_name = m_device_combo->currentText();
    return get_device_family_enum(m_selected_device_name);
}

unsigned CPFQ_FRAME_WND::get_selected_nand_flash_info(bool& is_nand)
{
    m_selected_device_name = m_device_combo->currentText();
    return get_nand_flash_info(m_selected_device_name, is_nand);
}

DEV_DEVICE_ENUM CPFQ_FRAME_WND::get_selected_device_enum()
{
    m_selected_device_name = m_device_combo->currentText();
    return get_device_enum(m_selected_device_name);
}

// Fills the map of families and their active serial schemes that on_click_device hands to the flow
// dialog. One device stands for its family: the first in index order decides, and a family whose
// first device is unlisted or has no POF is not entered.
void CPFQ_FRAME_WND::init_supported_asc_device_families()
{
    const std::vector<const PGM_DEVICE*> devices = PGM_DEVICE_INDEX::get_device_list();
    for (size_t i = 0; i + 1 < m_supported_family_list.size(); ++i)
    {
        const auto family = static_cast<DEV_FAMILY_ENUM>(m_supported_family_list[i].value);
        if (family == DEV_FAMILY_INVALID)
            continue;
        const PGM_DEVICE* first = nullptr;
        for (const PGM_DEVICE* device : devices)
            if (device && device->get_family_type() == family)
            {
                first = device;
                break;
            }
        if (!first || first->is_dev_not_listed() || first->is_dev_no_pof())
            continue;
        const DEV_FAMILY_AS_TRAITS traits = DEV_FAMILY_MANAGER::get_as_traits(family);
        if (!traits.as_support && (traits.as_setting.empty() || !cfg_is_on(traits.as_setting, false)))
            continue;
        std::vector<PGMIO_CONFIG_SCHEME> schemes = {PGMIO_AS};
        if (traits.as_x4_support)
            schemes.push_back(PGMIO_AS_X4);
        m_supported_asc_families[family] = schemes;
    }
}

// ------------------------------------------------------------ device change

void CPFQ_FRAME_WND::rebuild_tree_for_device(DEV_FAMILY_ENUM family)
{
    // Read before switch_mode_list and reset_file_tree change the window, as the parallel flash
    // case below sets its options button from it. The branches share one order: mode list, memory
    // map, empty tree, new pages.
    const bool option_register = mode_uses_option_register();
    bool data_buttons = true;
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::SINGLE_PAGE))
    {
        m_options_button->setEnabled(true);
        switch_mode_list(CFI_MLT, PS_X1_MODE, false);
        m_mode_combo->setEnabled(false);
        set_memory_map_enabled(false);
        reset_file_tree();
        add_sof_data_page(0, false);
        data_buttons = false;
    }
    else if (pgm_family_has(family, PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE))
    {
        m_options_button->setEnabled(true);
        switch_mode_list(ASC_MLT, AS_MODE, false);
        set_memory_map_enabled(true);
        reset_file_tree();
        add_sof_data_page(0, true);
    }
    else
    {
        const bool parallel_flash = pgm_family_has(family, PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH);
        m_options_button->setEnabled(parallel_flash ? option_register : true);
        switch_mode_list(parallel_flash ? CFI_MLT : ALL_MLT, PS_X1_MODE, false);
        m_mode_combo->setEnabled(true);
        set_memory_map_enabled(true);
        reset_file_tree();
        add_sof_data_page(add_option_reg(0, true), true);
    }
    enable_data_buttons(data_buttons, data_buttons);
    file_tree_changes();
}

void CPFQ_FRAME_WND::on_selchange_device()
{
    cancel_bse_automation();
    // The old family has to be looked up before the next line overwrites m_selected_device_name.
    const DEV_FAMILY_ENUM old_family = get_device_family_enum(m_selected_device_name);
    m_selected_device_name = m_device_combo->currentText();
    bool is_nand = false;
    unsigned size = 0;
    DEV_FAMILY_ENUM new_family = get_device_family_enum(m_selected_device_name, &is_nand, &size);

    bool changed = false;
    if (is_nand != m_is_nand)
    {
        m_is_nand = is_nand;
        m_nand_size = is_nand ? static_cast<int>(size) : -1;
        changed = true;
    }
    else if (is_nand)
    {
        // Between two NAND devices this asks for a rebuild when m_nrb_start_address lies beyond
        // the new size. With an address of 0x3000000, going from NAND_512Mb (0x4000000) to
        // NAND_256Mb (0x2000000) sets changed, while going to NAND_1Gb (0x8000000) does not.
        changed = m_nrb_start_address > size;
        m_nand_size = static_cast<int>(size);
    }
    else
        m_nand_size = -1;

    bool rebuild = false;
    const bool flow_device = m_pft_combo->currentIndex() == SFL_PFT &&
                             (old_family == DEV_FAMILY_INVALID || new_family == DEV_FAMILY_INVALID);
    if (flow_device)
    {
        // A flash device of the flow dialog that the list does not hold.
        new_family = DEV_FAMILY_ASC;
        rebuild = changed || m_pft_changing || m_cof_nand_pending;
    }
    else
        rebuild = old_family != new_family || changed || m_pft_changing || m_cof_nand_pending;
    // During a file type change m_pft_changing forces the rebuild, so the tree is laid out for the
    // device even if its family stays the same.
    if (rebuild)
        rebuild_tree_for_device(new_family);

    if (pgm_family_has(new_family, PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE))
    {
        m_auto_rpd_check->setEnabled(true);
        // The device index may not know a device of the flow dialog, and
        // set_asc_dummy_clock_defaults raises an internal error when its lookup fails.
        if (flow_device)
            clear_asc_dummy_clocks();
        else
            set_asc_dummy_clock_defaults();
    }
    else
    {
        m_auto_rpd_check->setChecked(false);
        m_auto_rpd_check->setEnabled(false);
        clear_asc_dummy_clocks();
    }
}

void CPFQ_FRAME_WND::clear_asc_dummy_clocks()
{
    // Bit 7 marks a byte as given. Clearing it keeps the other bits, so 0xCA becomes 0x4A, and
    // dummy_clock_byte can later turn that back into 0xCA.
    m_cpf_advanced_options.set_asc_asx1_dummy_clk(m_cpf_advanced_options.get_asc_asx1_dummy_clk() & ~0x80u);
    m_cpf_advanced_options.set_asc_asx4_dummy_clk(m_cpf_advanced_options.get_asc_asx4_dummy_clk() & ~0x80u);
}

namespace {

// A byte the user set keeps its value and is marked given; any other takes
// the device's default.
uint8_t dummy_clock_byte(uint8_t current, uint32_t device_default)
{
    if (current & 0x40)
        return static_cast<uint8_t>(current | 0x80);
    // Sets bits 7 and 6 and takes the low four bits of the default, so 0xA gives 0xCA. The mask is
    // needed because the caller passes a shifted word whose higher bits are still set.
    return static_cast<uint8_t>(0xC0 | (device_default & 0x0F));
}

}  // namespace

void CPFQ_FRAME_WND::set_asc_dummy_clock_defaults()
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(m_selected_device_name.toStdString());
    if (!device || !device->has_feature(PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE))
        CPFQ_INTERNAL_ERROR("device != NULL && device->get_family_type() == DEV_FAMILY_ASC");
    const std::vector<PGMIO_PCF_FILE_INFO>* tree_list =
        device->get_pcf_info() ? device->get_pcf_info()->get_pcf_file_info(device->get_pcf()) : nullptr;
    if (!tree_list)
        CPFQ_INTERNAL_ERROR("tree_list != NULL");
    // Without a first record there is no word: the bytes stay as they are.
    if (tree_list->empty())
        return;
    const uint32_t word = tree_list->front().get_asc_dummy_clock();
    // Bit 16 tells whether the word carries defaults. With 0x10A40 the x1 byte takes bits 4 to 7,
    // which are 0x4, and becomes 0xC4; the x4 byte takes bits 8 to 11, which are 0xA, and becomes
    // 0xCA. A byte that already has bit 6 set keeps its own value instead.
    if (!(word & 0x10000))
        return clear_asc_dummy_clocks();
    m_cpf_advanced_options.set_asc_asx1_dummy_clk(
        dummy_clock_byte(m_cpf_advanced_options.get_asc_asx1_dummy_clk(), word >> 4));
    m_cpf_advanced_options.set_asc_asx4_dummy_clk(
        dummy_clock_byte(m_cpf_advanced_options.get_asc_asx4_dummy_clk(), word >> 8));
}

// Passes the current flash device and mode to the flow dialog in one record, which the dialog can
// edit in place, and then takes the record back into the window. on_selchange_file_type enables
// the device button for SFL_PFT alone, which is the first condition checked here.
void CPFQ_FRAME_WND::on_click_device()
{
    if (m_pft_combo->currentIndex() != SFL_PFT)
        CPFQ_INTERNAL_ERROR("m_pft_combo->currentIndex() == SFL_PFT");
    const PGMIO_CONFIG_SCHEME scheme = m_mode_lookup[selection_to_mode(m_mode_value)].pgmio_mode;
    if (scheme != PGMIO_AS && scheme != PGMIO_AS_X4)
        CPFQ_INTERNAL_ERROR("m_mode_lookup[selection_to_mode(m_mode_value)].pgmio_mode == PGMIO_SERIAL_ASC || "
                            "m_mode_lookup[selection_to_mode(m_mode_value)].pgmio_mode == PGMIO_SERIAL_ASC_X4");
    GFPQ_CONFIG_DEVICE config_device;
    config_device.family = m_sfl_device_family;
    config_device.config_mode = scheme;
    config_device.device_name = m_sfl_device_name;
    config_device.supported_families = m_supported_asc_families;
    const auto write_record = [&config_device](const char* when) {
        cpfq_msg_debug("%s calling GFPQ: config_device.family = %d", when, static_cast<int>(config_device.family));
        cpfq_msg_debug("%s calling GFPQ: config_device.config_mode = %d", when,
                       static_cast<int>(config_device.config_mode));
        cpfq_msg_debug("%s calling GFPQ: config_device.device_name = %s", when, config_device.device_name.c_str());
    };
    write_record("Before");
    THR_DRL_HANDLE module = thr_drl_load(g_flow_dialog_module.c_str());
    if (!module)
        CPFQ_INTERNAL_ERROR(thr_drl_get_error());
    // The function is found by its plain name, so the module has to export it unmangled. The cast
    // is not checked, so its signature has to match GFPQ_DYN_DLG.
    auto dialog = reinterpret_cast<GFPQ_DYN_DLG>(thr_drl_find_function(module, "gfpq_dyn_dlg"));
    if (!dialog)
        CPFQ_INTERNAL_ERROR(thr_drl_get_error());
    dialog(this, &config_device, true, true, true);
    write_record("After");

    m_sfl_device_family = config_device.family;
    m_sfl_device_name = config_device.device_name;
    m_device_combo->clear();
    m_device_combo->addItem(QString::fromStdString(m_sfl_device_name));
    m_device_combo->setCurrentIndex(0);
    m_selected_device_name = m_device_combo->currentText();
    m_mode_value = mode_to_selection(pgmio_mode_to_mode(config_device.config_mode));
    m_mode_combo->setCurrentIndex(m_mode_value);
    m_mode_bits = m_mode_lookup[selection_to_mode(m_mode_value)].n_bits;
    // m_selected_device_name already holds the new name, so the slot finds the same family before
    // and after. The tree is therefore kept unless the NAND state or a pending flag asks for a
    // rebuild.
    on_selchange_device();
}
