#include "pfg_model_output_files.h"

#include "pfg_db.h"
#include "pfg_db_util.h"
#include "pfg_file_assistant.h"
#include "pfg_gui_internal_error.h"

#include "appframe.h"
#include "filepaths.h"

#include <algorithm>
#include <functional>

namespace
{
const char* const SOURCE = "pfg_model_output_files";
const QStringList COLUMN_LABELS = {QStringLiteral("Description"), QStringLiteral("File Name")};

const PFG_FILE_TYPE NO_TYPE = PFG_INVALID_FILE_TYPE;
const PFG_FILE_TYPE CVP_CORE = PFG_FILE_TYPE(14);
const PFG_FILE_TYPE HPS_CORE = PFG_FILE_TYPE(15);

// The project text of a file type.
std::string x(PFG_FILE_TYPE type)
{
    return PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PFG_DB::get_xml_enum(type));
}

std::string x_stored(DWORD xml_enum)
{
    return PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM(xml_enum));
}

PFG_FILE_TYPE type_of(DWORD xml_enum)
{
    return PFG_DB_UTIL::get_pfg_file_type_enum(PGM_COMMON_XML_ENUM(xml_enum));
}

bool under_core(PFG_FILE_TYPE type)
{
    return type == PFG_FILE_TYPE(16) || type == PFG_FILE_TYPE(17) || type == PFG_FILE_TYPE(18) ||
           type == PFG_FILE_TYPE(26);
}

// By description as bytes; equal descriptions keep no defined order.
void sort_by_description(PFG_FILE_TYPE_LIST& types)
{
    std::sort(types.begin(), types.end(), [](PFG_FILE_TYPE a, PFG_FILE_TYPE b) {
        return PFG_DB::get_description(a) < PFG_DB::get_description(b);
    });
}

bool set(PGM_COMMON_XML_PFG_PFG* project, const PFG_PARAM_LIST& list)
{
    return PFG_FILE_ASSISTANT::set(project, PFG_CMD_OPT_OUTPUT_FILE, list);
}

bool remove(PGM_COMMON_XML_PFG_PFG* project, const PFG_PARAM_LIST& list)
{
    return PFG_FILE_ASSISTANT::remove(project, PFG_CMD_OPT_OUTPUT_FILE, list);
}

void walk(const PFG_FILE_TYPE_TREE_NODE* node, const std::function<void(PFG_FILE_TYPE_TREE_NODE*)>& visit)
{
    for (PFG_FILE_TYPE_TREE_NODE* child : node->get_children())
    {
        visit(child);
        walk(child, visit);
    }
}
} // namespace

struct PFG_MODEL_OUTPUT_FILES::ROW_STATE
{
    PFG_FILE_TYPE_TREE_NODE* node;
    Qt::CheckState check_state;
    bool enabled;
};

PFG_MODEL_OUTPUT_FILES::PFG_MODEL_OUTPUT_FILES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                               std::shared_ptr<PFG_FRAME_WND_CACHE> cache, QObject* parent)
    : QAbstractItemModel(parent), m_pfg(std::move(pfg)), m_cache(std::move(cache)),
      m_root(std::make_shared<PFG_FILE_TYPE_TREE_NODE>(NO_TYPE))
{
    PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
    PFG_GUI_ASSERT(SOURCE, m_cache != nullptr);
    PFG_GUI_ASSERT(SOURCE, NUMBER_OF_COLUMN == COLUMN_LABELS.size());
}

PFG_MODEL_OUTPUT_FILES::~PFG_MODEL_OUTPUT_FILES() = default;

// ---------------------------------------------------------------- the item model

PFG_FILE_TYPE_TREE_NODE* PFG_MODEL_OUTPUT_FILES::node_of(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<PFG_FILE_TYPE_TREE_NODE*>(index.internalPointer()) : m_root.get();
}

QModelIndex PFG_MODEL_OUTPUT_FILES::index_of(PFG_FILE_TYPE_TREE_NODE* node, int column) const
{
    return node == m_root.get() ? QModelIndex() : createIndex(node->get_index(), column, node);
}

