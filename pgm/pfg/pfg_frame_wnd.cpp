/*
 * Builds the generator window, keeps its selectors, pages and project in step, and runs a
 * generation on Qt's thread pool. A choice in the family box updates the cache and refills the
 * mode box; a choice of mode starts a new project, hands it to the three pages and emits
 * mode_changed, which decides the pages that can be used. Edits on the pages come back as signals
 * that enable or clear the later pages. Generate checks the project on the GUI thread, sets up the
 * wait state, starts the pool task and shows the outcome when the watcher reports the end. The
 * order of the connections and of the steps in reset matters, because filling a combo box already
 * fires these slots.
 */
#include "pfg_frame_wnd.h"

#include "pfg_db.h"
#include "pfg_db_util.h"
#include "pfg_file_assistant.h"
#include "pfg_gui_internal_error.h"
#include "pfg_gui_util.h"
#include "pfg_msgs.h"
#include "pfg_tab_input_files.h"
#include "pfg_tab_config_device.h"
#include "pfg_tab_output_files.h"
#include "pfg_tcl.h"
#include "pfg_util.h"

#include "devicenames.h"
#include "flashdb.h"
#include "pgm_ddb_progdata_names.h"

#include <QComboBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QAbstractEventDispatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <set>

namespace {

constexpr const char* SOURCE = "pgm/pfg/pfg_frame_wnd";
constexpr DEV_FAMILY_ENUM NO_FAMILY = DEV_FAMILY_GENERIC;
constexpr DEV_FAMILY_ENUM DEFAULT_FAMILY = DEV_FAMILY_CORVANE;
constexpr DEV_FAMILY_ENUM HIDDEN_FAMILY = DEV_FAMILY_BRELKV;

// The values are the positions of the pages in the tab widget, so they must stay 0, 1 and 2 in the
// order the pages are inserted.
enum PFG_TAB
{
    TAB_OUTPUT_FILES = 0,
    TAB_INPUT_FILES = 1,
    TAB_CONFIG_DEVICE = 2,
};

}  // namespace

const QString PFG_TOOL_TITLE = QStringLiteral("Vavarivurir Ivuz Edavivizi");
const QString PFG_BUSY_TEXT = QStringLiteral("Please wait while the Vavarivurir Ivuz Edavivizi is processing...");

// Needs a frame whose central widget already exists. The dialog pointer belongs to the frame and
// is reached through its address, so the frame's is_generating turns true here and false again on
// destruction.
PFG_WAIT_STATE::PFG_WAIT_STATE(PFG_FRAME_WND* frame, VFCQ_BUSY_DLG** busy_dlg) : m_frame(frame), m_busy_dlg(busy_dlg)
{
    frame->get_central_widget()->setEnabled(false);
    frame->set_file_actions_enabled(false);
    *m_busy_dlg = new VFCQ_BUSY_DLG(PFG_BUSY_TEXT, PFG_TOOL_TITLE, frame->get_central_widget());
}

PFG_WAIT_STATE::~PFG_WAIT_STATE()
{
    delete *m_busy_dlg;
    *m_busy_dlg = nullptr;
    // The guarded pointer reads null once the frame has been destroyed; there is then nothing left
    // to enable.
    if (!m_frame)
        return;
    m_frame->get_central_widget()->setEnabled(true);
    m_frame->set_file_actions_enabled(true);
}

// ---------------------------------------------------------------- construction

namespace {

// The user's custom flash database folder, when all of it reads; else the
// window goes on with the built-in database and says so once, naming the
// setting's folder and what of it cannot be read.
void take_custom_db_dir_from_settings()
{
    std::string directory;
    // The call answers with what could not be read, empty when there is nothing to report, and
    // puts the folder's name into directory for the message.
    const std::string unreadable = GFPDB_QSPI_MGR::take_custom_dir_from_ini(directory);
    if (!unreadable.empty())
        std::unique_ptr<MSG_W>(MSG_PFG::W::CUSTOM_DB_DIR_NOT_READ(directory, unreadable))->post();
}

}  // namespace

