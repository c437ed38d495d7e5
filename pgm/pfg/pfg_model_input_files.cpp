/*
 * Presents the input files of a project as a two-level Qt tree and answers the view's questions
 * about each cell. Bitstreams and raw files form the top level, in that order, and the files of a
 * bitstream are its children. An index carries a pointer to the project's own XML element, so
 * structure queries walk the project again and cell queries cast that pointer back to find the
 * kind of row. Cell text comes from the element, from the shared window cache, or from file facts
 * held under a mutex and checked against the file's size and time.
 */
#include "pfg_model_input_files.h"

#include "pfg_gui_internal_error.h"
#include "pfg_gui_util.h"
#include "pfg_msgs.h"
#include "pfg_util.h"


#include <QColor>

#include <sys/stat.h>


namespace {

// These numbers are the model's column numbers and also the positions in COLUMN_LABELS, so both
// lists must keep the same order and length. COLUMN_COUNT must stay last and equal to the number
// of real columns.
enum COLUMN
{
    COLUMN_FILE_PATH = 0,
    COLUMN_DEVICE = 1,
    COLUMN_COMPRESSION = 2,
    COLUMN_ENCRYPTION = 3,
    COLUMN_HPS_FILE = 4,
    COLUMN_COUNT = 5,
};

// Decides by the file extension alone, without opening the file. For other types the compression
// and encryption cells stay empty.
bool shows_bitstream_options(const std::string& path)
{
    const FIO_FILE_TYPE type = fio_get_file_type(FIO_PATH(path).extension());
    return type == FIO_FILE_TYPE_SOF || type == FIO_FILE_TYPE_PMSF;
}

QString on_off(bool on)
{
    return on ? QObject::tr("On") : QObject::tr("Off");
}

// Gives null when the index is invalid or its element is of another kind. Callers use this to tell
// bitstream, path and raw file rows apart.
template <class ELEMENT>
ELEMENT* element_of(const QModelIndex& index)
{
    return dynamic_cast<ELEMENT*>(static_cast<PGM_COMMON_XML_ELEMENT*>(index.internalPointer()));
}

}  // namespace

const QStringList PFG_MODEL_INPUT_FILES::COLUMN_LABELS = {"File Path", "Device", "Compression", "Encryption",
                                                          "HPS File"};
const std::string PFG_MODEL_INPUT_FILES::BITSTREAM_ID_PREFIX = "Bitstream_";
const std::string PFG_MODEL_INPUT_FILES::RAW_FILE_ID_PREFIX = "Raw_File_";

PFG_MODEL_INPUT_FILES::PFG_MODEL_INPUT_FILES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                             std::shared_ptr<PFG_FRAME_WND_CACHE> cache, QObject* parent)
    : QAbstractItemModel(parent), m_pfg(std::move(pfg)), m_cache(std::move(cache))
{
}

PFG_MODEL_INPUT_FILES::~PFG_MODEL_INPUT_FILES() = default;

// ---------------------------------------------------------------- structure

std::vector<PGM_COMMON_XML_ELEMENT*> PFG_MODEL_INPUT_FILES::get_top_level_items() const
{
    // Raw files must follow the bitstreams: raw_file_row and add_bitstream compute row numbers
    // from this order.
    std::vector<PGM_COMMON_XML_ELEMENT*> items;
    for (PGM_COMMON_XML_PFG_BITSTREAM* bitstream : PFG_FILE_ASSISTANT::get_bitstream_elements(m_pfg.get()))
        items.push_back(bitstream);
    for (PGM_COMMON_XML_PFG_RAW_FILE* raw : PFG_FILE_ASSISTANT::get_raw_file_elements(m_pfg.get()))
        items.push_back(raw);
    return items;
}