QModelIndex PFG_MODEL_OUTPUT_FILES::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    PFG_FILE_TYPE_TREE_NODE* parent_node = node_of(parent);
    PFG_GUI_ASSERT(SOURCE, parent_node != nullptr);
    PFG_FILE_TYPE_TREE_NODE* child = parent_node->get_child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex PFG_MODEL_OUTPUT_FILES::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    PFG_FILE_TYPE_TREE_NODE* node = node_of(index);
    PFG_GUI_ASSERT(SOURCE, node != nullptr);
    PFG_FILE_TYPE_TREE_NODE* parent = node->get_parent();
    if (!parent || parent->get_file_type() == NO_TYPE)
        return QModelIndex();
    return createIndex(parent->get_index(), COLUMN_FILE_DESCRIPTION, parent);
}

int PFG_MODEL_OUTPUT_FILES::rowCount(const QModelIndex& parent) const
{
    // Only the first column holds children: a model whose every column
    // repeats them is malformed.
    if (parent.column() > COLUMN_FILE_DESCRIPTION)
        return 0;
    PFG_FILE_TYPE_TREE_NODE* parent_node = node_of(parent);
    PFG_GUI_ASSERT(SOURCE, parent_node != nullptr);
    return int(parent_node->get_children().size());
}

int PFG_MODEL_OUTPUT_FILES::columnCount(const QModelIndex&) const
{
    return NUMBER_OF_COLUMN;
}

QVariant PFG_MODEL_OUTPUT_FILES::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const PFG_FILE_TYPE_TREE_NODE* node = node_of(index);
    if (index.column() == COLUMN_FILE_DESCRIPTION)
        return get_file_description_column_data(node, role);
    if (index.column() == COLUMN_FILE_NAME)
        return get_file_name_column_data(node, role);
    return QVariant();
}

QVariant PFG_MODEL_OUTPUT_FILES::get_file_description_column_data(const PFG_FILE_TYPE_TREE_NODE* node, int role) const
{
    const PFG_FILE_TYPE type = node->get_file_type();
    switch (role)
    {
    case Qt::DisplayRole:
        return type == NO_TYPE ? QStringLiteral("Root") : QString::fromStdString(PFG_DB::get_description(type));
    case Qt::ToolTipRole:
        return QString::fromStdString(PFG_DB::get_tooltip(type));
    case Qt::CheckStateRole:
        return int(node->get_check_state());
    default:
        return QVariant();
    }
}

QVariant PFG_MODEL_OUTPUT_FILES::get_file_name_column_data(const PFG_FILE_TYPE_TREE_NODE* node, int role) const
{
    if (role != Qt::DisplayRole || node->get_file_type() == NO_TYPE)
        return QVariant();
    const PFG_FILE_TYPE type = node->get_file_type();
    const PFG_FILE_TYPE_TREE_NODE* parent = node->get_parent();
    const bool has_parent = parent && parent->get_file_type() != NO_TYPE;
    // A file the project holds shows the name it is written under.
    const PGM_COMMON_XML_PFG_SECONDARY_FILE* stored =
        has_parent && PFG_DB::get_secondary(type) ? find_secondary(type, parent->get_file_type()) : nullptr;
    std::string name = stored ? stored->attribute.name : get_full_file_name(node);
    if (!PFG_DB::get_secondary(type))
    {
        name += PFG_DB::get_file_name_suffix(type);
        if (has_parent)
            name += PFG_DB::get_child_file_name_suffix(parent->get_file_type());
    }
    else if (has_parent)
        name += PFG_DB::get_file_name_suffix(parent->get_file_type()) +
                PFG_DB::get_child_file_name_suffix(parent->get_file_type());
    name += fio_get_extension_string(PFG_DB::get_fio_ext_enum(type));
    // The cache holds the base name in the local 8-bit encoding.
    return QString::fromLocal8Bit(name.c_str());
}

