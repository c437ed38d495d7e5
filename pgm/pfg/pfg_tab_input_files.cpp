/*
 * Shows the project's input files in a tree beside a column of buttons and turns clicks into calls
 * on that tree. The slots find the selected row through current_element and tell its kind by
 * dynamic_cast. A change made by the tree comes back as input_files_changed, which sets the
 * buttons anew and is then passed on. The project's output types decide which input types are
 * allowed: update_input_file_types puts them in m_input_file_types, which the buttons and the
 * dialogs' filters read, so it has to run again after the output types change.
 */
#include "pfg_tab_input_files.h"

#include "pfg_db_util.h"
#include "pfg_dlg_sof_properties.h"
#include "pfg_file_assistant.h"
#include "pfg_gui_internal_error.h"
#include "pfg_gui_util.h"
#include "pfg_msgs.h"
#include "pfg_tree_input_files.h"
#include "pfg_util.h"

#include "appframe.h"
#include "widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
const char* const SOURCE = "pfg_tab_input_files";

// The extension kind of the SRAM object file.
constexpr FIO_EXTENSION_TYPE SOF_EXTENSION = 84;

// The bitstream types the buttons count (type 82 is a bitstream only to
// the model).
bool is_bitstream_button_type(FIO_FILE_TYPE type)
{
    return type == FIO_FILE_TYPE_SOF || type == FIO_FILE_TYPE_POF || type == FIO_FILE_TYPE_PMSF;
}

// Wider than the button test by RBF. The two add dialogs divide their filters with this one, so an
// RBF type is offered under "Add Bitstream" and not under "Add Raw Data".
bool is_bitstream_file_type(FIO_FILE_TYPE type)
{
    return is_bitstream_button_type(type) || type == FIO_FILE_TYPE_RBF;
}

// Judged by the extension alone; nothing here opens the file.
FIO_FILE_TYPE file_type_of(const std::string& path)
{
    return fio_get_file_type(FIO_PATH(path).extension());
}

// Takes the base element type so that both a selected bitstream and the parent of a path can be
// passed. The pointer is dereferenced unchecked, so it must not be null.
std::string bitstream_id(PGM_COMMON_XML_ELEMENT* bitstream)
{
    return bitstream->read_attribute_string("id");
}

// The request for the project's values of the dialog's rows, behind the
// file's identity pairs.
PFG_PARAM_LIST request_of(PFG_PARAM_LIST identity, const std::vector<unsigned>& ids)
{
    // The identity list is the function's own copy and is extended in place. Two identity pairs
    // and three ids give five entries, the last three with empty values.
    for (unsigned id : ids)
        identity.emplace_back(static_cast<PGM_COMMON_XML_PFG_CMD_PARAM_ENUM>(id), std::string());
    return identity;
}

QPushButton* make_button(const QString& text, bool enabled, QVBoxLayout* column)
{
    // Made without a parent: the page adopts the buttons when their column is added to its grid.
    auto* button = new QPushButton(text);
    button->setEnabled(enabled);
    column->addWidget(button);
    return button;
}
} // namespace