PFG_FRAME_WND::PFG_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags)
    : ZUI_FRAME_WND(info, state, parent, flags), m_generate_watcher(new QFutureWatcher<bool>(this))
{
    take_custom_db_dir_from_settings();
    // The project and the cache must exist before create_main_frame, which passes both to the
    // pages, and before reset, whose combo box signals write to the cache.
    m_pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
    m_cache = std::make_shared<PFG_FRAME_WND_CACHE>();
    reset_cache();
    setWindowTitle(PFG_TOOL_TITLE);
    create_menus();
    create_main_frame();
    // One connection for the frame's life: each run ends in one call.
    vfcq_safe_connect(m_generate_watcher, SIGNAL(finished()), this, SLOT(generate_finished()), Qt::AutoConnection,
                      __FILE__, __LINE__);
    // A project named at start-up (pfgw p.pfg) is opened by the frame
    // manager through open_file once the frame stands.
    reset();
    // The baseline is taken after reset, because reset and the mode selection it causes replace
    // the project object. Taken earlier, it would describe a tree the window no longer holds.
    mark_unmodified();
    // The pages and dialogs edit the tree directly; whenever the events of
    // an edit are done, the mark follows the tree.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { zui_run_guarded([this] { update_modified_mark(); }); });
}

// Writes the whole tree out as text, or gives an empty string without a project. Comparing texts
// means an edit that is taken back, such as a name changed from a to b and back to a, no longer
// counts as a modification.
std::string PFG_FRAME_WND::project_text() const
{
    std::string text;
    if (m_pfg)
        PGM_COMMON_XML::write_xml_element(m_pfg.get(), text, "", false, false, false);
    return text;
}

// Has to follow each step that makes the current tree the reference state; otherwise the next pass
// of the event loop marks the window modified.
void PFG_FRAME_WND::mark_unmodified()
{
    m_unmodified_text = project_text();
    setWindowModified(false);
}

void PFG_FRAME_WND::update_modified_mark()
{
    // A running generation reads the tree on the pool; nothing edits it meanwhile.
    if (!m_wait_state)
        setWindowModified(project_text() != m_unmodified_text);
}

bool PFG_FRAME_WND::stop_workers()
{
    // Returns at once when no generation was ever started, since a watcher without a future counts
    // as finished.
    m_generate_watcher->waitForFinished();
    return true;
}

PFG_FRAME_WND::~PFG_FRAME_WND()
{
    // The wait comes first because the task may still be writing files. The wait state is then
    // released by hand while the frame and its central widget are still whole, as its destructor
    // calls back into both.
    m_generate_watcher->waitForFinished();
    m_wait_state.reset();
}

// C linkage and default visibility export the plain function name, so it can be looked up at run
// time. The state comes before the info here, the reverse of the constructor's order. The caller
// receives a window without a parent.
extern "C" __attribute__((visibility("default"))) ZUI_FRAME_WND* pfgen_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state,
                                                                                          ZUI_FRAME_INFO* info)
{
    // The Tcl package is required before the window is made, so a failed load is reported before
    // any frame exists.
    if (vtcl_package_require(vtcl_get_interpreter(), "pfg", nullptr, true, true) != TCL_OK)
        PFG_GUI_INTERNAL_ERROR(SOURCE, "::vtcl_package_require(::vtcl_get_interpreter(), \"pfg\", NULL, true, true) == "
                                       "TCL_OK");
    return new PFG_FRAME_WND(info, state, nullptr, Qt::WindowFlags());
}