bool PFG_MODEL_OUTPUT_FILES::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !value.isValid() || index.column() != COLUMN_FILE_DESCRIPTION)
        return false;
    const std::vector<ROW_STATE> before = snapshot();
    const bool ok = set_file_description_column_data(index, value, role);
    if (ok)
        emit dataChanged(index, index, {});
    announce_changes(before, ok ? node_of(index) : nullptr);
    return ok;
}

QVariant PFG_MODEL_OUTPUT_FILES::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= COLUMN_LABELS.size())
        return QVariant();
    return COLUMN_LABELS.at(section);
}

Qt::ItemFlags PFG_MODEL_OUTPUT_FILES::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable;
    if (index.column() == COLUMN_FILE_DESCRIPTION)
        flags |= Qt::ItemIsUserCheckable;
    if (node_of(index)->is_enabled())
        flags |= Qt::ItemIsEnabled;
    return flags;
}

std::vector<PFG_MODEL_OUTPUT_FILES::ROW_STATE> PFG_MODEL_OUTPUT_FILES::snapshot() const
{
    std::vector<ROW_STATE> rows;
    walk(m_root.get(), [&rows](PFG_FILE_TYPE_TREE_NODE* node) {
        rows.push_back({node, node->get_check_state(), node->is_enabled()});
    });
    return rows;
}

void PFG_MODEL_OUTPUT_FILES::announce_changes(const std::vector<ROW_STATE>& before,
                                              const PFG_FILE_TYPE_TREE_NODE* clicked)
{
    for (const ROW_STATE& row : before)
        if (row.node != clicked && (row.check_state != row.node->get_check_state() || row.enabled != row.node->is_enabled()))
            emit dataChanged(index_of(row.node, COLUMN_FILE_DESCRIPTION), index_of(row.node, COLUMN_FILE_NAME), {});
}

// ---------------------------------------------------------------- queries

void PFG_MODEL_OUTPUT_FILES::clear()
{
    beginResetModel();
    m_root = std::make_shared<PFG_FILE_TYPE_TREE_NODE>(NO_TYPE);
    endResetModel();
}

PFG_FILE_TYPE PFG_MODEL_OUTPUT_FILES::get_file_type(const QModelIndex& index) const
{
    return index.isValid() ? node_of(index)->get_file_type() : NO_TYPE;
}

Qt::CheckState PFG_MODEL_OUTPUT_FILES::get_check_state(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::Unchecked;
    const QVariant value = data(index, Qt::CheckStateRole);
    PFG_GUI_ASSERT(SOURCE, value.isValid());
    return Qt::CheckState(value.toInt());
}

// The secondary file's element under the project's output of the parent
// type; null when the project holds none.
const PGM_COMMON_XML_PFG_SECONDARY_FILE* PFG_MODEL_OUTPUT_FILES::find_secondary(PFG_FILE_TYPE file_type,
                                                                                 PFG_FILE_TYPE parent) const
{
    if (!m_pfg)
        return nullptr;
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* element : PFG_FILE_ASSISTANT::get_output_file_elements(m_pfg.get()))
        if (type_of(element->attribute.type) == parent)
            for (PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary : PFG_FILE_ASSISTANT::get_secondary_file_elements(element))
                if (type_of(secondary->attribute.type) == file_type)
                    return secondary;
    return nullptr;
}

// The name a file the project holds is written under, else the one a new
// file of the node takes: a loaded project keeps its names.
std::string PFG_MODEL_OUTPUT_FILES::kept_file_name(const PFG_FILE_TYPE_TREE_NODE* node) const
{
    const PFG_FILE_TYPE type = node->get_file_type();
    const PFG_FILE_TYPE_TREE_NODE* parent = node->get_parent();
    if (PFG_DB::get_secondary(type))
    {
        if (const PGM_COMMON_XML_PFG_SECONDARY_FILE* stored =
                parent ? find_secondary(type, parent->get_file_type()) : nullptr)
            return stored->attribute.name;
    }
    else if (m_pfg)
        for (PGM_COMMON_XML_PFG_OUTPUT_FILE* element : PFG_FILE_ASSISTANT::get_output_file_elements(m_pfg.get()))
            if (type_of(element->attribute.type) == type && !element->attribute.name.empty())
                return element->attribute.name;
    return get_full_file_name(node);
}