PFG_TAB_INPUT_FILES::PFG_TAB_INPUT_FILES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                         std::shared_ptr<PFG_FRAME_WND_CACHE> cache, QWidget* parent,
                                         Qt::WindowFlags flags)
    : QWidget(parent, flags), m_pfg(std::move(pfg)), m_cache(std::move(cache))
{
    // A project is required: without one the constructor stops here, and the tree and button
    // pointers keep their null initial values.
    if (!m_pfg)
    {
        PFG_GUI_INTERNAL_ERROR(SOURCE, "m_pfg != nullptr");
        return;
    }
    if (!m_cache)
        PFG_GUI_INTERNAL_ERROR(SOURCE, "m_cache != nullptr");
    // The page is the tree's Qt parent and deletes it, so m_tree is a plain pointer.
    m_tree = new PFG_TREE_INPUT_FILES(m_pfg, m_cache, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Specify one or more input files to convert.")), 0, 0, 1, 2);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line, 1, 0, 1, 2);
    layout->addWidget(m_tree, 2, 0);
    auto* buttons = new QVBoxLayout;
    m_add_bitstream_button = make_button(tr("Add Bitstream..."), true, buttons);
    m_add_raw_data_button = make_button(tr("Add Raw Data..."), true, buttons);
    m_add_file_button = make_button(tr("Add File..."), false, buttons);
    m_remove_button = make_button(tr("Remove"), false, buttons);
    m_properties_button = make_button(tr("Properties..."), false, buttons);
    layout->addLayout(buttons, 2, 1, Qt::AlignTop);

    // SIGNAL and SLOT turn the signatures into text that Qt matches at run time, so a renamed slot
    // still compiles but no longer connects. The order of rows counts too: Qt calls slots in the
    // order they were connected, so on input_files_changed the buttons are set before the page's
    // own signal tells its listeners.
    const struct
    {
        const QObject* sender;
        const char* signal;
        const QObject* receiver;
        const char* member;
    } wiring[] = {
        {m_add_bitstream_button, SIGNAL(clicked()), this, SLOT(add_bitstream())},
        {m_add_raw_data_button, SIGNAL(clicked()), this, SLOT(add_raw_data())},
        {m_add_file_button, SIGNAL(clicked()), this, SLOT(add_file())},
        {m_remove_button, SIGNAL(clicked()), this, SLOT(remove())},
        {m_properties_button, SIGNAL(clicked()), this, SLOT(properties())},
        {m_tree, SIGNAL(current_changed(const QModelIndex&, const QModelIndex&)), this, SLOT(update_buttons())},
        {m_tree, SIGNAL(input_files_changed()), this, SLOT(update_buttons())},
        {m_tree, SIGNAL(input_files_changed()), this, SIGNAL(input_files_changed())},
        {m_tree, SIGNAL(device_changed(const QString&)), this, SIGNAL(device_changed(const QString&))},
    };
    for (const auto& connection : wiring)
        vfcq_safe_connect(connection.sender, connection.signal, connection.receiver, connection.member,
                          Qt::AutoConnection, SOURCE, __LINE__);
    // m_input_file_types is still empty here, so this turns off both add buttons although they
    // were made enabled. They can come on once update_input_file_types has filled the list.
    update_buttons();
}

PFG_TAB_INPUT_FILES::~PFG_TAB_INPUT_FILES() = default;

void PFG_TAB_INPUT_FILES::set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg)
{
    if (!pfg)
    {
        PFG_GUI_INTERNAL_ERROR(SOURCE, "pfg != nullptr");
        return;
    }
    // Copied first and moved into the tree afterwards; the other order would leave m_pfg null.
    // Page and tree have to hold the same project, as the page reads from it what the tree
    // changes. The allowed input types are not derived anew here; refresh does that.
    m_pfg = pfg;
    m_tree->set_pfg(std::move(pfg));
    update_buttons();
}

void PFG_TAB_INPUT_FILES::refresh()
{
    // The tree comes first because the update after it ends in update_buttons, which reads the
    // tree's current row.
    m_tree->refresh();
    // A project opened from a file brings its own output types.
    update_input_file_types();
}

void PFG_TAB_INPUT_FILES::reset()
{
    // Each list of ids is fetched once, before its first removal. The removals go through the tree
    // rather than straight to the assistant, so the view takes part in them.
    for (const std::string& id : PFG_FILE_ASSISTANT::get_bitstream_ids(m_pfg.get()))
        m_tree->remove_bitstream(id);
    for (const std::string& id : PFG_FILE_ASSISTANT::get_raw_file_ids(m_pfg.get()))
        m_tree->remove_raw_data(id);
}

