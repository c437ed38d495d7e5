#include "pfg_model_config_device.h"

#include "pfg_db.h"
#include "pfg_file_assistant.h"
#include "pfg_gui_internal_error.h"
#include "pfg_msgs.h"
#include "pfg_util.h"

#include "filepaths.h"
#include "pgm_common_export.h"
#include "pgmio_files.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
const char* const SOURCE = "pfg_model_config_device";
const QStringList COLUMN_LABELS = {QStringLiteral("Device"), QStringLiteral("Start"), QStringLiteral("End"),
                                   QStringLiteral("Input File")};
const char* const FLASH_DEVICE_ID_PREFIX = "Flash_Device_";

// An address read as strtoul reads base 16 (blanks, an optional "0x", up
// to the first non-digit), its low 32 bits as "0x" and eight upper-case
// digits. A text that holds no number shows as it is.
std::string format_address_string(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const unsigned long long value = std::strtoull(begin, &end, 16);
    if (end == begin)
        return text;
    char formatted[16];
    std::snprintf(formatted, sizeof formatted, "0x%08X", unsigned(value & 0xFFFFFFFFull));
    return formatted;
}

std::string file_name_of(const std::string& path)
{
    return FIO_PATH(path).filename();
}

bool is(const PGM_COMMON_XML_ELEMENT* element, PGM_COMMON_XML_ENUM type)
{
    return element && element->info.class_type == type;
}

void set(PGM_COMMON_XML_PFG_PFG* project, PGM_COMMON_XML_PFG_CMD_OPT_ENUM group, const PFG_PARAM_LIST& list)
{
    const bool success = PFG_FILE_ASSISTANT::set(project, group, list);
    PFG_GUI_ASSERT(SOURCE, success);
}

void remove(PGM_COMMON_XML_PFG_PFG* project, PGM_COMMON_XML_PFG_CMD_OPT_ENUM group, const PFG_PARAM_LIST& list)
{
    const bool success = PFG_FILE_ASSISTANT::remove(project, group, list);
    PFG_GUI_ASSERT(SOURCE, success);
}

std::string b(bool value)
{
    return PFG_FILE_ASSISTANT::convert_bool_to_string(value);
}

std::string d(DWORD value)
{
    return PFG_FILE_ASSISTANT::convert_dword_to_string(value);
}

// The fields the file's options are compared in and copied from.
bool same_file_options(const DSET_QNBY_DEV_OPTIONS_INFO& a, const DSET_QNBY_DEV_OPTIONS_INFO& b)
{
    return a.m_power_on_scheme == b.m_power_on_scheme && a.m_user_io_weak_pullup == b.m_user_io_weak_pullup &&
           a.m_spi_io_weak_pullup == b.m_spi_io_weak_pullup && a.m_verify_protect == b.m_verify_protect &&
           a.m_spi_mode == b.m_spi_mode && a.m_fallback_address_given == b.m_fallback_address_given &&
           a.m_fallback_address == b.m_fallback_address && a.m_force_ssmclk_to_ismclk == b.m_force_ssmclk_to_ismclk;
}

void copy_file_options(const DSET_QNBY_DEV_OPTIONS_INFO& from, DSET_QNBY_DEV_OPTIONS_INFO& to)
{
    to.m_power_on_scheme = from.m_power_on_scheme;
    to.m_user_io_weak_pullup = from.m_user_io_weak_pullup;
    to.m_spi_io_weak_pullup = from.m_spi_io_weak_pullup;
    to.m_verify_protect = from.m_verify_protect;
    to.m_spi_mode = from.m_spi_mode;
    to.m_fallback_address_given = from.m_fallback_address_given;
    to.m_fallback_address = from.m_fallback_address;
    to.m_force_ssmclk_to_ismclk = from.m_force_ssmclk_to_ismclk;
}
} // namespace

PFG_MODEL_CONFIG_DEVICE::PFG_MODEL_CONFIG_DEVICE(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                                 std::shared_ptr<PFG_FRAME_WND_CACHE> cache, QObject* parent)
    : QAbstractItemModel(parent), m_pfg(std::move(pfg)), m_cache(std::move(cache))
{
}

PFG_MODEL_CONFIG_DEVICE::~PFG_MODEL_CONFIG_DEVICE() = default;

