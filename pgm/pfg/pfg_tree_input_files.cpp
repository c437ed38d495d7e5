/*
 * Shows the project's input files and hands edits to the model it owns. Adding a bitstream takes
 * two steps: add_bitstream starts a worker that reads the file's facts, and the watcher's finished
 * signal brings add_bitstream_finished, which gives those facts to the model. Between the two,
 * m_adding holds the path and m_wait_state marks the add as running. Requests that fail the view's
 * own check of file kind or id are dropped without a message.
 */
#include "pfg_tree_input_files.h"

#include "pfg_frame_wnd.h"
#include "pfg_gui_internal_error.h"

#include <QHeaderView>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr const char* SOURCE = "pgm/pfg/pfg_tree_input_files";

bool is_sof(const FIO_PATH& path)
{
    return "." + path.extension() == fio_get_extension_string(84);
}

// The cast gives null for a window of another type as well as for none, so the assertion covers
// both cases.
PFG_FRAME_WND* generator_window()
{
    auto* main_window = dynamic_cast<PFG_FRAME_WND*>(zui_get_main_frame_wnd_with_clsid(VFC_CLSID_PFG_DEFAULT_DOC));
    PFG_GUI_ASSERT(SOURCE, main_window);
    return main_window;
}

}  // namespace

PFG_TREE_INPUT_FILES::PFG_TREE_INPUT_FILES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                           std::shared_ptr<PFG_FRAME_WND_CACHE> cache, QWidget* parent)
    : VFCQ_TREE_VIEW(parent), m_pfg(std::move(pfg)), m_cache(std::move(cache))
{
    PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
    PFG_GUI_ASSERT(SOURCE, m_cache != nullptr);
    setModel(new PFG_MODEL_INPUT_FILES(m_pfg, m_cache, this));
    auto* header = new QHeaderView(Qt::Horizontal);
    header->setModel(model());
    header->resizeSection(0, 220);
    header->resizeSection(1, 160);
    header->resizeSection(4, 180);
    setHeader(header);
    vfcq_safe_connect(selectionModel(), SIGNAL(currentChanged(const QModelIndex&, const QModelIndex&)), this,
                      SIGNAL(current_changed(const QModelIndex&, const QModelIndex&)), Qt::AutoConnection, __FILE__,
                      __LINE__);
    vfcq_safe_connect(model(), SIGNAL(input_files_changed()), this, SIGNAL(input_files_changed()), Qt::AutoConnection,
                      __FILE__, __LINE__);
    vfcq_safe_connect(model(), SIGNAL(device_changed(const QString&)), this, SIGNAL(device_changed(const QString&)),
                      Qt::AutoConnection, __FILE__, __LINE__);
    // Once for the tree's life, so each add ends once.
    vfcq_safe_connect(&m_watcher, SIGNAL(finished()), this, SLOT(add_bitstream_finished()), Qt::AutoConnection,
                      __FILE__, __LINE__);
}

PFG_TREE_INPUT_FILES::~PFG_TREE_INPUT_FILES()
{
    // Destroying a QFutureWatcher does not wait for its future, so the wait is made here and no
    // read outlives the tree.
    m_watcher.waitForFinished();
}

PFG_MODEL_INPUT_FILES* PFG_TREE_INPUT_FILES::get_model() const
{
    auto* input_model = qobject_cast<PFG_MODEL_INPUT_FILES*>(model());
    PFG_GUI_ASSERT(SOURCE, input_model != nullptr);
    return input_model;
}

void PFG_TREE_INPUT_FILES::set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg)
{
    PFG_GUI_ASSERT(SOURCE, pfg != nullptr);
    // The view looks up ids in its own m_pfg before it calls the model, so both must point to the
    // same project. The rows stay as they are until refresh().
    m_pfg = pfg;
    get_model()->m_pfg = std::move(pfg);
}