void PFG_FRAME_WND::create_main_frame()
{
    m_central_widget = new QWidget(this);
    m_family_combo = new QComboBox(m_central_widget);
    m_mode_combo = new QComboBox(m_central_widget);
    auto* selector_frame = new QFrame(m_central_widget);
    selector_frame->setFrameStyle(int(QFrame::Box) | int(QFrame::Sunken));
    selector_frame->setLineWidth(1);
    selector_frame->setMidLineWidth(0);
    m_selector_layout = new QFormLayout(selector_frame);
    m_selector_layout->addRow(tr("Device family:"), m_family_combo);
    m_selector_layout->addRow(tr("Configuration mode:"), m_mode_combo);

    // The pages start with the project of this moment and get later ones from refresh through
    // set_pfg. The cache object is never exchanged, only its contents, so it is passed just once.
    m_output_files = new PFG_TAB_OUTPUT_FILES(m_pfg, m_cache);
    m_input_files = new PFG_TAB_INPUT_FILES(m_pfg, m_cache);
    m_config_device = new PFG_TAB_CONFIG_DEVICE(m_pfg, m_cache);
    m_tab_widget = new QTabWidget(m_central_widget);
    // The pages were made without a parent; inserting them gives the tab widget ownership of them.
    m_tab_widget->insertTab(TAB_OUTPUT_FILES, m_output_files, tr("&Output Files"));
    m_tab_widget->insertTab(TAB_INPUT_FILES, m_input_files, tr("&Input Files"));
    m_tab_widget->insertTab(TAB_CONFIG_DEVICE, m_config_device, tr("&Configuration Device"));

    m_reset_button = new QPushButton(tr("&Reset"), m_central_widget);
    m_generate_button = new QPushButton(tr("&Generate"), m_central_widget);
    m_generate_button->setEnabled(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_reset_button);
    buttons->addWidget(m_generate_button);

    auto* tab_row = new QHBoxLayout;
    tab_row->addWidget(m_tab_widget);
    auto* layout = new QVBoxLayout(m_central_widget);
    layout->addWidget(selector_frame);
    layout->addLayout(tab_row);
    layout->addLayout(buttons);
    setCentralWidget(m_central_widget);
    // The table in connect_pages copies the widget pointers, so it can only be built once the
    // widgets exist. The combo boxes are still empty here, so no selection signal is missed.
    connect_pages();
}

// Signals and slots are matched by their text at run time, so a renamed slot still compiles. The
// written signature also picks the overload: set_family(int) is the slot, not the one taking a
// family.
void PFG_FRAME_WND::connect_pages()
{
    struct CONNECTION
    {
        QObject* sender;
        const char* signal;
        QObject* receiver;
        const char* slot;
    };
    // Slots on one signal run in the order they were connected, so the rows must keep theirs. For
    // a new mode, set_mode first replaces the project, then emit_mode_changed_signal makes the
    // pages react to it. In the same way update_cache runs before update_config_device_tab when
    // the input files change.
    const CONNECTION connections[] = {
        {m_family_combo, SIGNAL(currentIndexChanged(int)), this, SLOT(set_family(int))},
        {m_mode_combo, SIGNAL(currentIndexChanged(int)), this, SLOT(set_mode(int))},
        {m_mode_combo, SIGNAL(currentIndexChanged(int)), this, SLOT(emit_mode_changed_signal(int))},
        {this, SIGNAL(mode_changed(PGMIO_CONFIG_SCHEME, bool)), m_output_files,
         SLOT(refresh_output_file_tree(PGMIO_CONFIG_SCHEME, bool))},
        {m_output_files, SIGNAL(output_file_check_state_changed()), this, SLOT(update_input_files_tab())},
        {m_output_files, SIGNAL(output_file_check_state_changed()), m_config_device, SLOT(update_flash_loader())},
        {m_output_files, SIGNAL(output_file_check_state_changed()), m_input_files, SLOT(update_input_file_types())},
        {m_output_files, SIGNAL(output_file_check_state_changed()), this, SLOT(update_config_device_tab())},
        {this, SIGNAL(mode_changed(PGMIO_CONFIG_SCHEME, bool)), this, SLOT(update_input_files_tab())},
        {this, SIGNAL(mode_changed(PGMIO_CONFIG_SCHEME, bool)), this,
         SLOT(reset_config_device_tab(PGMIO_CONFIG_SCHEME, bool))},
        {m_input_files, SIGNAL(input_files_changed()), this, SLOT(update_cache())},
        {m_input_files, SIGNAL(input_files_changed()), this, SLOT(update_config_device_tab())},
        {m_input_files, SIGNAL(device_changed(const QString&)), m_config_device, SLOT(update_device(const QString&))},
        {m_reset_button, SIGNAL(clicked()), this, SLOT(user_reset())},
        {m_generate_button, SIGNAL(clicked()), this, SLOT(generate())},
    };
    for (const CONNECTION& c : connections)
        vfcq_safe_connect(c.sender, c.signal, c.receiver, c.slot, Qt::AutoConnection, __FILE__, __LINE__);
}