// ---------------------------------------------------------------- rows

PGM_COMMON_XML_ELEMENT* PFG_MODEL_CONFIG_DEVICE::flash_devices() const
{
    if (!m_pfg)
        return nullptr;
    PGM_COMMON_XML_ELEMENT_LIST containers = m_pfg->get_childs(PGM_COMMON_XML_ENUM_FLASH_DEVICES, false);
    return containers.empty() ? nullptr : containers.front();
}

PGM_COMMON_XML_ELEMENT_LIST PFG_MODEL_CONFIG_DEVICE::rows_of(PGM_COMMON_XML_ELEMENT* parent) const
{
    if (is(parent, PGM_COMMON_XML_ENUM_FLASH_DEVICES))
        return parent->get_childs(PGM_COMMON_XML_ENUM_FLASH_DEVICE, false);
    if (is(parent, PGM_COMMON_XML_ENUM_FLASH_DEVICE))
    {
        PGM_COMMON_XML_ELEMENT_LIST rows = parent->get_childs(PGM_COMMON_XML_ENUM_PARTITION, false);
        for (PGM_COMMON_XML_ELEMENT* mbr : parent->get_childs(PGM_COMMON_XML_ENUM_MBR, false))
            rows.push_back(mbr);
        return rows;
    }
    if (is(parent, PGM_COMMON_XML_ENUM_MBR))
        return parent->get_childs(PGM_COMMON_XML_ENUM_PARTITION, false);
    return {};
}

int PFG_MODEL_CONFIG_DEVICE::rowCount(const QModelIndex& parent) const
{
    // Only the first column holds children.
    if (parent.column() > 0)
        return 0;
    PGM_COMMON_XML_ELEMENT* element =
        parent.isValid() ? static_cast<PGM_COMMON_XML_ELEMENT*>(parent.internalPointer()) : flash_devices();
    return element ? int(rows_of(element).size()) : 0;
}

int PFG_MODEL_CONFIG_DEVICE::columnCount(const QModelIndex&) const
{
    return int(COLUMN_LABELS.size());
}

QModelIndex PFG_MODEL_CONFIG_DEVICE::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    PGM_COMMON_XML_ELEMENT* element =
        parent.isValid() ? static_cast<PGM_COMMON_XML_ELEMENT*>(parent.internalPointer()) : flash_devices();
    const PGM_COMMON_XML_ELEMENT_LIST rows = rows_of(element);
    return row < int(rows.size()) ? createIndex(row, column, rows[size_t(row)]) : QModelIndex();
}

QModelIndex PFG_MODEL_CONFIG_DEVICE::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    auto* element = static_cast<PGM_COMMON_XML_ELEMENT*>(index.internalPointer());
    if (is(element, PGM_COMMON_XML_ENUM_FLASH_DEVICE))
        return QModelIndex();
    PGM_COMMON_XML_ELEMENT* above = element->get_parent(nullptr);
    if (is(above, PGM_COMMON_XML_ENUM_FLASH_DEVICE))
    {
        const PGM_COMMON_XML_ELEMENT_LIST devices = rows_of(flash_devices());
        const auto at = std::find(devices.begin(), devices.end(), above);
        return createIndex(int(at - devices.begin()), 0, above);
    }
    if (is(above, PGM_COMMON_XML_ENUM_MBR))
    {
        const PGM_COMMON_XML_ELEMENT_LIST siblings = rows_of(above->get_parent(nullptr));
        const auto at = std::find(siblings.begin(), siblings.end(), above);
        return createIndex(int(at - siblings.begin()), 0, above);
    }
    return createIndex(0, 0, above);
}

QVariant PFG_MODEL_CONFIG_DEVICE::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= COLUMN_LABELS.size())
        return QVariant();
    return COLUMN_LABELS.at(section);
}

// ---------------------------------------------------------------- texts

QVariant PFG_MODEL_CONFIG_DEVICE::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (index.column())
    {
    case 0:
        return get_device_column_data(index, role);
    case 1:
        return get_start_addr_column_data(index, role);
    case 2:
        return get_end_addr_column_data(index, role);
    case 3:
        return get_input_file_column_data(index, role);
    default:
        return QVariant();
    }
}