bool PFG_MODEL_OUTPUT_FILES::held_by_another_output(PFG_FILE_TYPE file_type, PFG_FILE_TYPE parent) const
{
    if (!m_pfg)
        return false;
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* element : PFG_FILE_ASSISTANT::get_output_file_elements(m_pfg.get()))
        if (type_of(element->attribute.type) != parent && find_secondary(file_type, type_of(element->attribute.type)))
            return true;
    return false;
}

// A secondary file takes the output's base name, as the command line names
// it (out.map beside out.jic); only when another output of the project has
// one of the same type does the parent's extension tell the two apart.
std::string PFG_MODEL_OUTPUT_FILES::get_full_file_name(PFG_FILE_TYPE file_type, PFG_FILE_TYPE parent) const
{
    std::string name = m_cache->output_name;
    if (parent != NO_TYPE && held_by_another_output(file_type, parent))
        name += parent_suffix(parent);
    return name;
}

std::string PFG_MODEL_OUTPUT_FILES::parent_suffix(PFG_FILE_TYPE parent)
{
    return "_" + fio_get_extension_string(PFG_DB::get_fio_ext_enum(parent)).substr(1);
}

// A secondary file follows its output's base name when it is named after
// it, plain or with the parent's extension; any other name is the user's.
bool PFG_MODEL_OUTPUT_FILES::follows_output_name(const std::string& secondary, const std::string& output,
                                                 PFG_FILE_TYPE parent)
{
    return secondary == output || secondary == output + parent_suffix(parent);
}

std::string PFG_MODEL_OUTPUT_FILES::get_full_file_name(const PFG_FILE_TYPE_TREE_NODE* node) const
{
    PFG_GUI_ASSERT(SOURCE, node != nullptr);
    const PFG_FILE_TYPE type = node->get_file_type();
    PFG_GUI_ASSERT(SOURCE, type != PFG_INVALID_FILE_TYPE);
    if (!PFG_DB::get_secondary(type))
        return get_full_file_name(type, NO_TYPE);
    const PFG_FILE_TYPE_TREE_NODE* parent_node = node->get_parent();
    PFG_GUI_ASSERT(SOURCE, parent_node != nullptr);
    const PFG_FILE_TYPE parent = parent_node->get_file_type();
    PFG_GUI_ASSERT(SOURCE, parent != PFG_INVALID_FILE_TYPE);
    return get_full_file_name(type, parent);
}

// ---------------------------------------------------------------- checks

bool PFG_MODEL_OUTPUT_FILES::set_file_description_column_data(const QModelIndex& index, const QVariant& value,
                                                               int role)
{
    PFG_GUI_ASSERT(SOURCE, index.isValid());
    PFG_GUI_ASSERT(SOURCE, index.column() == COLUMN_FILE_DESCRIPTION);
    PFG_GUI_ASSERT(SOURCE, value.isValid());
    PFG_FILE_TYPE_TREE_NODE* node = node_of(index);
    PFG_GUI_ASSERT(SOURCE, node != nullptr);
    bool is_int = false;
    const int state = value.toInt(&is_int);
    if (role != Qt::CheckStateRole || !is_int)
        return false;
    const bool ok = recursive_set_check_state(node, state, false);
    update_tree_enabled_state();
    if (ok)
        emit check_state_changed(index);
    return ok;
}

bool PFG_MODEL_OUTPUT_FILES::recursive_set_check_state(PFG_FILE_TYPE_TREE_NODE* node, int check_state, bool cascade)
{
    PFG_GUI_ASSERT(SOURCE, node != nullptr);
    PFG_GUI_ASSERT(SOURCE, check_state == Qt::Checked || check_state == Qt::Unchecked);
    const PFG_FILE_TYPE file_type = node->get_file_type();
    PFG_GUI_ASSERT(SOURCE, file_type != PFG_INVALID_FILE_TYPE);
    bool ok = false;
    if (check_state == Qt::Checked)
    {
        if (cascade && !PFG_DB::get_default_checked_state(file_type))
            return false;
        ok = check(node);
    }
    else
        ok = uncheck(node);
    if (!ok)
        return false;
    node->set_check_state(Qt::CheckState(check_state));
    const std::vector<PFG_FILE_TYPE_TREE_NODE*> children = node->get_children();
    for (PFG_FILE_TYPE_TREE_NODE* child : children)
        recursive_set_check_state(child, check_state, true);
    return true;
}