void PFG_TAB_INPUT_FILES::update_input_file_types()
{
    zui_run_guarded([&] {
        if (!m_pfg)
        {
            PFG_GUI_INTERNAL_ERROR(SOURCE, "m_pfg != nullptr");
            return;
        }
        // The list is replaced as a whole, so types that the present output types no longer allow
        // drop out.
        m_input_file_types =
            PFG_DB_UTIL::get_common_input_file_types(PFG_FILE_ASSISTANT::get_output_file_types(m_pfg.get()));
        // Has to follow the assignment, as the add buttons are judged by the new list.
        update_buttons();
    });
}

// Relies on the tree's model storing a PGM_COMMON_XML_ELEMENT pointer in each index: the cast from
// void* is unchecked, so the stored type must be exactly this one. Without a current row the
// result is null, which the callers' dynamic_casts pass on as "no such kind". The pointer lasts
// only as long as the element, so don't keep it beyond a removal.
PGM_COMMON_XML_ELEMENT* PFG_TAB_INPUT_FILES::current_element() const
{
    const QModelIndex index = m_tree->currentIndex();
    return index.isValid() ? static_cast<PGM_COMMON_XML_ELEMENT*>(index.internalPointer()) : nullptr;
}

bool PFG_TAB_INPUT_FILES::can_show_path_properties(const PGM_COMMON_XML_PFG_PATH* path) const
{
    const FIO_PATH file = PFG_GUI_UTIL::make_path_absolute(FIO_PATH(path->value));
    // The cheap test on the extension comes first, so the precheck runs only for files of the SOF
    // kind. This matters because update_buttons comes here whenever a path row is current.
    if (fio_get_extension_type(file.extension()) != SOF_EXTENSION)
        return false;
    const PGM_DEVICE* device = nullptr;
    std::string device_text, error;
    // Only the verdict counts here; the device and the texts are dropped. path_properties runs the
    // precheck again to get them.
    return PFG_UTIL::precheck_input_file(file, &device, device_text, error, false);
}

void PFG_TAB_INPUT_FILES::update_buttons()
{
    zui_run_guarded([&] {
        const auto& types = m_input_file_types;
        // The two tests are independent: a list of SOF and POF turns on only the bitstream button,
        // SOF with a type outside the button set turns on both, and an empty list neither.
        const bool bitstream_type = std::any_of(types.begin(), types.end(), is_bitstream_button_type);
        const bool raw_type = std::any_of(types.begin(), types.end(), [](FIO_FILE_TYPE t) {
            return !is_bitstream_button_type(t);
        });
        const size_t bitstreams = PFG_FILE_ASSISTANT::get_bitstream_ids(m_pfg.get()).size();
        // The limit is the highest count allowed, not the last one that may still grow: with a
        // limit of 2 the button is on at 0 or 1 bitstreams and off at 2. Both sides are compared
        // as int, so a negative limit lies below every count and keeps the button off.
        m_add_bitstream_button->setEnabled(bitstream_type && int(bitstreams) < int(m_cache->bitstream_limit));
        m_add_raw_data_button->setEnabled(raw_type);

        PGM_COMMON_XML_ELEMENT* element = current_element();
        // With no row selected element is null and so are both casts, which turns off the three
        // buttons that act on a row.
        auto* bitstream = dynamic_cast<PGM_COMMON_XML_PFG_BITSTREAM*>(element);
        auto* path = dynamic_cast<PGM_COMMON_XML_PFG_PATH*>(element);
        // The test of bitstream has to stand before the &&, because bitstream_id dereferences its
        // argument.
        const bool room = bitstream && int(PFG_FILE_ASSISTANT::get_path_elements(m_pfg.get(), bitstream_id(bitstream))
                                               .size()) < int(m_cache->path_limit);
        m_add_file_button->setEnabled(room);
        m_remove_button->setEnabled(element != nullptr);
        // A raw file row has properties whatever the state of its file, while a path row has them
        // only if its file passes the precheck at this moment.
        m_properties_button->setEnabled(dynamic_cast<PGM_COMMON_XML_PFG_RAW_FILE*>(element) != nullptr ||
                                        (path && can_show_path_properties(path)));
    });
}