QVariant PFG_MODEL_CONFIG_DEVICE::get_device_column_data(const QModelIndex& index, int role) const
{
    PFG_GUI_ASSERT(SOURCE, index.isValid());
    if (role != Qt::DisplayRole)
        return QVariant();
    auto* element = static_cast<PGM_COMMON_XML_ELEMENT*>(index.internalPointer());
    const std::string text = element->read_attribute_string(is(element, PGM_COMMON_XML_ENUM_FLASH_DEVICE) ? "type" : "id");
    return QString::fromLocal8Bit(text.c_str());
}

QVariant PFG_MODEL_CONFIG_DEVICE::get_start_addr_column_data(const QModelIndex& index, int role) const
{
    return get_address_column_data(index, role, "s_addr");
}

QVariant PFG_MODEL_CONFIG_DEVICE::get_end_addr_column_data(const QModelIndex& index, int role) const
{
    return get_address_column_data(index, role, "e_addr");
}

QVariant PFG_MODEL_CONFIG_DEVICE::get_address_column_data(const QModelIndex& index, int role,
                                                          const char* attribute) const
{
    PFG_GUI_ASSERT(SOURCE, index.isValid());
    auto* element = static_cast<PGM_COMMON_XML_ELEMENT*>(index.internalPointer());
    if (role != Qt::DisplayRole || !is(element, PGM_COMMON_XML_ENUM_PARTITION))
        return QVariant();
    const std::string text = element->read_attribute_string(attribute);
    return QString::fromStdString(text == "auto" ? "<auto>" : format_address_string(text));
}

QVariant PFG_MODEL_CONFIG_DEVICE::get_input_file_column_data(const QModelIndex& index, int role) const
{
    PFG_GUI_ASSERT(SOURCE, index.isValid());
    auto* element = static_cast<PGM_COMMON_XML_ELEMENT*>(index.internalPointer());
    if (role != Qt::DisplayRole || !is(element, PGM_COMMON_XML_ENUM_PARTITION))
        return QVariant();
    return input_file_text(element);
}

QString PFG_MODEL_CONFIG_DEVICE::input_file_text(PGM_COMMON_XML_ELEMENT* partition) const
{
    const std::string id = partition->read_attribute_string("id");
    PGM_COMMON_XML_PFG_PFG* project = m_pfg.get();
    if (id.rfind("UFM", 0) == 0)
    {
        const PFG_FLASH_DEVICE_LIST devices = PFG_FILE_ASSISTANT::get_flash_device_elements(project);
        const DWORD source = devices.empty() ? 0 : devices.front()->read_attribute_value("ufm_source");
        if (source == 1)
            return QStringLiteral("CFM1");
        if (source == 2)
            return QString::fromLocal8Bit(file_name_of(devices.front()->read_attribute_string("ufm_source_file")).c_str());
        return QStringLiteral("CFM0");
    }
    if (PGM_COMMON_XML_PFG_BITSTREAM_ID* bitstream = PFG_FILE_ASSISTANT::get_bitstream_id_element(project, id))
    {
        const std::string bitstream_id = bitstream->value;
        QStringList names;
        bool image_file = false;
        const PFG_XML_PATH_LIST paths = PFG_FILE_ASSISTANT::get_path_elements(project, bitstream_id);
        for (PGM_COMMON_XML_PFG_PATH* path : paths)
        {
            names << QString::fromLocal8Bit(file_name_of(path->value).c_str());
            const FIO_EXTENSION_TYPE ext = fio_get_extension_type(FIO_PATH(path->value).extension());
            image_file = image_file || ext == FIO_EXTENSION_TYPE(84) || ext == FIO_EXTENSION_TYPE(91);
        }
        const bool page = image_file && !paths.empty() &&
                          PFG_UTIL::partition_has_page(id, m_cache->mode, m_cache->family, m_cache->device,
                                                       m_cache->flags[3],
                                                       fio_get_file_type(FIO_PATH(paths.front()->value).extension()));
        const QString id_text = QString::fromLocal8Bit(bitstream_id.c_str());
        if (!page)
            return QStringLiteral("%1 (%2)").arg(id_text, names.join(", "));
        PGM_COMMON_XML_PFG_ASSIGNMENT* assignment = PFG_FILE_ASSISTANT::get_assignment_element(project, id);
        return QStringLiteral("%1 (%2 at page %3)")
            .arg(id_text, names.join(", "), QString::number(assignment ? assignment->attribute.page : 0));
    }
    if (PGM_COMMON_XML_PFG_RAW_FILE_ID* raw = PFG_FILE_ASSISTANT::get_raw_file_id_element(project, id))
    {
        PGM_COMMON_XML_PFG_RAW_FILE* file = PFG_FILE_ASSISTANT::get_raw_file_element(project, raw->value);
        return file ? QString::fromLocal8Bit(file_name_of(file->value).c_str()) : QString();
    }
    return tr("None");
}