void PFG_TREE_INPUT_FILES::refresh()
{
    PFG_MODEL_INPUT_FILES* input_model = get_model();
    input_model->refresh();
    // Opens the top rows only; rows further down keep their state.
    for (int row = 0; row < input_model->rowCount(); ++row)
        expand(input_model->index(row, 0));
}

void PFG_TREE_INPUT_FILES::add_bitstream(const FIO_PATH& path)
{
    PFG_FRAME_WND* main_window = generator_window();
    // Called for its assertion alone, so that a wrong model is noticed before the window is made
    // to wait.
    get_model();
    // A second request during a running add is ignored; it would otherwise replace m_adding and
    // the watched future.
    if (m_wait_state)
        return;
    m_wait_state = std::make_unique<PFG_WAIT_STATE>(main_window, &m_busy_dlg);
    m_adding = path;
    // The path is captured by value because the caller's reference may be gone before the worker
    // runs. The worker uses nothing of the tree.
    m_watcher.setFuture(QtConcurrent::run([path] {
        // Returned with its default contents if the guarded read ends before the assignment.
        PFG_INPUT_FILE_FACTS facts;
        zui_run_worker_guarded([&] { facts = PFG_MODEL_INPUT_FILES::read_file_facts(path); });
        return facts;
    }));
}

void PFG_TREE_INPUT_FILES::add_bitstream_finished()
{
    // Moving the wait state into a local empties m_wait_state, so the next add is accepted, and
    // ties the end of the wait to leaving this scope, by return or by exception.
    zui_run_guarded([&] {
        // The window is enabled again however the add ends.
        std::unique_ptr<PFG_WAIT_STATE> wait_state = std::move(m_wait_state);
        PFG_MODEL_INPUT_FILES* input_model = get_model();
        // The future has finished by now, so result() does not block the GUI thread.
        const int row = input_model->add_bitstream(m_adding, m_watcher.future().result());
        // The model answers -1 when there is no new row to open.
        if (row != -1)
            expand(input_model->index(row, 0));
        generator_window();
    });
}

void PFG_TREE_INPUT_FILES::add_sof_file(const FIO_PATH& path, const std::string& bitstream_id)
{
    // Both conditions must hold: the right kind of file and a bitstream with this id in the
    // project.
    if (is_sof(path) && PFG_FILE_ASSISTANT::get_bitstream_element(m_pfg.get(), bitstream_id) != nullptr)
        get_model()->add_sof_file(path, bitstream_id);
}

void PFG_TREE_INPUT_FILES::add_raw_data(const FIO_PATH& path)
{
    // The reverse of the test in add_sof_file, so one file cannot enter by both ways.
    if (!is_sof(path))
        get_model()->add_raw_data(path);
}

void PFG_TREE_INPUT_FILES::remove_bitstream(const std::string& bitstream_id)
{
    get_model()->remove_bitstream(bitstream_id);
}

void PFG_TREE_INPUT_FILES::remove_sof_file(const std::string& path, const std::string& bitstream_id)
{
    get_model()->remove_sof_file(path, bitstream_id);
}

void PFG_TREE_INPUT_FILES::remove_raw_data(const std::string& raw_file_id)
{
    get_model()->remove_raw_data(raw_file_id);
}

void PFG_TREE_INPUT_FILES::update_bitstream_properties(const std::string& bitstream_id, const FIO_PATH& path,
                                                       PFG_PARAM_LIST values)
{
    // An id the project does not hold, such as one removed meanwhile, changes nothing.
    if (PFG_FILE_ASSISTANT::get_bitstream_element(m_pfg.get(), bitstream_id) != nullptr)
        get_model()->update_bitstream_properties(bitstream_id, path, values);
}

void PFG_TREE_INPUT_FILES::update_raw_data_properties(const std::string& raw_file_id, const FIO_PATH& path,
                                                      PFG_PARAM_LIST values)
{
    if (PFG_FILE_ASSISTANT::get_raw_file_element(m_pfg.get(), raw_file_id) != nullptr)
        get_model()->update_raw_data_properties(raw_file_id, path, std::move(values));
}
