// The checks a SOF or POF passes before it joins a data page of the
// converter window's tree: the two-page image of a POF, remote and local
// update, raw programming data from a serial configuration device, and the
// fit of the compiled scheme with the selected mode; and the serial clock of
// a CvP design with security; a hexadecimal data page's file before a
// conversion.
#include "cpfq_frame_wnd.h"

#include "guisettings.h"
#include "settings.h"
#include "cpfcore_family_traits.h"
#include "pgmio_internal_image.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>

namespace {

// Indexed by the value of PGMIO_CONFIG_SCHEME, so the order has to follow that enumeration, and
// the last name has to sit at PGMIO_ILLEGAL_SCHEME, which scheme_name uses as its upper bound.
const char* const k_scheme_names[] = {
    "1-bit Passive Serial", "2-bit Passive Serial", "4-bit Passive Serial", "8-bit Passive Serial",
    "Passive Parallel Asynchronous", "Passive Parallel Synchronous", "Fast Passive Parallel", "Active Serial",
    "Active Parallel", "Active Parallel Cascade", "Passive Parallel x8", "Passive Parallel x16",
    "Passive Parallel x32", "Active Serial x4", "Internal Configuration", "Single Internal Image",
    "Single Internal Image With ERAM", "Single Internal Compressed Image",
    "Single Internal Compressed Image with ERAM", "Dual Compressed Internal Images", "AVST x8", "AVST x16",
    "AVST x32", "SDMMC x4", "SDMMC x8", "Illegal Configuration Scheme",
};

// Internal active-serial clock settings above this one run at 12.5 MHz or
// slower.
constexpr uint32_t FASTEST_RESTRICTED_AS_CLOCK = 2;

bool volatile_key_programming_configured()
{
    QVariant value(true);
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, &value);
    return value.toBool();
}

}  // namespace

QString CPFQ_FRAME_WND::scheme_name(PGMIO_CONFIG_SCHEME scheme)
{
    // The comparison is unsigned, so a negative value also ends at the name of the illegal scheme
    // instead of in front of the table.
    return QString::fromLatin1(k_scheme_names[std::min<unsigned>(scheme, PGMIO_ILLEGAL_SCHEME)]);
}

// Accepts a SOF for the two-page image when the type is POF, no remote or local update SOF was
// added and there are at most two SOF pages; then the selected position decides. Position 2 passes
// just when the first branch has exactly one row under it, so an empty or fuller first branch
// refuses it.
bool CPFQ_FRAME_WND::check_valid_sof(int prog_file_type)
{
    if (prog_file_type != POF_PFT || m_ru_sof_added || m_lu_sof_added || m_n_sof_pages > 2)
        return false;
    const int position = get_tree_abs_position(m_file_tree->currentIndex());
    if (position == 0 || position == 1)
        return true;
    const QStandardItem* first = m_file_tree_model->item(0);
    return position == 2 && first && first->rowCount() == 1;
}

bool CPFQ_FRAME_WND::pof_load_sof(PGM_CHAIN_ELEMENT*)
{
    // No file read here marks a SOF for remote or local update, so every
    // configuration device takes it.
    return true;
}

bool CPFQ_FRAME_WND::rpd_load_pof(const PGM_DEVICE* device)
{
    if (!device)
        CPFQ_INTERNAL_ERROR("device != NULL");
    if (pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE))
        return true;
    cpfq_show(MSG_CPFQ::O::CANNOT_LOAD_RPD_POF(), this);
    return false;
}