std::string PFG_MODEL_CONFIG_DEVICE::get_device(int row) const
{
    const QVariant text = index(row, 0).data();
    return text.canConvert<QString>() ? text.toString().toLocal8Bit().toStdString() : std::string();
}

// ---------------------------------------------------------------- edits

void PFG_MODEL_CONFIG_DEVICE::set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg)
{
    PFG_GUI_ASSERT(SOURCE, pfg != nullptr);
    m_pfg = std::move(pfg);
}

void PFG_MODEL_CONFIG_DEVICE::refresh()
{
    beginResetModel();
    emit config_device_changed();
    emit partition_changed();
    endResetModel();
}

int PFG_MODEL_CONFIG_DEVICE::device_row(const std::string& device_id) const
{
    const PFG_FLASH_DEVICE_LIST devices = PFG_FILE_ASSISTANT::get_flash_device_elements(m_pfg.get());
    for (size_t row = 0; row < devices.size(); ++row)
        if (devices[row]->read_attribute_string("id") == device_id)
            return int(row);
    return -1;
}

QModelIndex PFG_MODEL_CONFIG_DEVICE::device_index(const std::string& device_id) const
{
    return index(device_row(device_id), 0);
}

int PFG_MODEL_CONFIG_DEVICE::add_device(const std::string& type, bool)
{
    PGM_COMMON_XML_PFG_PFG* project = m_pfg.get();
    const PFG_FLASH_DEVICE_LIST devices = PFG_FILE_ASSISTANT::get_flash_device_elements(project);
    std::string id;
    for (unsigned n = 1; id.empty() || device_row(id) >= 0; ++n)
        id = FLASH_DEVICE_ID_PREFIX + std::to_string(n);
    const int row = int(devices.size());
    beginInsertRows(QModelIndex(), row, row);
    set(project, PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, id}, {PFG_CMD_PARAM_FLASH_DEVICE_TYPE, type}});
    endInsertRows();
    for (PFG_FILE_TYPE output : PFG_FILE_ASSISTANT::get_output_file_types(project, true))
        PFG_FILE_ASSISTANT::set(project, PFG_CMD_OPT_OUTPUT_FILE,
                                {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE,
                                  PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PFG_DB::get_xml_enum(output))},
                                 {PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, id}});
    emit config_device_changed();
    const bool remote_update = PFG_FILE_ASSISTANT::get_bitstream_elements(project).size() >= 2 && m_cache->flags[3];
    for (const PFG_UTIL_PARTITION_INFO& reserved : PFG_UTIL::get_reserved_partitions(
             m_cache->bitstream_mode, m_cache->family, m_cache->device, remote_update, FIO_FILE_TYPE(0)))
        add_partition(reserved.name, true, reserved.s_addr, reserved.e_addr, std::string(), id, reserved.size,
                      reserved.extra_space, reserved.fixed_s_addr, reserved.fixed_e_addr, reserved.has_page,
                      reserved.page);
    return row;
}

bool PFG_MODEL_CONFIG_DEVICE::input_is_bitstream(const std::string& input_id) const
{
    const PGM_COMMON_XML_ENUM kind = PFG_FILE_ASSISTANT::get_input_file_type(m_pfg.get(), input_id);
    PFG_GUI_ASSERT(SOURCE, kind != PGM_COMMON_XML_ENUM__INVALID__);
    if (kind != PGM_COMMON_XML_ENUM_BITSTREAM && kind != PGM_COMMON_XML_ENUM_RAW_FILE)
        PFG_GUI_INTERNAL_ERROR(SOURCE, "Unrecognized input file type");
    return kind == PGM_COMMON_XML_ENUM_BITSTREAM;
}