QString PFG_TAB_INPUT_FILES::choose_file(const QString& title, const QStringList& filters)
{
    VFCQ_NATIVE_FILE_DLG dialog(this);
    dialog.setNameFilters(filters);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(title);
    // The second test covers an accepted dialog without a selection, so first() is not called on
    // an empty list. Callers see one result, the empty string, for both cases.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void PFG_TAB_INPUT_FILES::add_bitstream()
{
    zui_run_guarded([&] {
        QStringList filters;
        // The filters follow the order of m_input_file_types.
        for (FIO_FILE_TYPE type : m_input_file_types)
            if (is_bitstream_file_type(type))
                filters << QString::fromStdString(fio_get_file_type_filter(type, false));
        const QString file = choose_file(tr("Add Bitstream"), filters);
        // An empty name means the dialog was cancelled, and the project stays as it is. The name
        // goes through the local 8-bit encoding, the form in which this page hands paths on.
        if (!file.isEmpty())
            m_tree->add_bitstream(PFG_GUI_UTIL::make_path_absolute(FIO_PATH(file.toLocal8Bit().toStdString())));
    });
}

void PFG_TAB_INPUT_FILES::add_raw_data()
{
    zui_run_guarded([&] {
        QStringList filters;
        for (FIO_FILE_TYPE type : m_input_file_types)
            if (!is_bitstream_file_type(type))
                filters << QString::fromStdString(fio_get_file_type_filter(type, false));
        const QString file = choose_file(tr("Add Raw Data"), filters);
        // The tree keeps absolute paths: a path relative to the project
        // would be taken against the working folder.
        if (!file.isEmpty())
            m_tree->add_raw_data(PFG_GUI_UTIL::make_path_absolute(FIO_PATH(file.toLocal8Bit().toStdString())));
    });
}

// The current bitstream row is the target: its id goes to the tree with the chosen file. The
// filter is the SOF extension kind, whatever m_input_file_types holds.
void PFG_TAB_INPUT_FILES::add_file()
{
    zui_run_guarded([&] {
        auto* bitstream = dynamic_cast<PGM_COMMON_XML_PFG_BITSTREAM*>(current_element());
        QStringList filters;
        if (bitstream)
            filters << QString::fromStdString(fio_get_extension_type_filter(SOF_EXTENSION, false));
        const QString file = choose_file(tr("Add File"), filters);
        if (!file.isEmpty() && bitstream)
            m_tree->add_sof_file(FIO_PATH(file.toLocal8Bit().toStdString()), bitstream_id(bitstream));
    });
}

void PFG_TAB_INPUT_FILES::remove()
{
    zui_run_guarded([&] {
        PGM_COMMON_XML_ELEMENT* element = current_element();
        if (!element)
            return;
        // Only a row with children asks first; a row without any is removed at once.
        if (!element->get_childs().empty())
        {
            QMessageBox box(QMessageBox::Warning, windowTitle(), tr("Removing this item will remove all of its child items."),
                            QMessageBox::Yes | QMessageBox::No, this);
            box.setInformativeText(tr("Do you want to continue?"));
            // Pressing Enter straight away therefore keeps the row, as does every answer other
            // than Yes.
            box.setDefaultButton(QMessageBox::No);
            if (box.exec() != QMessageBox::Yes)
                return;
        }
        // A path is removed by its value together with the id of its parent bitstream, since the
        // value alone does not tell which bitstream it belongs to. Bitstreams and raw files are
        // found by their own id.
        if (auto* bitstream = dynamic_cast<PGM_COMMON_XML_PFG_BITSTREAM*>(element))
            m_tree->remove_bitstream(bitstream_id(bitstream));
        else if (auto* path = dynamic_cast<PGM_COMMON_XML_PFG_PATH*>(element))
            m_tree->remove_sof_file(path->value, bitstream_id(path->get_parent(nullptr)));
        else if (auto* raw_file = dynamic_cast<PGM_COMMON_XML_PFG_RAW_FILE*>(element))
            m_tree->remove_raw_data(raw_file->read_attribute_string("id"));
    });
}

// Handles the same two kinds of row for which update_buttons enables the button. A new kind has to
// be added in both places, or its click ends in the internal error below.
void PFG_TAB_INPUT_FILES::properties()
{
    zui_run_guarded([&] {
        PGM_COMMON_XML_ELEMENT* element = current_element();
        if (auto* raw_file = dynamic_cast<PGM_COMMON_XML_PFG_RAW_FILE*>(element))
            raw_file_properties(raw_file);
        else if (auto* path = dynamic_cast<PGM_COMMON_XML_PFG_PATH*>(element))
            path_properties(path);
        else
            PFG_GUI_INTERNAL_ERROR(SOURCE, "Missing properties handler for the selected file.");
    });
}

void PFG_TAB_INPUT_FILES::raw_file_properties(PGM_COMMON_XML_PFG_RAW_FILE* raw_file)
{
    const std::string id = raw_file->read_attribute_string("id");
    const FIO_PATH path(raw_file->value);
    // Raw data is shown without a device, hence the null; path_properties passes the one its
    // precheck found.
    PFG_DLG_SOF_PROPERTIES dialog(nullptr, file_type_of(raw_file->value),
                                  PFG_FILE_ASSISTANT::get_output_file_types(m_pfg.get()));
    // The dialog has to exist before the values are fetched, because it names the property ids to
    // ask for. The id and the full path tell the assistant which raw file is meant.
    dialog.set_property_values(PFG_FILE_ASSISTANT::get(
        m_pfg.get(), PFG_CMD_OPT_RAW_FILE,
        request_of({{PFG_CMD_PARAM_RAW_FILE_ID, id}, {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, path.fullpath()}},
                   dialog.get_property_ids())));
    // The edited values reach the project only from here, so cancelling leaves it unchanged.
    if (dialog.exec() == QDialog::Accepted)
        m_tree->update_raw_data_properties(id, path, dialog.get_property_values());
}

void PFG_TAB_INPUT_FILES::path_properties(PGM_COMMON_XML_PFG_PATH* path)
{
    const std::string id = bitstream_id(path->get_parent(nullptr));
    const FIO_PATH file(path->value);
    const PGM_DEVICE* device = nullptr;
    std::string device_text, error;
    // The file may have gone since the buttons were set: say why, open
    // nothing.
    if (!PFG_UTIL::precheck_input_file(PFG_GUI_UTIL::make_path_absolute(file), &device, device_text, error, false))
    {
        // The message object belongs to this function once made: it is shown and then deleted
        // here.
        MSG_O* message = MSG_PFG::O::FILE_PRECHECK_FAILED(error);
        message->show();
        delete message;
        // Runs the precheck again through can_show_path_properties, so "Properties..." goes off
        // while the file keeps failing.
        update_buttons();
        return;
    }
    PFG_DLG_SOF_PROPERTIES dialog(device, file_type_of(path->value),
                                  PFG_FILE_ASSISTANT::get_output_file_types(m_pfg.get()));
    dialog.set_property_values(PFG_FILE_ASSISTANT::get(
        m_pfg.get(), PFG_CMD_OPT_BITSTREAM,
        request_of({{PFG_CMD_PARAM_BITSTREAM_ID, id}, {PFG_CMD_PARAM_BITSTREAM_PATH, file.fullpath()}},
                   dialog.get_property_ids())));
    // Has to come after the project's values are set and before the dialog opens, so that the
    // check sees those values and not the dialog's initial ones.
    dialog.check_dependent_properties();
    if (dialog.exec() == QDialog::Accepted)
        m_tree->update_bitstream_properties(id, file, dialog.get_property_values());
}
