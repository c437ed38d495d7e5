/*
 * Shows the output files as a tree in which a row's check state decides whether it is open. A
 * change of check state in the model reaches the page as a signal and also comes back to the view,
 * which opens or closes the row and the checked rows beneath it. Lookups work on lists of file
 * types, ordered from the top row down, which find turns into a row and get_current_file_type
 * builds from one.
 */
#include "pfg_tree_output_files.h"

#include "pfg_gui_internal_error.h"

#include "appframe.h"

#include <QHeaderView>

namespace
{
const char* const SOURCE = "pfg_tree_output_files";
}

PFG_TREE_OUTPUT_FILES::PFG_TREE_OUTPUT_FILES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                             std::shared_ptr<PFG_FRAME_WND_CACHE> cache, QWidget* parent)
    : VFCQ_TREE_VIEW(parent, nullptr), m_pfg(std::move(pfg)), m_cache(std::move(cache))
{
    PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
    PFG_GUI_ASSERT(SOURCE, m_cache != nullptr);
    auto* model = new PFG_MODEL_OUTPUT_FILES(m_pfg, m_cache, this);
    setModel(model);
    auto* header = new QHeaderView(Qt::Horizontal);
    header->setModel(model);
    setHeader(header);
    header->resizeSection(PFG_MODEL_OUTPUT_FILES::COLUMN_FILE_DESCRIPTION, 450);
    // The name column takes whatever width the description column leaves.
    header->setSectionResizeMode(PFG_MODEL_OUTPUT_FILES::COLUMN_FILE_NAME, QHeaderView::Stretch);
    // The relayed signal drops the index. It is connected before the view's own slot, and Qt calls
    // receivers in order of connection, so the page hears of the change before the row is opened
    // or closed.
    vfcq_safe_connect(model, SIGNAL(check_state_changed(const QModelIndex&)), this, SIGNAL(check_state_changed()),
                      Qt::AutoConnection, SOURCE, __LINE__);
    vfcq_safe_connect(model, SIGNAL(check_state_changed(const QModelIndex&)), this,
                      SLOT(update_children_visibility(const QModelIndex&)), Qt::AutoConnection, SOURCE, __LINE__);
    vfcq_safe_connect(selectionModel(), SIGNAL(selectionChanged(const QItemSelection&, const QItemSelection&)), this,
                      SIGNAL(selection_changed()), Qt::AutoConnection, SOURCE, __LINE__);
}

PFG_TREE_OUTPUT_FILES::~PFG_TREE_OUTPUT_FILES() = default;

PFG_MODEL_OUTPUT_FILES* PFG_TREE_OUTPUT_FILES::get_model() const
{
    auto* model = qobject_cast<PFG_MODEL_OUTPUT_FILES*>(this->model());
    PFG_GUI_ASSERT(SOURCE, model != nullptr);
    return model;
}

void PFG_TREE_OUTPUT_FILES::set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg)
{
    PFG_GUI_ASSERT(SOURCE, pfg != nullptr);
    m_pfg = pfg;
    get_model()->set_pfg(std::move(pfg));
}

void PFG_TREE_OUTPUT_FILES::clear()
{
    get_model()->clear();
}

void PFG_TREE_OUTPUT_FILES::refresh()
{
    PFG_MODEL_OUTPUT_FILES* model = get_model();
    model->refresh();
    // Starting at the top rows is enough, as update_children_visibility goes on down by itself.
    for (int row = 0; row < model->rowCount(); ++row)
        update_children_visibility(model->index(row, PFG_MODEL_OUTPUT_FILES::COLUMN_FILE_DESCRIPTION));
}

void PFG_TREE_OUTPUT_FILES::update_file_name(const QString& name)
{
    // Guarded because Qt does not support exceptions that leave a slot.
    zui_run_guarded([&] {
        get_model()->update_file_name(name);
    });
}

// Walks down one level for each type matched and returns the last row matched. With {A, B, C} and
// no B beneath A, C is looked for beneath A; if that is missing too, the result is A's row. The
// index is invalid when nothing matched or the path is empty.
QModelIndex PFG_TREE_OUTPUT_FILES::find(const std::vector<PFG_FILE_TYPE>& path) const
{
    PFG_MODEL_OUTPUT_FILES* model = get_model();
    QModelIndex current;
    for (PFG_FILE_TYPE type : path)
        for (int row = 0; row < model->rowCount(current); ++row)
        {
            const QModelIndex index = model->index(row, PFG_MODEL_OUTPUT_FILES::COLUMN_FILE_DESCRIPTION, current);
            PFG_GUI_ASSERT(SOURCE, index.isValid());
            if (model->get_file_type(index) == type)
            {
                current = index;
                // Leaves the row loop only; the next type is then looked for beneath the row just
                // found.
                break;
            }
        }
    return current;
}

Qt::CheckState PFG_TREE_OUTPUT_FILES::get_check_state(const std::vector<PFG_FILE_TYPE>& path) const
{
    const QModelIndex node = find(path);
    return node.isValid() ? get_model()->get_check_state(node) : Qt::Unchecked;
}

// The arguments run from the row upwards but the path from the top down, hence the reversed list.
// PFG_INVALID_FILE_TYPE marks a level not in use: (X, Y, PFG_INVALID_FILE_TYPE) becomes {Y, X}.
Qt::CheckState PFG_TREE_OUTPUT_FILES::get_check_state(PFG_FILE_TYPE file_type, PFG_FILE_TYPE parent,
                                                      PFG_FILE_TYPE grandparent) const
{
    std::vector<PFG_FILE_TYPE> path;
    for (PFG_FILE_TYPE type : {grandparent, parent, file_type})
        if (type != PFG_INVALID_FILE_TYPE)
            path.push_back(type);
    return get_check_state(path);
}

std::vector<PFG_FILE_TYPE> PFG_TREE_OUTPUT_FILES::get_current_file_type() const
{
    std::vector<PFG_FILE_TYPE> branch;
    // Both are tested because Qt can keep a current index after the selection has been cleared.
    if (!selectionModel()->hasSelection() || !currentIndex().isValid())
        return branch;
    PFG_MODEL_OUTPUT_FILES* model = get_model();
    for (QModelIndex index = currentIndex(); index.isValid(); index = index.parent())
    {
        const PFG_FILE_TYPE type = model->get_file_type(index);
        PFG_GUI_ASSERT(SOURCE, type != PFG_INVALID_FILE_TYPE);
        // The walk goes upwards, so each type is put in front: a row C beneath B beneath A gives
        // {A, B, C}.
        branch.insert(branch.begin(), type);
    }
    return branch;
}

void PFG_TREE_OUTPUT_FILES::update_children_visibility(const QModelIndex& index)
{
    zui_run_guarded([&] {
        const QVariant data = get_model()->data(index, Qt::CheckStateRole);
        PFG_GUI_ASSERT(SOURCE, data.isValid());
        PFG_GUI_ASSERT(SOURCE, data.canConvert<int>());
        const int check_state = data.toInt();
        // A partly checked row is not expected here; the tree knows just open and closed.
        PFG_GUI_ASSERT(SOURCE, check_state == Qt::Checked || check_state == Qt::Unchecked);
        if (check_state == Qt::Unchecked)
        {
            // Rows beneath an unchecked row are not visited. Checking it again runs the recursion
            // below, which opens them by their own check states.
            collapse(index);
            return;
        }
        expand(index);
        for (int row = 0; row < get_model()->rowCount(index); ++row)
            update_children_visibility(get_model()->index(row, PFG_MODEL_OUTPUT_FILES::COLUMN_FILE_DESCRIPTION, index));
    });
}