// The assignment of the partition to the input; the page goes with a raw
// file only where add_partition writes it.
void PFG_MODEL_CONFIG_DEVICE::assign(const std::string& partition_id, const std::string& input_id, bool has_page,
                                     unsigned page, bool page_for_raw_file)
{
    const bool bitstream = input_is_bitstream(input_id);
    PFG_PARAM_LIST list = {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, partition_id}};
    if (has_page && (bitstream || page_for_raw_file))
        list.emplace_back(PFG_CMD_PARAM_ASSIGNMENT_PAGE, d(page));
    list.emplace_back(bitstream ? PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID : PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, input_id);
    set(m_pfg.get(), PFG_CMD_OPT_ASSIGNMENT, list);
}

void PFG_MODEL_CONFIG_DEVICE::add_partition(const std::string& partition_id, bool reserved, const std::string& start,
                                            const std::string& end, const std::string& input_id,
                                            const std::string& device_id, unsigned size, unsigned extra_space,
                                            bool fixed_start, bool fixed_end, bool has_page, unsigned page)
{
    PGM_COMMON_XML_PFG_PFG* project = m_pfg.get();
    if (!PFG_FILE_ASSISTANT::get_flash_device_element(project, device_id))
        return;
    // What can be refused is looked at before the rows are announced.
    if (!input_id.empty())
        input_is_bitstream(input_id);
    const int row = int(PFG_FILE_ASSISTANT::get_partition_elements(project, device_id).size());
    beginInsertRows(device_index(device_id), row, row);
    PFG_PARAM_LIST list = {{PFG_CMD_PARAM_FLASH_DEVICE_ID, device_id},
                           {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, partition_id},
                           {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_RESERVED, b(reserved)},
                           {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_S_ADDR, b(fixed_start)},
                           {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_E_ADDR, b(fixed_end)},
                           {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, start},
                           {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_E_ADDR, end},
                           {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_SIZE, d(size)}};
    if (extra_space != 0)
        list.emplace_back(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_EXTRA_SPACE, d(extra_space));
    set(project, PFG_CMD_OPT_FLASH_DEVICE, list);
    if (!input_id.empty())
        assign(partition_id, input_id, has_page, page, true);
    endInsertRows();
    emit partition_changed();
}

void PFG_MODEL_CONFIG_DEVICE::update_partition(const std::string& partition_id, const std::string& start,
                                               const std::string& end, const std::string& input_id,
                                               const std::string& old_partition_id, const std::string& device_id,
                                               bool fixed_start, bool fixed_end, bool has_page, unsigned page)
{
    PGM_COMMON_XML_PFG_PFG* project = m_pfg.get();
    if (!PFG_FILE_ASSISTANT::get_flash_device_element(project, device_id))
        return;
    if (!input_id.empty())
        input_is_bitstream(input_id);
    if (partition_id != old_partition_id)
    {
        const bool success = PFG_FILE_ASSISTANT::modify_partition_id(project, partition_id, device_id, old_partition_id);
        PFG_GUI_ASSERT(SOURCE, success);
        // The assignment goes with the partition, page and all: none may stay
        // behind under the old id.
        if (PGM_COMMON_XML_PFG_ASSIGNMENT* old = PFG_FILE_ASSISTANT::get_assignment_element(project, old_partition_id))
            old->write_attribute_string("partition_id", partition_id);
    }
    PFG_PARAM_LIST list = {{PFG_CMD_PARAM_FLASH_DEVICE_ID, device_id},
                           {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, partition_id}};
    if (!fixed_start)
        list.emplace_back(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, start);
    if (!fixed_end)
        list.emplace_back(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_E_ADDR, end);
    set(project, PFG_CMD_OPT_FLASH_DEVICE, list);
    if (input_id.empty())
    {
        if (PFG_FILE_ASSISTANT::get_assignment_element(project, partition_id))
            remove(project, PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, partition_id}});
    }
    else
    {
        if (PGM_COMMON_XML_PFG_BITSTREAM_ID* old = PFG_FILE_ASSISTANT::get_bitstream_id_element(project, partition_id))
            remove(project, PFG_CMD_OPT_ASSIGNMENT,
                   {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, partition_id},
                    {PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, std::string(old->value)}});
        else if (PGM_COMMON_XML_PFG_RAW_FILE_ID* raw = PFG_FILE_ASSISTANT::get_raw_file_id_element(project, partition_id))
            remove(project, PFG_CMD_OPT_ASSIGNMENT,
                   {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, partition_id},
                    {PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, std::string(raw->value)}});
        assign(partition_id, input_id, has_page, page, false);
    }
    if (pgm_family_has(m_cache->family, PGM_FAMILY_FEATURE::FLASH_FPGA) &&
        PFG_FILE_ASSISTANT::get_bitstream_id_element(project, partition_id))
        check_quenby_options(partition_id, device_id);
    emit partition_changed();
    // All four columns of the row may have changed.
    const PFG_PARTITION_LIST partitions = PFG_FILE_ASSISTANT::get_partition_elements(project, device_id);
    for (size_t row = 0; row < partitions.size(); ++row)
        if (partitions[row]->read_attribute_string("id") == partition_id)
        {
            const QModelIndex first = index(int(row), 0, device_index(device_id));
            emit dataChanged(first, first.siblingAtColumn(3), {});
        }
}

