// Construction, widgets, framework menus, help and close of the converter
// window, and its factory.
#include "cpfq_frame_wnd.h"

#include "cpfq.h"
#include "cpfq_help.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "dset_cdo_info.h"
#include "flashdb.h"
#include "threads.h"
#include "settings.h"
#include "tclbind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The converter's engine reads this per-user setting; every new window
// starts it at 0.
constexpr int k_converter_session_setting = 94;

// A window of its own opens, unless it was given a size, at the size that
// shows the whole laid-out content of its scroll area, as far as the screen
// holds it; the user may make it smaller and scroll. It is sized when first
// shown, once its lists are filled and its fonts known.
class OPENING_SIZE_FILTER : public QObject
{
public:
    // The window is the filter's QObject parent, so a filter whose window is never shown is still
    // deleted with it.
    OPENING_SIZE_FILTER(QWidget* window, QScrollArea* scroll) : QObject(window), m_window(window), m_scroll(scroll) {}

protected:
    // Acts on the window's first Show event only, then retires, so that hiding and showing the
    // window again keeps the size the user gave it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
        {
            // Qt sets WA_Resized once a size has been given explicitly; such a window, or one
            // opening maximized, minimized or full screen, keeps its geometry.
            if (!m_window->testAttribute(Qt::WA_Resized) && m_window->windowState() == Qt::WindowNoState)
                m_window->resize(opening_size());
            // Deletion is deferred because this object is still running its own handler, and the
            // base call below still needs it.
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Adds to the content's size hint whatever the window needs around the content, then limits
    // the sum to the screen.
    QSize opening_size() const
    {
        const int frame = 2 * m_scroll->frameWidth();
        // Window size minus scroll area size is the room taken by menu bar, toolbars and the like.
        // With a window of 800x600, a scroll area of 800x560 and a frame of 1 on each side, this
        // gives 2x42; a content hint of 700x650 then asks for 702x692.
        const QSize around_content = m_window->size() - m_scroll->size() + QSize(frame, frame);
        QSize size = m_scroll->widget()->sizeHint() + around_content;
        if (const QScreen* screen = m_window->screen())
            size = size.boundedTo(screen->availableGeometry().size() -
                                  (m_window->frameGeometry().size() - m_window->size()));
        // Applied after the screen limit, so the window never shrinks below its present size, even
        // where that exceeds the limit.
        return size.expandedTo(m_window->size());
    }
    QWidget* m_window;
    QScrollArea* m_scroll;
};

// Indexed by TREE_TYPE, so an entry's position is its meaning: inserting or dropping one shifts
// the label of every later row kind. The constructor copies the table into m_tree_page_names.
const char* const k_tree_page_names[CPFQ_TREE_TYPES::TREE_TYPE_COUNT] = {
    "Top Boot Data", "Main Block Data", "SOF Data", "MSF Data", "", "PMSF Data", "", "Bottom Boot Data", "",
    "Bit ", "", "POF Data", "", "Flash Loader", "Hex User Data", "Hex Data", "Options", "",
    "Configuration Master", "Low Byte (D[7...0])", "High Byte (D[15...8])", "NAND Flash Reserved Block",
    "Boot Info", "Boot Info", "Absolute addressing", "Relative addressing", "Relative addressing", "",
};

// Indexed by PROG_FILE_TYPE. common_init() adds the names in this order, which is what lets the
// box's current index be compared with values such as SFL_PFT. The last entry, HEXPOF_PFT, is the
// one that can be left out, so it has to stay last.
const char* const k_file_type_names[] = {
    "Hexadecimal (Orbisk-Format) Output File for SRAM (.hexout)",
    "Programmer Object File (.pof)",
    "Raw Binary File (.rbf)",
    "Tabular Text File (.ttf)",
    "Programmer Object File for Remote Update (.pof)",
    "Programmer Object File for Local Update (.pof)",
    "Raw Programming Data File (.rpd)",
    "JTAG Indirect Configuration File (.jic)",
    "Partial-Masked SRAM Object File (.pmsf)",
    "Raw Binary File for Partial Reconfiguration (.rbf)",
    "Merged Mask Settings File (.msf)",
    "Merged Partial-Masked SRAM Object File (.pmsf)",
    "HPS IO File (.hiof)",
    "Hexadecimal (Orbisk-Format) Output File for Marrele(4|8|16)/Marrel(4|8|16) (.hexout)",
};

const char* const k_difference_file_names[] = {
    "NONE",
    "Hexadecimal (Orbisk-Format) Output File (.hexout)",
    "JEDEC STAPL Format (.jam)",
    "Jam STAPL Byte Code 2.0 (.jbc)",
    "Programmer Object File (.pof)",
};

// Looks texts up under the framework base class's translation context; tr() would use this class's
// own name and miss entries stored there. A text without a translation comes back unchanged.
QString frame_tr(const char* text)
{
    return QCoreApplication::translate("ZUI_FRAME_WND", text);
}

// The button has no parent yet. It gets one, and with it an owner, when create_view() puts it into
// a layout that belongs to a widget.
QPushButton* push_button(const char* text)
{
    return new QPushButton(frame_tr(text));
}

QToolButton* dots_button()
{
    auto* button = new QToolButton;
    button->setText(QStringLiteral(" ... "));
    return button;
}

// The state is set before create_actions() connects anything, so the initial tick runs no handler.
// A null tool_tip leaves the box without one.
QCheckBox* check_box(const char* text, bool checked, const char* tool_tip)
{
    auto* box = new QCheckBox(frame_tr(text));
    box->setChecked(checked);
    if (tool_tip)
        box->setToolTip(QString::fromUtf8(tool_tip));
    return box;
}

// The buddy receives the focus when the label's mnemonic is pressed: Alt+Y in "Programming file
// t&ype:" goes to the file type box.
QLabel* buddy_label(const char* text, QWidget* buddy)
{
    auto* label = new QLabel(frame_tr(text));
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// These arrays are referred to by pointer from m_mode_list_for_type, so they need static storage,
// as they have here at namespace scope.
const CPFQ_FRAME_WND::MODE_TYPE k_single_mlt_lookup[] = {
    CPFQ_FRAME_WND::PS_X1_MODE,  CPFQ_FRAME_WND::PPA_MODE,    CPFQ_FRAME_WND::PPS_MODE,
    CPFQ_FRAME_WND::PP_X8_MODE,  CPFQ_FRAME_WND::PP_X16_MODE, CPFQ_FRAME_WND::PP_X32_MODE,
    CPFQ_FRAME_WND::AP_MODE,     CPFQ_FRAME_WND::AVST_X8_MODE, CPFQ_FRAME_WND::AVST_X16_MODE,
    CPFQ_FRAME_WND::AVST_X32_MODE,
};
// The single-device list without PPA and PPS.
const CPFQ_FRAME_WND::MODE_TYPE k_cfi_mlt_lookup[] = {
    CPFQ_FRAME_WND::PS_X1_MODE,  CPFQ_FRAME_WND::PP_X8_MODE,   CPFQ_FRAME_WND::PP_X16_MODE,
    CPFQ_FRAME_WND::PP_X32_MODE, CPFQ_FRAME_WND::AP_MODE,      CPFQ_FRAME_WND::AVST_X8_MODE,
    CPFQ_FRAME_WND::AVST_X16_MODE, CPFQ_FRAME_WND::AVST_X32_MODE,
};
const CPFQ_FRAME_WND::MODE_TYPE k_asc_mlt_lookup[] = {CPFQ_FRAME_WND::AS_MODE, CPFQ_FRAME_WND::AS_X4_MODE};
const CPFQ_FRAME_WND::MODE_TYPE k_int_conf_mlt_lookup[] = {CPFQ_FRAME_WND::INT_CONF_MODE};

// Indexed by MODE_LIST_TYPE from SINGLE_MLT (0) to INT_CONF_MLT (3). ALL_MLT is 4 and has no
// entry, so it must be handled before indexing. The counts come from the arrays themselves and
// follow any change to them.
const CPFQ_FRAME_WND::MODE_LIST CPFQ_FRAME_WND::m_mode_list_for_type[4] = {
    {static_cast<int>(std::size(k_single_mlt_lookup)), k_single_mlt_lookup},
    {static_cast<int>(std::size(k_cfi_mlt_lookup)), k_cfi_mlt_lookup},
    {static_cast<int>(std::size(k_asc_mlt_lookup)), k_asc_mlt_lookup},
    {static_cast<int>(std::size(k_int_conf_mlt_lookup)), k_int_conf_mlt_lookup},
};

namespace {

// The user's custom flash database folder, when all of it reads; else the
// window goes on with the built-in database and says so once, naming the
// setting's folder and what of it cannot be read.
void cpfq_take_custom_db_dir_from_settings()
{
    std::string directory;
    // The call also fills in the folder's name, which the message below needs. An empty answer
    // means there is nothing to report; otherwise the temporary unique_ptr deletes the message
    // once post() has returned.
    const std::string unreadable = GFPDB_QSPI_MGR::take_custom_dir_from_ini(directory);
    if (!unreadable.empty())
        std::unique_ptr<MSG_W>(MSG_CPFQ::W::CUSTOM_DB_DIR_NOT_READ(directory, unreadable))->post();
}

}  // namespace

// The order of the steps matters. The custom flash database is taken before the device list is
// built, the widgets exist before create_actions() connects them, and the device list, mode table
// and row labels are filled before common_init() loads the boxes and runs the file type handler.
CPFQ_FRAME_WND::CPFQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent,
                               Qt::WindowFlags flags)
    : ZUI_FRAME_WND(info, state, parent, flags), m_output_file(CPFQ_OUTPUT_FILE_STR)
{
    cfg_set_user_ini_int_value(k_converter_session_setting, 0);
    cfg_write_user_ini_file();
    cpfq_take_custom_db_dir_from_settings();
    create_view();
    create_menus();
    create_actions();
    // A default conversion setup: what the window may offer comes from it.
    PGMIO_CCF setup(FIO_PATH(), std::string(), nullptr, 1, 0, false, 10.0, 1.0, false, true);
    init_device_list();
    init_mode_list();
    for (int type = 0; type < TREE_TYPE_COUNT; ++type)
        m_tree_page_names[type] = QString::fromUtf8(k_tree_page_names[type]);
    init_supported_asc_device_families();
    set_default_file_names();
    common_init();
    file_tree_update_item_cvp_property();
}

// The automation dialog belongs to a tree row, so it is cancelled while the rows still exist. The
// view goes before the model it shows, and both pointers are cleared so that later teardown finds
// null rather than a deleted object. Deleting the view here also takes it off its parent, which
// therefore does not delete it again.
CPFQ_FRAME_WND::~CPFQ_FRAME_WND()
{
    cancel_bse_automation();
    delete m_file_tree;
    m_file_tree = nullptr;
    delete m_file_tree_model;
    m_file_tree_model = nullptr;
}

// Derives both default names from the current directory: the same base name, with .pof for the
// output and .cof for the setup.
void CPFQ_FRAME_WND::set_default_file_names()
{
    const std::string current = FIO_FILE_SYSTEM::get_current_directory();
    m_output_file = FIO_PATH(current, CPFQ_OUTPUT_FILE_STR);
    m_output_file.extension(fio_get_extension_type(".pof"));
    // Copied before the output name may be made relative below, so the setup file keeps its full
    // path.
    m_setup_file = m_output_file;
    m_setup_file.extension(fio_get_extension_type(".cof"));
    const ZUI_APP* app = zui_get_app();
    const ZUI_PRJ_UI_MGR* ui_manager = app ? app->get_prj_ui_mgr() : nullptr;
    // With a project open, the output name becomes relative to the project's folder; without an
    // application, a manager or a project, it stays a full path.
    if (ui_manager && !ui_manager->get_project_directory().isEmpty())
        m_output_file = FIO_PATH(m_output_file.get_relative_to(ui_manager->get_project_directory().toStdString()));
}

// The outer lambda takes no arguments, so signals carrying an index, a text or a check state can
// all drive slots without parameters; a slot reads what it needs from the widgets. Passing this as
// the context ends the connection with the window. The template is defined in this unit, so new
// sender and signal types can be instantiated only here.
template <class SENDER, class SIGNAL>
void CPFQ_FRAME_WND::connect_guarded(SENDER* sender, SIGNAL signal, void (CPFQ_FRAME_WND::*slot)())
{
    connect(sender, signal, this, [this, slot] { zui_run_guarded([this, slot] { (this->*slot)(); }); });
}

// Builds and lays out the widgets only: the boxes stay empty until common_init(), and no signal is
// connected until create_actions(). Widgets are created without a parent and adopted through their
// layouts.
void CPFQ_FRAME_WND::create_view()
{
    setWindowTitle(QString::fromStdString(CPFQ_CPF_TOOL_STR));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(new QLabel(
        frame_tr("Specify the input files to convert and the type of programming file to generate.\n"
                 "You can also import input file information from other files and save the conversion "
                 "setup information created here for \nfuture use.")));

    m_setup_group = new QGroupBox(frame_tr("Conversion setup files"));
    auto* setup_row = new QHBoxLayout(m_setup_group);
    m_config_open_button = push_button("Open Conversion Setup Data...");
    m_config_save_button = push_button("Save Conversion Setup...");
    setup_row->addWidget(m_config_open_button);
    setup_row->addWidget(m_config_save_button);
    layout->addWidget(m_setup_group);

    m_output_group = new QGroupBox(frame_tr("Output programming file"));
    // The grid has eight columns, 0 to 7. The numbers passed with a widget are row, column, row
    // span and column span, so the file type box at column 1 with span 7 reaches the right edge.
    auto* grid = new QGridLayout(m_output_group);
    m_pft_combo = new QComboBox;
    m_device_combo = new QComboBox;
    m_mode_combo = new QComboBox;
    m_ru_lu_combo = new QComboBox;
    m_filename_edit = new QLineEdit;
    m_device_button = dots_button();
    m_browse_button = dots_button();
    m_options_button = push_button("&Options/Boot info...");
    m_advanced_button = push_button("Advanced...");
    grid->addWidget(buddy_label("Programming file t&ype:", m_pft_combo), 0, 0);
    grid->addWidget(m_pft_combo, 0, 1, 1, 7);
    grid->addWidget(m_options_button, 1, 0);
    grid->addWidget(buddy_label("Config&uration device:", m_device_combo), 1, 1);
    grid->addWidget(m_device_combo, 1, 2, 1, 2);
    grid->addWidget(m_device_button, 1, 4);
    grid->addWidget(buddy_label("&Mode:", m_mode_combo), 1, 5);
    grid->addWidget(m_mode_combo, 1, 6, 1, 2);
    grid->addWidget(buddy_label("File &name:", m_filename_edit), 2, 0);
    grid->addWidget(m_filename_edit, 2, 1, 1, 6);
    grid->addWidget(m_browse_button, 2, 7);
    grid->addWidget(m_advanced_button, 3, 0);
    grid->addWidget(buddy_label("Remote/&Local update difference file:", m_ru_lu_combo), 3, 1, 1, 2);
    grid->addWidget(m_ru_lu_combo, 3, 3, 1, 5);
    m_memory_map_check = check_box("Create Memory Map File", m_memory_map_value, nullptr);
    m_cvp_check = check_box("Create CvP files", m_cvp_value,
                            "This option is only enabled when a .sof file with CvP mode enabled is added to SOF Data");
    m_auto_rpd_check =
        check_box("Create config data RPD", false, "This option is only enabled when ASC devices is choosen");
    m_fif_check = check_box("Create Fault Injection File", false,
                            "This option is only enabled when Raw Binary File is choosen");
    grid->addWidget(m_memory_map_check, 4, 1, 1, 7);
    grid->addWidget(m_cvp_check, 5, 1, 1, 7);
    grid->addWidget(m_auto_rpd_check, 6, 1, 1, 7);
    grid->addWidget(m_fif_check, 7, 1, 1, 7);
    // Both settings are off by default, which leaves the box visible. It is hidden only when CvP
    // is set in the properties and not also asked for in front; the widget still exists, so other
    // code may go on using m_cvp_check.
    if (cfg_is_on("PGM_CPF_CVP_IN_PROPERTIES", false) && !cfg_is_on("PGM_CPF_CVP_IN_FRONT", false))
        m_cvp_check->hide();
    layout->addWidget(m_output_group);

    m_input_group = new QGroupBox(frame_tr("Input files to convert"));
    auto* input_row = new QHBoxLayout(m_input_group);
    // Must come before the next line, which needs the m_file_tree that this call creates.
    create_file_tree();
    input_row->addWidget(m_file_tree);
    auto* buttons = new QVBoxLayout;
    m_add_hex_data_button = push_button("Add He&x Data");
    m_add_sof_data_button = push_button("Add &Sof Page");
    m_add_file_button = push_button("A&dd File...");
    m_remove_button = push_button("Remove");
    m_up_button = push_button("Up");
    m_down_button = push_button("Down");
    m_properties_button = push_button("Propert&ies");
    // The order of this list is the order on screen from top to bottom; the stretch added after it
    // takes up the spare height, so the buttons stay together at the top.
    for (QPushButton* button : {m_add_hex_data_button, m_add_sof_data_button, m_add_file_button, m_remove_button,
                                m_up_button, m_down_button, m_properties_button})
        buttons->addWidget(button);
    buttons->addStretch(1);
    input_row->addLayout(buttons);
    layout->addWidget(m_input_group);

    auto* bottom = new QHBoxLayout;
    // Added ahead of the buttons, the stretch pushes them to the right edge.
    bottom->addStretch(1);
    m_generate_button = push_button("&Generate");
    m_close_button = push_button("Close");
    m_help_button = push_button("Help");
    bottom->addWidget(m_generate_button);
    bottom->addWidget(m_close_button);
    bottom->addWidget(m_help_button);
    layout->addLayout(bottom);

    auto* scroll = new QScrollArea;
    // Lets the content grow with the window. Without it the content would keep its own size and
    // leave the rest of a larger window blank.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    setCentralWidget(scroll);
    // A window of its own opens with every control in view, also when a
    // menu of another window opened it.
    if (stands_alone())
        installEventFilter(new OPENING_SIZE_FILTER(this, scroll));
}

// Starts from a menu bar with everything hidden and brings back only the menus that suit the way
// the window is hosted, then takes away the framework's shortcuts and toolbars that would get in
// the way.
void CPFQ_FRAME_WND::create_menus()
{
    // Hiding all menus first means that a menu the framework gains later stays out of this window
    // until it is named below.
    for (QAction* action : menuBar()->actions())
        action->setVisible(false);
    if (zui_get_main_frame_wnd() && is_zentrel_window())
    {
        for (int menu : {ZUI_MENU_FILE, ZUI_MENU_TOOLS})
            get_menu(menu)->menuAction()->setVisible(true);
        // The converter itself needs no entry that opens a converter.
        if (QAction* convert = get_standard_item(ZUI_MENU_FILE, 14))
        {
            convert->setVisible(false);
            convert->setEnabled(false);
        }
    }
    if (stands_alone())
    {
        get_menu(ZUI_MENU_VIEW)->menuAction()->setVisible(true);
        for (int item = 1; item <= 4; ++item)
            if (QAction* action = get_standard_item(ZUI_MENU_VIEW, item))
                action->setVisible(false);
        // Set after the loop above, so the setting has the last word on the console's entry. It is
        // hidden by default.
        if (QAction* console = get_standard_item(ZUI_MENU_VIEW, ZUI_VIEW_ITEM_TCL_CONSOLE))
            console->setVisible(cfg_is_on("cpfq_enable_tcl_console", false));
        if (QAction* refresh = get_standard_item(ZUI_MENU_VIEW, 10))
            refresh->trigger();
    }
    // The tree's own keys, not the framework's, serve these in the window.
    for (int item : {ZUI_EDIT_ITEM_DELETE, ZUI_EDIT_ITEM_SELECT_ALL})
        if (QAction* action = get_standard_item(ZUI_MENU_EDIT, item))
            action->setShortcut(QKeySequence());
    // Nor the framework's compilation and application buttons: nothing of
    // the converter serves them.
    for (const char* name : {"File", "Standard", "Processing", "Applications"})
        if (QToolBar* toolbar = get_toolbar(QString::fromUtf8(name)))
        {
            toolbar->setEnabled(false);
            remove_toolbar(QString::fromUtf8(name));
        }
    status_display_set_visible(false);
}

// Needs the widgets of create_view(). Connecting before common_init() is harmless for the three
// boxes, since filling them from code does not emit the signal used here.
void CPFQ_FRAME_WND::create_actions()
{
    connect_guarded(m_config_open_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_config_open);
    connect_guarded(m_config_save_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_config_save);
    connect_guarded(m_options_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_options);
    connect_guarded(m_advanced_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_advanced);
    connect_guarded(m_browse_button, &QToolButton::clicked, &CPFQ_FRAME_WND::on_click_browse);
    connect_guarded(m_device_button, &QToolButton::clicked, &CPFQ_FRAME_WND::on_click_device);
    connect_guarded(m_add_sof_data_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_add_sof_data);
    connect_guarded(m_add_hex_data_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_add_hex_data);
    connect_guarded(m_add_file_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_add_file);
    connect_guarded(m_remove_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_remove);
    connect_guarded(m_up_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_up);
    connect_guarded(m_down_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_down);
    connect_guarded(m_properties_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_properties);
    connect_guarded(m_generate_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_generate);
    connect_guarded(m_close_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_close);
    connect_guarded(m_help_button, &QPushButton::clicked, &CPFQ_FRAME_WND::on_click_help);
    // activated is emitted for a choice by the user, not for setCurrentIndex(), so code that
    // changes a box must call the handler itself, as common_init() does. qOverload picks the int
    // version where Qt also has one with a text.
    connect_guarded(m_pft_combo, qOverload<int>(&QComboBox::activated), &CPFQ_FRAME_WND::on_selchange_file_type);
    connect_guarded(m_device_combo, qOverload<int>(&QComboBox::activated), &CPFQ_FRAME_WND::on_selchange_device);
    connect_guarded(m_mode_combo, qOverload<int>(&QComboBox::activated), &CPFQ_FRAME_WND::on_selchange_data_width);
    connect_guarded(m_file_tree, &QTreeView::clicked, &CPFQ_FRAME_WND::on_selchange_file_tree);
    // Emitted on Return or when the field loses the focus, so this handler sees a finished name;
    // textChanged, connected below, runs for every edit and also for setText().
    connect_guarded(m_filename_edit, &QLineEdit::editingFinished, &CPFQ_FRAME_WND::on_kill_focus_filename);
    connect_guarded(m_cvp_check, &QCheckBox::clicked, &CPFQ_FRAME_WND::on_click_cvp);
    connect_guarded(m_filename_edit, &QLineEdit::textChanged, &CPFQ_FRAME_WND::on_text_change_filename_edit);
    // stateChanged also follows changes made by code, while clicked answers only the user. A click
    // by the user runs this handler first and on_click_cvp() after it.
    connect_guarded(m_cvp_check, &QCheckBox::stateChanged, &CPFQ_FRAME_WND::on_state_change_cvp);
}

// Fills the boxes from the lists prepared by the constructor, selects the defaults and then runs
// the file type handler once to bring the window in line with them.
void CPFQ_FRAME_WND::common_init()
{
    // The conditional applies to the whole "or": either setting alone gives 14 types. The second
    // is on by default, so 13 needs both off.
    const int n_types =
        cfg_is_on("PGM_ALLOW_TALLOW_DEVICE", false) || cfg_is_on("PGM_ALLOW_MARRELE_DEVICE", true) ? 14 : 13;
    for (int type = 0; type < n_types; ++type)
        m_pft_combo->addItem(QString::fromUtf8(k_file_type_names[type]));
    m_pft_combo->setCurrentIndex(POF_PFT);
    // Added in list order, so just after this loop a row of the box and an entry of m_device_list
    // have the same number.
    for (int entry = 0; entry < m_n_devices; ++entry)
        m_device_combo->addItem(QString::fromStdString(m_device_list[entry].name));
    m_device_combo->setCurrentIndex(0);
    m_device_button->setEnabled(m_pft_combo->currentIndex() == SFL_PFT);
    // m_mode_list_type already starts as ALL_MLT, so this first fill is requested with force set.
    switch_mode_list(ALL_MLT, PS_X1_MODE, true);
    for (const char* name : k_difference_file_names)
        m_ru_lu_combo->addItem(QString::fromUtf8(name));
    m_ru_lu_combo->setCurrentIndex(0);
    if (!cfg_is_on("CPFQ_ENABLE_CPF_ADVANCED_OPTIONS", true))
        m_advanced_button->hide();
    // Comes last because the handler works from the boxes filled above, and called directly
    // because setCurrentIndex() did not trigger it.
    on_selchange_file_type();
}

// The filter follows the extension of the currently chosen programming file type, so it changes
// with the type.
QString CPFQ_FRAME_WND::get_filters() const
{
    return QString::fromStdString(fio_get_extension_type_filter(get_filename_ext(), true));
}

// A conversion setup named at start-up (or by the frame manager) opens as
// Open Conversion Setup Data opens it.
bool CPFQ_FRAME_WND::open_file(const QString& path)
{
    // FIO_PATH takes a byte string, so the name is converted to the local 8-bit encoding; the
    // output name shown below is converted back from the same encoding, and the two must match for
    // names beyond ASCII.
    const FIO_PATH setup(path.toLocal8Bit().toStdString());
    if (!open_ccf(setup))
        return false;
    // Taken over only after open_ccf() succeeded, so a refused setup leaves the previous setup
    // name in place.
    m_setup_file = setup;
    // Setting the text emits textChanged, so on_text_change_filename_edit() runs here as it does
    // for typing.
    m_filename_edit->setText(QString::fromLocal8Bit(m_output_file.fullpath().c_str()));
    return ZUI_FRAME_WND::open_file(path);
}

// This and the four notification handlers after it hand the message to the framework and return
// its answer; the window adds no reaction of its own.
bool CPFQ_FRAME_WND::ntfq_msg_post_notify_project_open(unsigned long data, bool sent)
{
    return ZUI_FRAME_WND::ntfq_msg_post_notify_project_open(data, sent);
}

bool CPFQ_FRAME_WND::ntfq_msg_post_notify_project_close(unsigned long data, bool sent)
{
    return ZUI_FRAME_WND::ntfq_msg_post_notify_project_close(data, sent);
}

bool CPFQ_FRAME_WND::ntfq_msg_notify_flow_start(unsigned long data, bool sent)
{
    return ZUI_FRAME_WND::ntfq_msg_notify_flow_start(data, sent);
}

bool CPFQ_FRAME_WND::ntfq_msg_post_notify_flow_start(unsigned long data, bool sent)
{
    return ZUI_FRAME_WND::ntfq_msg_post_notify_flow_start(data, sent);
}

bool CPFQ_FRAME_WND::ntfq_msg_post_notify_flow_finish(unsigned long data, bool sent)
{
    return ZUI_FRAME_WND::ntfq_msg_post_notify_flow_finish(data, sent);
}

// A window standing alone offers all the framework's toolbar categories. A hosted one offers just
// the attach and detach category, and an empty map when the main window has no MDI area to attach
// to.
QMap<QString, QStringList> CPFQ_FRAME_WND::get_toolbar_categories() const
{
    if (stands_alone())
        return ZUI_FRAME_WND::get_toolbar_categories();
    if (!main_wnd_has_mdi_area())
        return {};
    const QString attached = QStringLiteral("Attached/Detached");
    return {{attached, get_toolbar_category(attached)}};
}

void CPFQ_FRAME_WND::on_click_help()
{
    hlpq_dyn_show_context(CPFQ_CPF_TOOL_STR);
}

void CPFQ_FRAME_WND::on_click_close()
{
    // Read before close(), so that nothing of this window is needed afterwards. A container widget
    // is closed as well, so no empty frame is left around the converter; the cast gives null for a
    // missing parent or one that is not a widget.
    QObject* container = parent();
    close();
    if (auto* widget = qobject_cast<QWidget*>(container))
        widget->close();
}

// Carries its own guard because, as a public slot, it can be called or connected without going
// through connect_guarded(). Save is enabled together with the modified mark.
void CPFQ_FRAME_WND::set_window_modified()
{
    zui_run_guarded([this] {
        setWindowModified(true);
        if (QAction* save = get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_SAVE))
            save->setEnabled(true);
    });
}

// Does nothing. The name hides QWidget::update(), so a call through this class requests no
// repaint; code that wants one has to call QWidget::update() explicitly.
void CPFQ_FRAME_WND::update()
{
}

// Makes sure the Tcl package "cpfq" is loaded before a window exists; a failure is raised as an
// internal error. The window is created without a parent, so its lifetime is up to the caller.
// Note that state and info come in the opposite order to the constructor's.
extern "C" ZUI_FRAME_WND* fileconvert_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info)
{
    if (vtcl_package_require(vtcl_get_interpreter(), "cpfq", nullptr, true, true) != TCL_OK)
        CPFQ_INTERNAL_ERROR("::vtcl_package_require(::vtcl_get_interpreter(), \"cpfq\") == TCL_OK");
    return new CPFQ_FRAME_WND(info, state, nullptr, Qt::WindowFlags());
}