// ---------------------------------------------------------------- project and cache

void PFG_FRAME_WND::reset()
{
    // Filling the combo boxes below can run set_mode, which replaces this project with one that
    // names the selected mode. The refresh after them therefore passes on whichever project is
    // current by then. The cache is left to the caller.
    m_pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
    populate_family_combo();
    repopulate_mode_combo();
    refresh();
    m_tab_widget->setTabEnabled(TAB_INPUT_FILES, false);
    m_tab_widget->setTabEnabled(TAB_CONFIG_DEVICE, false);
    m_tab_widget->setCurrentIndex(TAB_OUTPUT_FILES);
}

void PFG_FRAME_WND::reset_cache()
{
    // Assigning into the existing object, instead of making a new one, lets everyone who shares
    // the pointer see the default values.
    PFG_GUI_ASSERT(SOURCE, m_cache != nullptr);
    *m_cache = PFG_FRAME_WND_CACHE();
}

void PFG_FRAME_WND::refresh()
{
    // All three pages get the project before the first one refreshes, so a signal raised during a
    // refresh cannot reach a page that still edits the previous tree.
    m_output_files->set_pfg(m_pfg);
    m_input_files->set_pfg(m_pfg);
    m_config_device->set_pfg(m_pfg);
    m_output_files->refresh();
    m_input_files->refresh();
    m_config_device->refresh();
}

void PFG_FRAME_WND::populate_family_combo()
{
    // Many devices share a family; the set keeps each name once and gives the box a sorted order.
    std::set<std::string> names;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        if (device == nullptr || device->is_dev_not_listed() || device->is_dev_no_pof() || device->get_name().empty())
            continue;
        const DEV_FAMILY_ENUM family = device->get_user_family_type();
        if (PFG_DB_UTIL::is_configuration_family(family) || !PFG_DB_UTIL::is_supported_family(family) ||
            family == HIDDEN_FAMILY)
            continue;
        names.insert(dstr_get_user_string(family));
    }
    // Clearing the box reports index -1, which reset_cache_family_device ignores as it finds no
    // data. The first item added then becomes the current one and fires the slot.
    m_family_combo->clear();
    for (const std::string& name : names)
        m_family_combo->addItem(QString::fromStdString(name), unsigned(dstr_get_dev_family_enum_by_string(name.c_str())));
    // The constant has the enum type, so this calls the overload that moves the selector, and
    // thereby picks the default family.
    set_family(NO_FAMILY);
}

// Only moves the selector; the cache follows through the box's signal and set_family(int). A
// family that is not in the box leaves the selection as it is, and one already selected raises no
// signal.
void PFG_FRAME_WND::set_family(DEV_FAMILY_ENUM family)
{
    if (family == NO_FAMILY)
        family = DEFAULT_FAMILY;
    const int index = m_family_combo->findData(unsigned(family));
    if (index >= 0)
        m_family_combo->setCurrentIndex(index);
}

void PFG_FRAME_WND::set_family(int)
{
    // The index is not needed, since the box's current data already belongs to the new selection.
    zui_run_guarded([&] { reset_cache_family_device(true); });
}

void PFG_FRAME_WND::reset_cache_family_device(bool repopulate)
{
    bool is_number = false;
    const DEV_FAMILY_ENUM family = DEV_FAMILY_ENUM(m_family_combo->currentData().toUInt(&is_number));
    // An empty box has no current data, so the conversion fails and the cache keeps its values.
    if (!is_number)
        return;
    PFG_GUI_ASSERT(SOURCE, m_cache != nullptr);
    // An unchanged family must stop here: going on would refill the mode box, and the selection
    // that follows would replace the user's project with a new one.
    if (family == m_cache->family)
        return;
    m_cache->family = family;
    m_cache->device = DEV_DEVICE_ENUM(0);
    m_cache->device_name.clear();
    m_cache->bitstream_mode = PGMIO_ILLEGAL_SCHEME;
    // Without a family both masks have all bits set, so neither rules out a mode; a real family
    // brings its own masks.
    if (family == NO_FAMILY)
    {
        m_cache->prog_mode_mask = 0xFFFFFFFF;
        m_cache->virtual_prog_mode_mask = 0xFFFFFFFF;
        m_cache->pfg_file_mask = 0;
    }
    else
        PFG_UTIL::get_family_pcf_info(family, DEV_DEVICE_ENUM(0), m_cache->prog_mode_mask,
                                      m_cache->virtual_prog_mode_mask, m_cache->pfg_file_mask);
    // Refilling the box leads to set_mode and so to a new project. Callers that must keep the
    // current project, such as update_cache, pass false.
    if (repopulate)
        repopulate_mode_combo();
}