// A bit stream whose design carries internal-configuration options other
// than the device's asks whether they replace the device's.
void PFG_MODEL_CONFIG_DEVICE::check_quenby_options(const std::string& partition_id, const std::string& device_id)
{
    PGM_COMMON_XML_PFG_PFG* project = m_pfg.get();
    const std::string bitstream_id = PFG_FILE_ASSISTANT::get_bitstream_id_element(project, partition_id)->value;
    const PFG_XML_PATH_LIST paths = PFG_FILE_ASSISTANT::get_path_elements(project, bitstream_id);
    // The check needs the bit stream's one file, readable as when it was added.
    if (paths.size() != 1)
        return;
    PGMIO_BITFIELD* image = nullptr;
    const PGM_DEVICE* device = nullptr;
    if (!PGMIO_DEVICE_FILE_READER::read_file(paths.front()->value, nullptr, &image, &device) || !image)
        return;
    const std::unique_ptr<PGMIO_BITFIELD> owned(image);
    if (!image->has_icb_data())
        return;
    DSET_QNBY_DEV_OPTIONS_INFO from_file;
    image->read_qnby_icb_data_for_sof(from_file);
    DSET_QNBY_DEV_OPTIONS_INFO current;
    const bool success = PFG_FILE_ASSISTANT::get_internal_configuration_options(project, current, device_id);
    PFG_GUI_ASSERT(SOURCE, success);
    if (same_file_options(from_file, current))
        return;
    const std::unique_ptr<MSG_YN> question(MSG_PFG::YN::OVERWRITE_OPTIONS());
    if (question->ask() != MSG_ANSWER_YES)
        return;
    copy_file_options(from_file, current);
    update_device(device_id, current);
}