// Reads the scheme, options and pages out of the POF's bit field and sets the window to match. The
// refusals come before the pages and the mode are touched. On success the POF's own path also
// becomes the output file.
bool CPFQ_FRAME_WND::rupof_load_pof(const PGMIO_BITFIELD* bits, const PGM_DEVICE* device, const FIO_PATH& path,
                                    bool remote)
{
    if (!bits)
        CPFQ_INTERNAL_ERROR("bit_field != NULL");
    if (!device)
        CPFQ_INTERNAL_ERROR("device != NULL");
    unsigned char pages = 0;
    int boot_page = -1;
    if (!PGMIO_CCF::get_ru_info(bits, device, &m_file_options, pages, remote, nullptr, boot_page, path.fullpath()))
        return false;
    const PGMIO_CONFIG_SCHEME scheme = m_file_options.m_ru_scheme;
    // A scheme without a mode here (active parallel cascade, SD/MMC) is
    // refused before the window changes.
    if (mode_of_scheme(scheme) == MODE_COUNT)
    {
        cpfq_show(MSG_CPFQ::O::UNRECOGNIZED_FILE_FORMAT(), this);
        return false;
    }
    const QString name = QString::fromStdString(device->get_name());
    // For an internal scheme the box holds just the POF's own device, so the search below finds
    // it. For the other schemes the device has to be in the serial device view, or the POF is
    // refused as unknown.
    if (scheme == PGMIO_INTERNAL)
    {
        m_device_combo->clear();
        m_device_combo->addItem(name);
    }
    else
        switch_device_list(ASC_DEVICES_DLT, 0);
    const int entry = m_device_combo->findText(name, Qt::MatchFixedString);
    m_device_combo->setEnabled(false);
    if (entry < 0)
    {
        cpfq_show(MSG_CPFQ::O::UNKNOWN_DEVICE(device->get_name()), this);
        return false;
    }
    rupof_update_pages(pages, remote, unsigned(boot_page));
    update_options(m_file_options);
    // get_selected_device_family_enum reads the text of the box, so the entry has to be current
    // before that call.
    m_device_combo->setCurrentIndex(entry);
    m_selected_device_name = m_device_combo->itemText(entry);
    const bool parallel_flash =
        pgm_family_has(get_selected_device_family_enum(), PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH);
    m_options_button->setEnabled(
        !(scheme == PGMIO_AS || scheme == PGMIO_AS_X4 || scheme == PGMIO_INTERNAL || parallel_flash));
    if (device->has_feature(PGM_FAMILY_FEATURE::NO_UPDATE_DIFFERENCE))
    {
        m_ru_lu_combo->setCurrentIndex(0);
        m_ru_lu_combo->setEnabled(false);
    }
    const MODE_TYPE mode = pgmio_mode_to_mode(scheme);
    // The list has to be switched before mode_to_selection is called, because a selection is a row
    // of the mode list in use. A negative row is raised to 0, the first mode of the list.
    if (mode == INT_CONF_MODE && m_mode_list_type != INT_CONF_MLT)
        switch_mode_list(INT_CONF_MLT, mode, true);
    m_mode_value = std::max(0, mode_to_selection(mode));
    m_mode_combo->setCurrentIndex(m_mode_value);
    m_mode_bits = m_mode_lookup[mode].n_bits;
    m_output_file = path;
    m_filename_edit->setText(QString::fromLocal8Bit(m_output_file.fullpath().c_str()));
    return true;
}

// An active serial tree boots either from a CMF or from its boot pages: a
// first SOF of a page that would mix both kinds is refused, naming a device
// of the other kind.
bool CPFQ_FRAME_WND::check_boot_kind(const PGM_DEVICE* device)
{
    // A page that already has rows passes at once, so the comparison is made for the first file of
    // a page.
    const QModelIndex page = check_index(m_file_tree->currentIndex());
    if (m_file_tree_model->rowCount(page) > 0)
        return true;
    for (int row = 0; row < m_file_tree_model->rowCount(); ++row)
    {
        QStandardItem* cell = m_file_tree_model->item(row);
        if (cell->index() == page || cell->rowCount() == 0)
            continue;
        // The first file speaks for its whole page. A page that starts with something other than a
        // SOF, or with a device the index does not know, is passed over.
        const TREE_ITEM* first = get_tree_item_from_standard_item(cell->child(0));
        const PGM_DEVICE* other = first && first->tree_item_type == SOF_FILE_TT
                                      ? PGM_DEVICE_INDEX::lookup_device(first->file_device_name)
                                      : nullptr;
        if (other && cpfcore_boot_kinds_mix(*device, *other))
        {
            cpfq_show(MSG_CPFQ::O::INCONSISTENT_INTERNAL_CONFIGURATION_DEVICES(device->get_name(), other->get_name()), this);
            return false;
        }
    }
    return true;
}