void PFG_FRAME_WND::repopulate_mode_combo()
{
    m_mode_combo->clear();
    for (PGMIO_CONFIG_SCHEME mode : PFG_DB_UTIL::get_enabled_config_modes())
    {
        // Each mode is one bit of the masks: mode 3 tests 1 << 3, which is 8. The modulo keeps the
        // shift below 32, beyond which it would be undefined.
        const unsigned bit = 1u << (unsigned(mode) % 32);
        // A bit in either mask is enough to offer the mode. The first mode added becomes current
        // and runs set_mode.
        if ((m_cache->prog_mode_mask & bit) != 0 || (m_cache->virtual_prog_mode_mask & bit) != 0)
            m_mode_combo->addItem(QString::fromUtf8(PGMIO_CONFIG_SCHEME_STR[mode]), unsigned(mode));
    }
}

// Every valid selection discards the current project and starts one that holds just the mode. Code
// that brings its own project, like open_file, must therefore set the boxes first and assign m_pfg
// afterwards.
void PFG_FRAME_WND::set_mode(int index)
{
    zui_run_guarded([&] {
        const QVariant data = m_mode_combo->itemData(index);
        // Clearing the box reports index -1, whose data is invalid; the project is then kept.
        if (!data.canConvert<unsigned>())
            return;
        const PGMIO_CONFIG_SCHEME mode = PGMIO_CONFIG_SCHEME(data.toUInt());
        m_pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
        const bool success = PFG_FILE_ASSISTANT::set(
            m_pfg.get(), PFG_CMD_OPT_SETTINGS,
            {{PFG_CMD_PARAM_SETTINGS_MODE, PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PFG_DB::get_xml_enum(mode))}});
        PFG_GUI_ASSERT(SOURCE, success);
        refresh();
        // A new project has no outputs or inputs yet, so the user has to start again on the output
        // page.
        m_tab_widget->setTabEnabled(TAB_INPUT_FILES, false);
        m_tab_widget->setTabEnabled(TAB_CONFIG_DEVICE, false);
        m_tab_widget->setCurrentIndex(TAB_OUTPUT_FILES);
    });
}

void PFG_FRAME_WND::emit_mode_changed_signal(int)
{
    zui_run_guarded([&] {
        const PGMIO_CONFIG_SCHEME mode = PGMIO_CONFIG_SCHEME(m_mode_combo->currentData().toUInt());
        // The comparison comes before the cache is overwritten, and the cache is written before
        // the signal, so that slots reading it already find the new mode.
        const bool changed = mode != m_cache->mode;
        m_cache->mode = mode;
        emit mode_changed(mode, changed);
    });
}

void PFG_FRAME_WND::update_input_files_tab()
{
    zui_run_guarded([&] {
        PFG_GUI_ASSERT(SOURCE, m_tab_widget != nullptr);
        PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
        // Input files need at least one output type and a name for the output. With a type ticked
        // but the name empty, the page stays disabled.
        const bool enable =
            !PFG_FILE_ASSISTANT::get_output_file_types(m_pfg.get()).empty() && !m_cache->output_name.empty();
        if (!enable)
        {
            // Losing the last output type or the name also drops the input files already entered,
            // not just access to the page.
            m_input_files->reset();
            reset_cache_family_device(true);
        }
        m_tab_widget->setTabEnabled(TAB_INPUT_FILES, enable);
    });
}