QModelIndex PFG_MODEL_INPUT_FILES::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex asks rowCount and columnCount, so negative or too large positions end here, before
    // a list is subscripted.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    if (!parent.isValid())
    {
        const std::vector<PGM_COMMON_XML_ELEMENT*> items = get_top_level_items();
        return row < int(items.size()) ? createIndex(row, column, items[row]) : QModelIndex();
    }
    // A bitstream is the only kind of row with children. Under a path or a raw file no index is
    // made.
    if (auto* bitstream = element_of<PGM_COMMON_XML_PFG_BITSTREAM>(parent))
    {
        const PFG_XML_PATH_LIST paths =
            PFG_FILE_ASSISTANT::get_path_elements(m_pfg.get(), bitstream->read_attribute_string("id"));
        return row < int(paths.size()) ? createIndex(row, column, paths[row]) : QModelIndex();
    }
    return QModelIndex();
}

// Finds the owner by comparing element pointers across the files of each bitstream. A path held by
// the second bitstream gives row 1. The result has column 0 because rowCount reports children for
// that column only.
QModelIndex PFG_MODEL_INPUT_FILES::parent(const QModelIndex& index) const
{
    auto* path = element_of<PGM_COMMON_XML_PFG_PATH>(index);
    // Bitstreams and raw files sit at the top level, and Qt expects an invalid parent for them.
    if (path == nullptr)
        return QModelIndex();
    const PFG_BITSTREAM_LIST bitstreams = PFG_FILE_ASSISTANT::get_bitstream_elements(m_pfg.get());
    for (size_t row = 0; row < bitstreams.size(); ++row)
        for (PGM_COMMON_XML_PFG_PATH* child :
             PFG_FILE_ASSISTANT::get_path_elements(m_pfg.get(), bitstreams[row]->read_attribute_string("id")))
            if (child == path)
                return createIndex(int(row), 0, bitstreams[row]);
    return QModelIndex();
}

int PFG_MODEL_INPUT_FILES::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(get_top_level_items().size());
    // Only the first column holds children, so that the columns of a
    // bitstream row do not all show its files.
    if (parent.column() != 0)
        return 0;
    if (auto* bitstream = element_of<PGM_COMMON_XML_PFG_BITSTREAM>(parent))
        return int(PFG_FILE_ASSISTANT::get_path_elements(m_pfg.get(), bitstream->read_attribute_string("id")).size());
    return 0;
}

int PFG_MODEL_INPUT_FILES::columnCount(const QModelIndex&) const
{
    return COLUMN_COUNT;
}

QVariant PFG_MODEL_INPUT_FILES::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < COLUMN_LABELS.size())
        return COLUMN_LABELS[section];
    return QVariant();
}

// The position among the bitstream ids serves directly as the top-level row because bitstreams
// come first. An unknown id gives -1, which callers must test before using it as a row.
int PFG_MODEL_INPUT_FILES::bitstream_row(const std::string& bitstream_id) const
{
    const PFG_ID_LIST ids = PFG_FILE_ASSISTANT::get_bitstream_ids(m_pfg.get());
    const auto it = std::find(ids.begin(), ids.end(), bitstream_id);
    return it == ids.end() ? -1 : int(it - ids.begin());
}

int PFG_MODEL_INPUT_FILES::raw_file_row(const std::string& raw_file_id) const
{
    const PFG_ID_LIST ids = PFG_FILE_ASSISTANT::get_raw_file_ids(m_pfg.get());
    const auto it = std::find(ids.begin(), ids.end(), raw_file_id);
    if (it == ids.end())
        return -1;
    // Raw files start after the last bitstream. With two bitstreams, the second raw file is at row
    // 2 + 1 = 3.
    return int(PFG_FILE_ASSISTANT::get_bitstream_ids(m_pfg.get()).size()) + int(it - ids.begin());
}

// ---------------------------------------------------------------- cells

namespace {

// The file's size and modification time; -1 when it cannot be read.
std::pair<long long, long long> file_stamp(const std::string& path)
{
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0)
        return {-1, -1};
    // Seconds and nanoseconds are joined into one number, so two writes within the same second can
    // still be told apart: 5 s and 20 ns give 5000000020.
    return {status.st_size, (long long)status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
}

// The same path can be kept twice, once as a fully read SRAM object file and once as a prechecked
// raw file. The suffix keeps the two results from replacing each other.
std::string kept_key(const std::string& path, bool sof)
{
    return path + (sof ? "\n1" : "\n0");
}

}  // namespace