// Decides whether a SOF compiled for one scheme fits the scheme of the selected mode, with a
// message on refusal. Schemes other than PGMIO_INTERNAL are settled by cpfcore_scheme_rule, plus
// the boot check for active serial. The internal scheme goes on through tests of the family, of
// the device already fixed and of the kind of image, in that order.
bool CPFQ_FRAME_WND::check_against_scheme(PGM_CHAIN_ELEMENT* element, PGMIO_CONFIG_SCHEME scheme)
{
    const PGM_DEVICE* device = element->get_device();
    if (!device)
        CPFQ_INTERNAL_ERROR("device != NULL && device->get_pcf_info() != NULL");
    const CPFCORE_FAMILY_TRAITS traits = CPFCORE_FAMILY_TRAITS_TABLE::get(device->get_user_family_type());
    const PGMIO_CONFIG_SCHEME compiled = element->get_bitfield()->get_prog_mode();
    if (scheme != PGMIO_INTERNAL)
    {
        switch (cpfcore_scheme_rule(*device, scheme, compiled))
        {
        case CPFCORE_SCHEME_NOT_OF_FAMILY:
            cpfq_show(MSG_CPFQ::O::ILLEGAL_CONFIGURATION_SCHEME(device->get_name()), this);
            return false;
        case CPFCORE_INTERNAL_IMAGE_IN_AS:
            cpfq_show(MSG_CPFQ::O::NOT_SUPPORTED_CONFIGURATION_SCHEME("Internal Configuration", "Active Serial"), this);
            return false;
        default: break;
        }
        if (scheme == PGMIO_AS || scheme == PGMIO_AS_X4)
            return check_boot_kind(device);
        return true;
    }
    if (!traits.internal_configuration)
    {
        cpfq_show(MSG_CPFQ::O::ILLEGAL_CONFIGURATION_SCHEME(device->get_name()), this);
        return false;
    }
    // DEV_DEVICE_INVALID means that no internal device is fixed yet, so this test lets the SOF
    // through. Once one is fixed, die type and name both have to agree: the same die type under
    // another name is refused.
    if (m_int_conf_device_enum != DEV_DEVICE_INVALID &&
        (device->get_die_type() != m_int_conf_device_enum || device->get_name() != m_int_conf_device_name))
    {
        cpfq_show(MSG_CPFQ::O::INCONSISTENT_INTERNAL_CONFIGURATION_DEVICES(device->get_name(), m_int_conf_device_name),
             this);
        return false;
    }
    if (compiled == PGMIO_DUAL_COMPRESSED)
    {
        // A dual image leaves room for a second page: with one page the add button is enabled,
        // with two it is disabled. The single images further down disable the button with one page
        // and are refused with any other number.
        m_add_sof_data_button->setEnabled(m_n_sof_pages == 1);
        return true;
    }
    // An image compiled for another scheme (active serial among them) has no
    // internal image to place: refused, as the file would break the tree's
    // internal-configuration rules.
    if (!pgmio_is_internal_image_scheme(compiled))
    {
        cpfq_show(MSG_CPFQ::O::NOT_SUPPORTED_CONFIGURATION_SCHEME(scheme_name(compiled).toStdString(),
                                                            "Internal Configuration"),
             this);
        return false;
    }
    if (m_n_sof_pages == 1)
    {
        m_add_sof_data_button->setEnabled(false);
        return true;
    }
    cpfq_show(MSG_CPFQ::O::UNSUPPORTED_MULTIPLE_SOF_PAGE(scheme_name(compiled).toStdString()), this);
    return false;
}

// Acts on encrypted CvP images alone and leaves the generate button as it is for other files. With
// an internal clock setting of 3 or more, generation is allowed and the restriction message is
// posted. At 2 or less it depends on the volatile key: allowed with a message if configured,
// blocked if not.
void CPFQ_FRAME_WND::check_external_spi_clk(PGM_CHAIN_ELEMENT& element, TREE_ITEM* item)
{
    const bool volatile_key = volatile_key_programming_configured();
    const PGMIO_BITFIELD* bits = element.get_bitfield();
    if (!item || !bits || !item->encryption || !element.is_cvp_pcie_image(true))
        return;
    if (bits->is_as_clock_external())
    {
        if (!cfg_is_on("PGM_CVP_DS_ALLOW_EXT_SPI_CLK", false))
        {
            m_generate_button->setEnabled(false);
            cpfq_show(MSG_CPFQ::O::EXT_SPI_CLK_NOT_SUPPORTED_WITH_CVP_DS(), this);
        }
        // An external clock is settled here in both cases, as the tests below concern the internal
        // clock. With the setting on, the button keeps its state.
        return;
    }
    if (bits->get_as_clock_setting() > FASTEST_RESTRICTED_AS_CLOCK)
    {
        m_generate_button->setEnabled(true);
        std::unique_ptr<MSG_I>(MSG_CPFQ::I::SPI_CLK_RESTRICTION())->post();
    }
    else if (volatile_key)
    {
        m_generate_button->setEnabled(true);
        cpfq_show(MSG_CPFQ::O::FAST_SPI_CLK_WITH_CVP_DS(), this);
    }
    else
    {
        m_generate_button->setEnabled(false);
        cpfq_show(MSG_CPFQ::O::FAST_SPI_CLK_NOT_SUPPORTED_WITH_CVP_NVDS(), this);
    }
}

// A row outside the tree gives a null item and is refused like a page without a file. The focus
// then moves to the tree, where the file has to be added.
bool CPFQ_FRAME_WND::precheck_hex_data(int row)
{
    const QStandardItem* page = m_file_tree_model->item(row);
    if (page && page->hasChildren())
        return true;
    cpfq_show(MSG_CPFQ::O::HEX_DATA_MISSING_INPUT_FILE(), this);
    m_file_tree->setFocus(Qt::OtherFocusReason);
    return false;
}