void PFG_FRAME_WND::update_config_device_tab()
{
    zui_run_guarded([&] {
        PFG_GUI_ASSERT(SOURCE, m_tab_widget != nullptr);
        PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
        PGMIO_CONFIG_SCHEME mode = PGMIO_ILLEGAL_SCHEME;
        // The mode stays at the illegal scheme when the project names none, and the lookup below
        // is then made with that value.
        PFG_FILE_ASSISTANT::get_config_mode(m_pfg.get(), mode);
        // Three things must hold: the mode has configuration device families, the chosen output
        // types have at least one such family in common, and there is a bitstream or raw file to
        // place. When one fails, the page's contents are cleared as well.
        const bool enable =
            !PFG_DB::get_config_device_family(mode).empty() &&
            !PFG_DB_UTIL::get_common_config_device_families(PFG_FILE_ASSISTANT::get_output_file_types(m_pfg.get()))
                 .empty() &&
            (!PFG_FILE_ASSISTANT::get_bitstream_elements(m_pfg.get()).empty() ||
             !PFG_FILE_ASSISTANT::get_raw_file_elements(m_pfg.get()).empty());
        if (!enable)
            m_config_device->reset();
        m_tab_widget->setTabEnabled(TAB_CONFIG_DEVICE, enable);
    });
}

void PFG_FRAME_WND::reset_config_device_tab(PGMIO_CONFIG_SCHEME, bool changed)
{
    zui_run_guarded([&] {
        // The same mode announced again keeps the device settings the user has made.
        if (!changed)
            return;
        m_config_device->reset();
        m_tab_widget->setTabEnabled(TAB_CONFIG_DEVICE, false);
    });
}