PFG_INPUT_FILE_FACTS PFG_MODEL_INPUT_FILES::facts_of(const std::string& path, bool sof) const
{
    // The stamp is taken before the file is read. If the file changes during the read, the stored
    // stamp is the older one and the next call reads again.
    const auto [size, mtime_ns] = file_stamp(path);
    {
        // The lock covers only the map lookup and is released before the slow read. Two threads
        // may therefore read the same file at once, and the later store wins.
        std::lock_guard<std::mutex> lock(m_display_mutex);
        const auto it = m_kept_facts.find(kept_key(path, sof));
        if (it != m_kept_facts.end() && size >= 0 && it->second.size == size && it->second.mtime_ns == mtime_ns)
            return it->second.facts;
    }
    PFG_INPUT_FILE_FACTS facts;
    if (sof)
        facts = read_file_facts(FIO_PATH(path));
    else
        facts.passed = PFG_UTIL::precheck_input_file(FIO_PATH(path), &facts.device, facts.device_text, facts.error,
                                                     false);
    // Results for a file without a stamp are not kept, so a missing file is tried again at each
    // call and is noticed once it appears.
    if (size >= 0)
    {
        std::lock_guard<std::mutex> lock(m_display_mutex);
        m_kept_facts[kept_key(path, sof)] = {size, mtime_ns, facts};
    }
    return facts;
}

// Stores facts that the caller already has, so that a later facts_of for the same SRAM object file
// finds them. The stamp is taken here, so the facts must describe the file as it is now.
void PFG_MODEL_INPUT_FILES::keep_facts(const std::string& path, const PFG_INPUT_FILE_FACTS& facts) const
{
    const auto [size, mtime_ns] = file_stamp(path);
    if (size < 0)
        return;
    std::lock_guard<std::mutex> lock(m_display_mutex);
    m_kept_facts[kept_key(path, true)] = {size, mtime_ns, facts};
}

QVariant PFG_MODEL_INPUT_FILES::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= COLUMN_COUNT)
        return QVariant();
    switch (index.column())
    {
    case COLUMN_FILE_PATH: return get_file_path_column_data(index, role);
    case COLUMN_DEVICE: return get_device_column_data(index, role);
    case COLUMN_COMPRESSION: return get_compression_column_data(index, role);
    case COLUMN_ENCRYPTION: return get_encryption_column_data(index, role);
    default: return get_hps_file_column_data(index, role);
    }
}

QVariant PFG_MODEL_INPUT_FILES::get_file_path_column_data(const QModelIndex& index, int role) const
{
    // Other roles leave here, before the file's stamp is looked up.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::ForegroundRole)
        return QVariant();
    if (auto* bitstream = element_of<PGM_COMMON_XML_PFG_BITSTREAM>(index))
    {
        if (role == Qt::DisplayRole)
            return QString::fromLocal8Bit(bitstream->read_attribute_string("id").c_str());
        return role == Qt::ForegroundRole ? QVariant(QColor(Qt::black)) : QVariant();
    }
    std::string text;
    // Becomes the sof argument of facts_of: true for a file in a bitstream, which is read in full,
    // and false for a raw file, which is only prechecked.
    bool check_rbf = false;
    if (auto* path = element_of<PGM_COMMON_XML_PFG_PATH>(index))
    {
        text = path->value;
        check_rbf = true;
    }
    else if (auto* raw = element_of<PGM_COMMON_XML_PFG_RAW_FILE>(index))
        text = raw->value;
    else
        return QVariant();
    const FIO_PATH absolute = PFG_GUI_UTIL::make_path_absolute(FIO_PATH(text));
    const PFG_INPUT_FILE_FACTS check = facts_of(absolute.fullpath(), check_rbf);
    switch (role)
    {
    case Qt::DisplayRole: return QString::fromLocal8Bit(absolute.filename().c_str());
    case Qt::ToolTipRole:
        // A file that passed shows its full path as the tooltip. One that failed shows the reason
        // instead, and its name is painted red.
        return QString::fromLocal8Bit((check.passed ? absolute.fullpath() : check.error).c_str());
    default: return QColor(check.passed ? Qt::black : Qt::red);
    }
}

