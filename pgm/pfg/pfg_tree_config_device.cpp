/*
 * Puts a tree view in front of the configuration-device model and keeps no device or partition
 * data of its own. Calls go down to the model, which the view creates and owns, while change
 * signals come up from the model and the selection and are emitted again by the view. The project
 * pointer is held by both, so it is exchanged through set_pfg, which does not rebuild the rows;
 * refresh does that and opens them again.
 */
#include "pfg_tree_config_device.h"

#include "pfg_gui_internal_error.h"

#include <QHeaderView>

namespace
{
const char* const SOURCE = "pfg_tree_config_device";
}

PFG_TREE_CONFIG_DEVICE::PFG_TREE_CONFIG_DEVICE(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                               std::shared_ptr<PFG_FRAME_WND_CACHE> cache, QWidget* parent)
    : VFCQ_TREE_VIEW(parent, nullptr), m_pfg(std::move(pfg)), m_cache(std::move(cache))
{
    // The view is the model's parent, so Qt deletes the model with it. No pointer is stored;
    // get_model() recovers it from the view.
    auto* model = new PFG_MODEL_CONFIG_DEVICE(m_pfg, m_cache, this);
    setModel(model);
    auto* header = new QHeaderView(Qt::Horizontal);
    header->setModel(model);
    setHeader(header);
    // Sections come from the model's columns, so widths can be set only after the header has its
    // model.
    header->resizeSection(0, 160);
    header->resizeSection(3, 240);
    // setModel() gives the view a new selection model, so this connection has to come after it and
    // would have to be made again for another model.
    vfcq_safe_connect(selectionModel(), SIGNAL(currentChanged(const QModelIndex&, const QModelIndex&)), this,
                      SIGNAL(current_changed(const QModelIndex&, const QModelIndex&)), Qt::AutoConnection, SOURCE,
                      __LINE__);
    vfcq_safe_connect(model, SIGNAL(config_device_changed()), this, SIGNAL(config_device_changed()),
                      Qt::AutoConnection, SOURCE, __LINE__);
    vfcq_safe_connect(model, SIGNAL(partition_changed()), this, SIGNAL(partition_changed()), Qt::AutoConnection,
                      SOURCE, __LINE__);
}

PFG_TREE_CONFIG_DEVICE::~PFG_TREE_CONFIG_DEVICE() = default;

PFG_MODEL_CONFIG_DEVICE* PFG_TREE_CONFIG_DEVICE::get_model() const
{
    // The explicit this-> is needed because the local variable already hides the model() function
    // in its own initializer.
    auto* model = qobject_cast<PFG_MODEL_CONFIG_DEVICE*>(this->model());
    PFG_GUI_ASSERT(SOURCE, model != nullptr);
    return model;
}

void PFG_TREE_CONFIG_DEVICE::set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg)
{
    PFG_GUI_ASSERT(SOURCE, pfg != nullptr);
    // Copied first and moved afterwards; the other order would leave m_pfg empty.
    m_pfg = pfg;
    get_model()->set_pfg(std::move(pfg));
}

void PFG_TREE_CONFIG_DEVICE::refresh()
{
    PFG_MODEL_CONFIG_DEVICE* model = get_model();
    model->refresh();
    for (int row = 0; row < model->rowCount(); ++row)
        recursive_expand(model->index(row, 0));
}

// Opens the row and then everything beneath it, depth first. The recursion ends at rows whose
// rowCount is 0.
void PFG_TREE_CONFIG_DEVICE::recursive_expand(const QModelIndex& index)
{
    expand(index);
    PFG_MODEL_CONFIG_DEVICE* model = get_model();
    for (int row = 0; row < model->rowCount(index); ++row)
        recursive_expand(model->index(row, 0, index));
}

void PFG_TREE_CONFIG_DEVICE::clear()
{
    get_model()->clear();
}

int PFG_TREE_CONFIG_DEVICE::add_device(const std::string& type, bool flag)
{
    PFG_MODEL_CONFIG_DEVICE* model = get_model();
    const int row = model->add_device(type, flag);
    // Opens just the new device's row, so devices the user has closed stay closed.
    expand(model->index(row, 0));
    return row;
}

std::string PFG_TREE_CONFIG_DEVICE::get_device(int row) const
{
    return get_model()->get_device(row);
}

void PFG_TREE_CONFIG_DEVICE::update_device(const std::string& device_id, const DSET_QNBY_DEV_OPTIONS_INFO& options)
{
    get_model()->update_device(device_id, options);
}

void PFG_TREE_CONFIG_DEVICE::add_partition(const std::string& partition_id, bool reserved, const std::string& start,
                                           const std::string& end, const std::string& input_id,
                                           const std::string& device_id, bool fixed_start, bool fixed_end,
                                           bool has_page, unsigned page)
{
    // The two zeros are the fixed size and the extra space, which this view's callers cannot set.
    get_model()->add_partition(partition_id, reserved, start, end, input_id, device_id, 0, 0, fixed_start, fixed_end,
                               has_page, page);
}

void PFG_TREE_CONFIG_DEVICE::update_partition(const std::string& partition_id, const std::string& start,
                                              const std::string& end, const std::string& input_id,
                                              const std::string& old_partition_id, const std::string& device_id,
                                              bool fixed_start, bool fixed_end, bool has_page, unsigned page)
{
    get_model()->update_partition(partition_id, start, end, input_id, old_partition_id, device_id, fixed_start,
                                  fixed_end, has_page, page);
}

void PFG_TREE_CONFIG_DEVICE::remove_partition(const std::string& partition_id, const std::string& device_id)
{
    get_model()->remove_partition(partition_id, device_id);
}

void PFG_TREE_CONFIG_DEVICE::remove_device(const std::string& device_id)
{
    get_model()->remove_device(device_id);
}

// Declaring this overload hides QObject::parent() in this class, so the widget's parent has to be
// asked for as QObject::parent().
QModelIndex PFG_TREE_CONFIG_DEVICE::parent(const QModelIndex& index) const
{
    return model()->parent(index);
}