void PFG_FRAME_WND::user_reset()
{
    zui_run_guarded([&] {
        QMessageBox box(QMessageBox::Question, PFG_TOOL_TITLE, tr("Are you sure you want to reset?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::Yes);
        if (box.exec() != QMessageBox::Yes)
            return;
        // The cache goes back to its defaults first, so the family selected while the box is
        // refilled differs from the cached one and its masks are loaded again. With the old family
        // still cached, reset_cache_family_device could return early.
        reset_cache();
        reset();
    });
}

void PFG_FRAME_WND::update_cache()
{
    zui_run_guarded([&] {
        // Runs after any change of the input files, but acts only once no bitstream is left.
        // Passing false keeps the project, which may still hold raw files.
        if (PFG_FILE_ASSISTANT::get_bitstream_elements(m_pfg.get()).empty())
            reset_cache_family_device(false);
    });
}

void PFG_FRAME_WND::set_custom_db_dir()
{
    zui_run_guarded([&] {
        // No folder to record in a project that names none: a settings
        // element made for it alone would hold an empty mode, which the
        // project schema refuses.
        const std::string& directory = GFPDB_QSPI_MGR::get_db_custom_dir();
        // Only asks whether the project has the setting; its value is not used. An empty folder is
        // still written over an existing setting, which removes an old folder from the project.
        std::string current;
        if (directory.empty() && !PFG_FILE_ASSISTANT::get_custom_db_dir(m_pfg.get(), current))
            return;
        const bool status = PFG_FILE_ASSISTANT::set(m_pfg.get(), PFG_CMD_OPT_SETTINGS,
                                                    {{PFG_CMD_PARAM_SETTINGS_CUSTOM_DB_DIR, directory}});
        PFG_GUI_ASSERT(SOURCE, status);
    });
}

// ---------------------------------------------------------------- generation

void PFG_FRAME_WND::show_box(int icon, const QString& text)
{
    // Blocks until the user closes the box. The icon is a QMessageBox::Icon value carried as an
    // int.
    QMessageBox box(QMessageBox::Icon(icon), PFG_TOOL_TITLE, text, QMessageBox::Ok, this);
    box.exec();
}

// Relative paths of a project are relative to the suite's project folder,
// or without one to the folder of the generator project itself, as they
// were where it was written: never to the folder the process started in.
void PFG_FRAME_WND::enter_project_folder(const QString& document)
{
    // The suite's folder wins: with /a open there, a project stored as /b/p.pfg still resolves its
    // relative paths from /a.
    std::string directory = PFG_GUI_UTIL::get_project_directory();
    if (directory.empty() && !document.isEmpty())
        directory = FIO_PATH(document.toLocal8Bit().toStdString()).full_directory();
    if (!directory.empty())
        FIO_FILE_SYSTEM::set_current_directory(directory);
}

void PFG_FRAME_WND::generate()
{
    zui_run_guarded([&] {
        // A second request while a generation runs is dropped without a message.
        if (m_wait_state)
            return;
        std::string error;
        if (check_for_generation(error))
            start_generation();
        else
            show_box(QMessageBox::Critical,
                     tr("Failed to generate output file(s). %1").arg(QString::fromLocal8Bit(error.c_str())));
    });
}

// The check that Generate runs first, from the project's folder.
bool PFG_FRAME_WND::check_for_generation(std::string& error)
{
    // The folder is entered before the check, which may look at files named by relative paths, and
    // the database folder is recorded first so that the checked project is the one generated.
    enter_project_folder(get_document());
    set_custom_db_dir();
    bool can_save = false;
    bool can_generate = false;
    bool setting_error = false;
    // Both answers count: a check that succeeds but does not allow generation still refuses.
    // Whether the project could be saved plays no part here.
    return PFG_UTIL::check(m_pfg.get(), can_save, can_generate, error, setting_error, true,
                           get_document().toLocal8Bit().toStdString()) &&
           can_generate;
}

// The task captures the shared pointer by value, so the project lives until the task ends. Being
// static, it cannot touch the window's members from the pool thread.
QFuture<bool> PFG_FRAME_WND::run_generation(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> project)
{
    return QtConcurrent::run([project] {
        // Stays false when the guard stops an error inside the task, so such a run is reported as
        // failed.
        bool result = false;
        zui_run_worker_guarded([&] { result = PFG_UTIL::generate(project.get()); });
        return result;
    });
}

void PFG_FRAME_WND::start_generation()
{
    // The wait state is in place before the task starts, so the tree cannot be edited through the
    // window while it is read. The end arrives as the watcher's finished signal in
    // generate_finished.
    m_wait_state = std::make_unique<PFG_WAIT_STATE>(this, &m_busy_dlg);
    m_generating_pfg = m_pfg;
    m_generate_watcher->setFuture(run_generation(m_generating_pfg));
}

// Unlike start_generation, this does not use the watcher, so generate_finished does not run and no
// box appears. The verdict is written on every normal return, while refusal_id is set only for a
// refused check with a text, so the caller must give it a starting value.
bool PFG_FRAME_WND::generate_and_wait(QString* verdict, unsigned int* refusal_id)
{
    if (m_wait_state)
    {
        *verdict = QStringLiteral("a generation is running");
        return false;
    }
    std::string error;
    if (!check_for_generation(error))
    {
        *verdict = tr("Failed to generate output file(s). %1").arg(QString::fromLocal8Bit(error.c_str()));
        if (refusal_id != nullptr && !error.empty())
            *refusal_id = PFG_SETTINGS_CHECK_ERROR_ID;
        return false;
    }
    // A local object is enough because this call waits for the task; leaving the function enables
    // the window again on every path.
    const PFG_WAIT_STATE wait(this, &m_busy_dlg);
    // The generation holds its own reference to the project while the
    // calling thread waits: nothing else edits the tree meanwhile.
    QFuture<bool> task = run_generation(m_pfg);
    task.waitForFinished();
    const bool generated = task.result();
    *verdict = generated ? tr("Successfully generated output file(s).") : tr("Failed to generate output file(s).");
    return generated;
}

void PFG_FRAME_WND::generate_finished()
{
    zui_run_guarded([&] {
        // Released before the box opens: the box runs its own event loop, and the busy dialog and
        // disabled window would otherwise last until the user closes it.
        m_wait_state.reset();
        m_generating_pfg.reset();
        // The watcher keeps its future after the end, so the result can still be read here.
        if (m_generate_watcher->future().result())
            show_box(QMessageBox::Information, tr("Successfully generated output file(s)."));
        else
            show_box(QMessageBox::Critical, tr("Failed to generate output file(s)."));
    });
}

void PFG_FRAME_WND::closeEvent(QCloseEvent* event)
{
    // The pool task works on the project; the window stays until it ends.
    if (m_generate_watcher->isRunning())
    {
        event->ignore();
        return;
    }
    // A close can arrive before the event loop has next updated the mark, and the base class needs
    // it current to decide whether to ask about saving.
    update_modified_mark();
    ZUI_FRAME_WND::closeEvent(event);
}