QVariant PFG_MODEL_INPUT_FILES::get_device_column_data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || element_of<PGM_COMMON_XML_PFG_PATH>(index) == nullptr)
        return QVariant();
    // The name belongs to the project's device in the cache, not to this file, so each path row
    // shows the same text.
    return QString::fromLocal8Bit(m_cache->device_name.c_str()).toUpper();
}

QVariant PFG_MODEL_INPUT_FILES::get_compression_column_data(const QModelIndex& index, int role) const
{
    auto* path = element_of<PGM_COMMON_XML_PFG_PATH>(index);
    if (role != Qt::DisplayRole || path == nullptr)
        return QVariant();
    if (!shows_bitstream_options(path->value))
    {
        pfg_msg_debug("unknown input file type %d (SOF=%d, PMSF=%d)",
                      int(fio_get_file_type(FIO_PATH(path->value).extension())), 75, 94);
        return QVariant();
    }
    // For these families the cell reads On whatever the path's compression attribute says.
    if (pgm_family_has(m_cache->family, PGM_FAMILY_FEATURE::SIGNED_BITSTREAMS))
        return on_off(true);
    return on_off(PFG_FILE_ASSISTANT::convert_string_to_bool(path->read_attribute_string("compression")));
}

QVariant PFG_MODEL_INPUT_FILES::get_encryption_column_data(const QModelIndex& index, int role) const
{
    auto* path = element_of<PGM_COMMON_XML_PFG_PATH>(index);
    if (role != Qt::DisplayRole || path == nullptr || !shows_bitstream_options(path->value))
        return QVariant();
    if (pgm_family_has(m_cache->family, PGM_FAMILY_FEATURE::SIGNED_BITSTREAMS))
    {
        // update_cache fills this map under the file's full path, so the lookup needs the absolute
        // path too. A file without an entry shows Off.
        const auto it = m_cache->file_flags.find(PFG_GUI_UTIL::make_path_absolute(FIO_PATH(path->value)).fullpath());
        return on_off(it != m_cache->file_flags.end() && it->second);
    }
    return on_off(PFG_FILE_ASSISTANT::convert_string_to_bool(path->read_attribute_string("encryption")));
}

QVariant PFG_MODEL_INPUT_FILES::get_hps_file_column_data(const QModelIndex& index, int role) const
{
    auto* path = element_of<PGM_COMMON_XML_PFG_PATH>(index);
    if (path == nullptr || path->is_attribute_empty("hps_path"))
        return QVariant();
    const std::string hps = path->read_attribute_string("hps_path");
    if (role == Qt::DisplayRole)
        return QString::fromLocal8Bit(FIO_PATH(hps).filename().c_str());
    if (role == Qt::ToolTipRole)
        return QString::fromLocal8Bit(hps.c_str());
    return QVariant();
}

bool PFG_MODEL_INPUT_FILES::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !value.isValid() || index.column() != COLUMN_FILE_PATH)
        return false;
    return set_file_path_column_data(index, value, role);
}

// A bitstream row has no text of its own (its id is an attribute): it is
// not written.
bool PFG_MODEL_INPUT_FILES::set_file_path_column_data(const QModelIndex& index, const QVariant& value, int role)
{
    // Only Qt::DisplayRole is accepted for writing. A call with Qt::EditRole returns false and
    // changes nothing.
    if (role != Qt::DisplayRole || !value.canConvert<QString>())
        return false;
    const std::string text = value.toString().toLocal8Bit().toStdString();
    if (auto* path = element_of<PGM_COMMON_XML_PFG_PATH>(index))
        path->write_string(text);
    else if (auto* raw = element_of<PGM_COMMON_XML_PFG_RAW_FILE>(index))
        raw->write_string(text);
    else
        return false;
    emit dataChanged(index, index);
    return true;
}