bool PFG_MODEL_OUTPUT_FILES::check(PFG_FILE_TYPE_TREE_NODE* node)
{
    const PFG_FILE_TYPE type = node->get_file_type();
    if (PFG_DB::get_virtual_type(type))
        return true;
    PFG_FILE_TYPE_TREE_NODE* parent = node->get_parent();
    if (PFG_DB::get_secondary(type))
    {
        PFG_GUI_ASSERT(SOURCE, parent != nullptr);
        return set(m_pfg.get(), {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(parent->get_file_type())},
                                 {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, x(type)},
                                 {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_NAME, kept_file_name(node)}});
    }
    PFG_PARAM_LIST list = {{PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, m_cache->output_directory},
                           {PFG_CMD_PARAM_OUTPUT_FILE_NAME, kept_file_name(node)},
                           {PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(type)}};
    if (under_core(type))
    {
        PFG_GUI_ASSERT(SOURCE, parent != nullptr);
        const std::string on = PFG_FILE_ASSISTANT::convert_bool_to_string(true);
        if (parent->get_file_type() == CVP_CORE)
            list.emplace_back(PFG_CMD_PARAM_OUTPUT_FILE_CVP, on);
        if (parent->get_file_type() == HPS_CORE)
            list.emplace_back(PFG_CMD_PARAM_OUTPUT_FILE_HPS, on);
    }
    const bool ok = set(m_pfg.get(), list);
    attach_inputs(type);
    return ok;
}

bool PFG_MODEL_OUTPUT_FILES::uncheck(PFG_FILE_TYPE_TREE_NODE* node)
{
    const PFG_FILE_TYPE type = node->get_file_type();
    if (PFG_DB::get_virtual_type(type))
        return true;
    if (PFG_DB::get_secondary(type))
    {
        PFG_FILE_TYPE_TREE_NODE* parent = node->get_parent();
        PFG_GUI_ASSERT(SOURCE, parent != nullptr);
        return remove(m_pfg.get(), {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(parent->get_file_type())},
                                    {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, x(type)}});
    }
    return remove(m_pfg.get(), {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(type)}});
}

// The project's bitstreams go to a file of category 0, its flash devices to
// one of the flash categories; a refusal does not fail the check.
void PFG_MODEL_OUTPUT_FILES::attach_inputs(PFG_FILE_TYPE file_type)
{
    if (PFG_DB_UTIL::is_supported_file_category(file_type, PFG_FILE_CATEGORY(0)))
        for (const std::string& id : PFG_FILE_ASSISTANT::get_bitstream_ids(m_pfg.get()))
            set(m_pfg.get(), {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(file_type)}, {PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, id}});
    if (PFG_DB_UTIL::is_supported_file_category(file_type, PFG_FILE_CATEGORY(1)) ||
        PFG_DB_UTIL::is_supported_file_category(file_type, PFG_FILE_CATEGORY(13)) ||
        PFG_DB_UTIL::is_supported_file_category(file_type, PFG_FILE_CATEGORY(14)))
        for (const std::string& id : PFG_FILE_ASSISTANT::get_flash_device_ids(m_pfg.get()))
            set(m_pfg.get(),
                {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(file_type)}, {PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, id}});
}

// ---------------------------------------------------------------- building

void PFG_MODEL_OUTPUT_FILES::refresh()
{
    beginResetModel();
    m_root = std::make_shared<PFG_FILE_TYPE_TREE_NODE>(NO_TYPE);
    PFG_FILE_TYPE_LIST types = PFG_DB::get_all_output_file_type_keys();
    sort_by_description(types);
    for (PFG_FILE_TYPE type : types)
        if (!PFG_DB_UTIL::has_parent(type) && !PFG_DB::get_cmd_only(type))
            recursive_add_file_type(type, NO_TYPE, NO_TYPE);
    refresh_tree_nodes();
    update_tree_enabled_state();
    endResetModel();
}