void PFG_MODEL_CONFIG_DEVICE::update_device(const std::string& device_id, const DSET_QNBY_DEV_OPTIONS_INFO& options)
{
    PFG_PARAM_LIST list = {
        {PFG_CMD_PARAM_FLASH_DEVICE_ID, device_id},
        {PFG_CMD_PARAM_FLASH_DEVICE_POWER_ON_SCHEME, d(options.m_power_on_scheme)},
        {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_USER_IOS_WEAK_PULLUP, b(options.m_user_io_weak_pullup)},
        {PFG_CMD_PARAM_FLASH_DEVICE_CONFIG_FROM_CFM0_ONLY, b(!options.m_auto_reconfig)},
        {PFG_CMD_PARAM_FLASH_DEVICE_ISP_SOURCE, b(options.m_isp_source)},
        {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_VERIFY_PROTECT, b(options.m_verify_protect)},
        {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_ENCRYPTED_POF_ONLY, b(options.m_encrypted_pof_only)},
        {PFG_CMD_PARAM_FLASH_DEVICE_WATCHDOG_VALUE, options.m_watchdog_enabled ? d(options.m_watchdog_value) : ""},
        {PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE, d(options.m_ufm_source)},
        {PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE_FILE, options.m_ufm_source == 2 ? options.m_ufm_source_file : ""},
    };
    if (PGM_COMMON_INI::get_boolean(PGM_COMMON_INI_BOOLEAN_QUENBY_JTAG_SECURITY, false))
        list.emplace_back(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_JTAG_SECURITY, b(options.m_jtag_security));
    if (PGM_COMMON_INI::get_boolean(PGM_COMMON_INI_BOOLEAN_QUENBY_SPI_MODE, false))
    {
        list.emplace_back(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_SPI_MODE, b(options.m_spi_mode));
        list.emplace_back(PFG_CMD_PARAM_FLASH_DEVICE_FALLBACK_ADDRESS,
                          options.m_fallback_address_given ? d(options.m_fallback_address) : "");
        list.emplace_back(PFG_CMD_PARAM_FLASH_DEVICE_FORCE_SSMCLK_TO_USE_ISMCLK, b(options.m_force_ssmclk_to_ismclk));
    }
    if (PGM_COMMON_INI::get_encrypted_timing_boolean(PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_QUENBY_TEST_OPTIONS, false,
                                                     true, true, nullptr, nullptr))
    {
        list.emplace_back(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_TEST, b(options.m_test_enable));
        list.emplace_back(PFG_CMD_PARAM_FLASH_DEVICE_DISABLE_TEST, b(options.m_test_disable));
    }
    set(m_pfg.get(), PFG_CMD_OPT_FLASH_DEVICE, list);
}

void PFG_MODEL_CONFIG_DEVICE::remove_partition(const std::string& partition_id, const std::string& device_id)
{
    PGM_COMMON_XML_PFG_PFG* project = m_pfg.get();
    // An id that names no partition of the device (an MBR entry's, say)
    // changes nothing and announces no row.
    const PFG_PARTITION_LIST partitions = PFG_FILE_ASSISTANT::get_partition_elements(project, device_id);
    int row = -1;
    for (size_t at = 0; at < partitions.size(); ++at)
        if (partitions[at]->read_attribute_string("id") == partition_id)
            row = int(at);
    if (row < 0)
        return;
    beginRemoveRows(device_index(device_id), row, row);
    remove(project, PFG_CMD_OPT_FLASH_DEVICE,
           {{PFG_CMD_PARAM_FLASH_DEVICE_ID, device_id}, {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, partition_id}});
    if (PFG_FILE_ASSISTANT::get_assignment_element(project, partition_id))
        remove(project, PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, partition_id}});
    endRemoveRows();
    emit partition_changed();
}

void PFG_MODEL_CONFIG_DEVICE::remove_device(const std::string& device_id)
{
    PGM_COMMON_XML_PFG_PFG* project = m_pfg.get();
    const int row = device_row(device_id);
    if (row < 0)
        return;
    std::vector<std::string> ids;
    for (PGM_COMMON_XML_PFG_PARTITION* partition : PFG_FILE_ASSISTANT::get_partition_elements(project, device_id))
        ids.push_back(partition->read_attribute_string("id"));
    for (const std::string& id : ids)
        remove_partition(id, device_id);
    beginRemoveRows(QModelIndex(), row, row);
    remove(project, PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, device_id}});
    endRemoveRows();
    emit config_device_changed();
}

void PFG_MODEL_CONFIG_DEVICE::clear()
{
    std::vector<std::string> ids;
    for (PGM_COMMON_XML_PFG_FLASH_DEVICE* device : PFG_FILE_ASSISTANT::get_flash_device_elements(m_pfg.get()))
        ids.push_back(device->read_attribute_string("id"));
    for (const std::string& id : ids)
        remove_device(id);
}

void PFG_MODEL_CONFIG_DEVICE::add_mbr_partition(const std::string&, bool, const std::string&, const std::string&,
                                                const std::string&, const std::string&, const std::string& device_id,
                                                bool, bool)
{
    if (PFG_FILE_ASSISTANT::get_flash_device_element(m_pfg.get(), device_id))
        emit partition_changed();
}

void PFG_MODEL_CONFIG_DEVICE::remove_mbr_partition(const std::string&, const std::string&, const std::string&)
{
    emit partition_changed();
}