bool PFG_MODEL_OUTPUT_FILES::admitted(PFG_FILE_TYPE file_type) const
{
    const unsigned mask = m_cache->pfg_file_mask;
    return PFG_DB::supports_output_file_type(m_cache->mode, file_type) && PFG_DB::get_enabled(file_type) &&
           (mask == 0 || (mask >> (unsigned(file_type) % 32)) & 1u) &&
           (pgm_family_has(m_cache->family, PGM_FAMILY_FEATURE::UNDESCRIBED_DEVICE) ||
            !PFG_DB::supports_excluded_family(file_type, m_cache->family));
}

void PFG_MODEL_OUTPUT_FILES::recursive_add_file_type(PFG_FILE_TYPE file_type, PFG_FILE_TYPE parent,
                                                     PFG_FILE_TYPE grandparent)
{
    if (!admitted(file_type))
        return;
    add_file_type(file_type, parent, grandparent);
    PFG_FILE_TYPE_LIST secondary = PFG_DB::get_secondary_file_type(file_type);
    sort_by_description(secondary);
    for (PFG_FILE_TYPE type : secondary)
        recursive_add_file_type(type, file_type, parent);
}

void PFG_MODEL_OUTPUT_FILES::add_file_type(PFG_FILE_TYPE file_type, PFG_FILE_TYPE parent, PFG_FILE_TYPE grandparent)
{
    if (parent == NO_TYPE)
    {
        m_root->add_child(new PFG_FILE_TYPE_TREE_NODE(file_type));
        return;
    }
    for (PFG_FILE_TYPE_TREE_NODE* above : m_root->search(grandparent))
    {
        const std::vector<PFG_FILE_TYPE_TREE_NODE*> children = above->get_children();
        for (PFG_FILE_TYPE_TREE_NODE* child : children)
            if (child->get_file_type() == parent)
                child->add_child(new PFG_FILE_TYPE_TREE_NODE(file_type));
    }
}

void PFG_MODEL_OUTPUT_FILES::refresh_tree_nodes()
{
    const auto check_row = [this](PFG_FILE_TYPE_TREE_NODE* node) {
        const bool status = set_file_description_column_data(index_of(node), int(Qt::Checked), Qt::CheckStateRole);
        PFG_GUI_ASSERT(SOURCE, status);
    };
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* element : PFG_FILE_ASSISTANT::get_output_file_elements(m_pfg.get()))
    {
        const PFG_FILE_TYPE type = type_of(element->attribute.type);
        const std::string stored_type = x_stored(element->attribute.type);
        PFG_FILE_TYPE_TREE_NODE* node = nullptr;
        if (element->attribute.cvp || element->attribute.hps)
        {
            PFG_FILE_TYPE_TREE_NODE* core = m_root->get_child(element->attribute.cvp ? CVP_CORE : HPS_CORE);
            node = core ? core->get_child(type) : nullptr;
        }
        else
            node = m_root->get_child(type);
        if (!node)
        {
            const bool status = remove(m_pfg.get(), {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, stored_type}});
            PFG_GUI_ASSERT(SOURCE, status);
            continue;
        }
        PFG_FILE_TYPE_TREE_NODE* parent = node->get_parent();
        if (parent && parent->get_file_type() != NO_TYPE && PFG_DB::get_virtual_type(parent->get_file_type()))
            check_row(parent);
        check_row(node);
        for (PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary : PFG_FILE_ASSISTANT::get_secondary_file_elements(element))
        {
            if (PFG_FILE_TYPE_TREE_NODE* child = node->get_child(type_of(secondary->attribute.type)))
            {
                check_row(child);
                continue;
            }
            const bool status = remove(m_pfg.get(), {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, stored_type},
                                                     {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE,
                                                      x_stored(secondary->attribute.type)}});
            PFG_GUI_ASSERT(SOURCE, status);
        }
    }
}

// ---------------------------------------------------------------- enabling

void PFG_MODEL_OUTPUT_FILES::update_tree_enabled_state()
{
    PFG_FILE_TYPE_LIST checked;
    for (const PFG_FILE_TYPE_TREE_NODE* top : m_root->get_children())
        if (top->get_check_state() == Qt::Checked)
            checked.push_back(top->get_file_type());
    for (PFG_FILE_TYPE_TREE_NODE* top : m_root->get_children())
    {
        PFG_FILE_TYPE_LIST with = checked;
        with.push_back(top->get_file_type());
        if (PFG_DB_UTIL::get_common_file_categories(with).empty())
        {
            recursive_set_enabled(top, false);
            continue;
        }
        if (!PFG_DB::get_virtual_type(top->get_file_type()) || top->get_check_state() != Qt::Checked)
        {
            recursive_set_enabled(top, true);
            continue;
        }
        top->set_enabled(true);
        PFG_FILE_TYPE_LIST checked_children;
        for (const PFG_FILE_TYPE_TREE_NODE* child : top->get_children())
            if (child->get_check_state() == Qt::Checked)
                checked_children.push_back(child->get_file_type());
        for (PFG_FILE_TYPE_TREE_NODE* child : top->get_children())
        {
            PFG_FILE_TYPE_LIST together = checked_children;
            together.push_back(child->get_file_type());
            recursive_set_enabled(child, !PFG_DB_UTIL::get_common_file_categories(together).empty());
        }
    }
}

void PFG_MODEL_OUTPUT_FILES::recursive_set_enabled(PFG_FILE_TYPE_TREE_NODE* node, bool enabled)
{
    node->set_enabled(enabled);
    for (PFG_FILE_TYPE_TREE_NODE* child : node->get_children())
        recursive_set_enabled(child, node->get_check_state() == Qt::Checked);
}

// ---------------------------------------------------------------- renaming

void PFG_MODEL_OUTPUT_FILES::update_file_name(const QString& name)
{
    zui_run_guarded([&] {
        m_cache->output_name = name.toLocal8Bit().toStdString();
        for (PGM_COMMON_XML_PFG_OUTPUT_FILE* element : PFG_FILE_ASSISTANT::get_output_file_elements(m_pfg.get()))
        {
            // A loaded project shows its own names: they are saved back as
            // they are. A new base name renames only the secondary files
            // that followed the old one.
            const std::string old_name = element->attribute.name;
            if (old_name == m_cache->output_name)
                continue;
            const std::string stored_type = x_stored(element->attribute.type);
            bool success = set(m_pfg.get(), {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, stored_type},
                                             {PFG_CMD_PARAM_OUTPUT_FILE_NAME, m_cache->output_name}});
            PFG_GUI_ASSERT(SOURCE, success);
            for (PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary : PFG_FILE_ASSISTANT::get_secondary_file_elements(element))
            {
                if (!follows_output_name(secondary->attribute.name, old_name, type_of(element->attribute.type)))
                    continue;
                success = set(m_pfg.get(),
                              {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, stored_type},
                               {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, x_stored(secondary->attribute.type)},
                               {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_NAME,
                                get_full_file_name(type_of(secondary->attribute.type), type_of(element->attribute.type))}});
                PFG_GUI_ASSERT(SOURCE, success);
            }
        }
        // Every shown name changed: announce the name column row range by
        // row range (a model announces valid indexes only).
        const std::function<void(PFG_FILE_TYPE_TREE_NODE*)> announce = [&](PFG_FILE_TYPE_TREE_NODE* parent) {
            const auto& children = parent->get_children();
            if (children.empty())
                return;
            emit dataChanged(index_of(children.front(), COLUMN_FILE_NAME), index_of(children.back(), COLUMN_FILE_NAME),
                             {});
            for (PFG_FILE_TYPE_TREE_NODE* child : children)
                announce(child);
        };
        announce(m_root.get());
    });
}
