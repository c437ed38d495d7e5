// The programming-file generator window: a frame of the application
// framework for the document class VFC_CLSID_PFG_DEFAULT_DOC, with the
// device-family and configuration-mode selectors above the output-files,
// input-files and configuration-device pages, and the Reset and Generate
// buttons. It owns the project tree every page edits and the cache every
// page reads, and generates on Qt's thread pool while it is disabled.
//
// Every slot and override runs through the framework's guard; an internal
// error unwinds to it, the box shows and the window stays. The wait states
// (disabled centre and File actions, the busy dialog) are held by one scope
// object from the start of a generation to its end, so an unwind between
// them leaves nothing disabled.
//
// A generation holds its own shared pointer to the project, and the window
// refuses to close while one runs. The pool task only reads and checks files
// and writes the outputs; the GUI thread edits the tree and shows results.
#pragma once

#include "pfg_frame_wnd_cache.h"
#include "pfg_xml_classes.h"

#include "appframe.h"

#include <QFutureWatcher>

#include <memory>

class QFormLayout;
class QPushButton;
class QComboBox;
class QTabWidget;
class VFCQ_BUSY_DLG;
class PFG_TAB_OUTPUT_FILES;
class PFG_TAB_INPUT_FILES;
class PFG_TAB_CONFIG_DEVICE;

class PFG_FRAME_WND : public ZUI_FRAME_WND
{
    Q_OBJECT
public:
    PFG_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
    ~PFG_FRAME_WND() override;

    bool open_file(const QString& name) override;
    using ZUI_FRAME_WND::open_file;
    bool save_file(const QString& name) override;
    QMap<QString, QStringList> get_toolbar_categories() const override;
    bool save_as(const FIO_PATH& ignored);
    bool save_as(const QString& name) override;

    // File actions 1, 7 and 8 (Open, Save, Save As) together.
    void set_file_actions_enabled(bool enable);
    // Selects the family in the selector; 68 (no family) selects 45.
    void set_family(DEV_FAMILY_ENUM family);
    void reset();
    void refresh();
    void reset_cache();
    void reset_cache_family_device(bool repopulate);
    void repopulate_mode_combo();
    void populate_family_combo();

    // For tests and the pages.
    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> get_pfg() const { return m_pfg; }
    std::shared_ptr<PFG_FRAME_WND_CACHE> get_cache() const { return m_cache; }
    QComboBox* get_family_combo() const { return m_family_combo; }
    QComboBox* get_mode_combo() const { return m_mode_combo; }
    QTabWidget* get_tab_widget() const { return m_tab_widget; }
    PFG_TAB_INPUT_FILES* get_input_files_tab() const { return m_input_files; }
    QPushButton* get_reset_button() const { return m_reset_button; }
    QPushButton* get_generate_button() const { return m_generate_button; }
    QWidget* get_central_widget() const { return m_central_widget; }
    bool is_generating() const { return m_busy_dlg != nullptr; }
    // What a script's Generate does: the button's check and generation,
    // waited for on the calling thread. The text the button's box would
    // show goes to verdict instead of a box; false while a generation runs.
    // A check that refused the project sets refusal_id to the id the
    // command line posts the refusal under: the window shows it in its box,
    // which has none.
    bool generate_and_wait(QString* verdict, unsigned int* refusal_id = nullptr);
    // A generation still running is waited for: it cannot be stopped half
    // way without leaving half-written files.
    bool stop_workers() override;
    // The project is the user's work: closing it modified asks first.
    bool asks_to_save_modified() const override { return true; }
    QString get_filters() const override;
    // Marks the window modified while the project differs from the one
    // last opened, saved or reset.
    void update_modified_mark();

public slots:
    void on_open_action() override;
    void set_family(int index);
    void set_mode(int index);
    void set_custom_db_dir();
    void emit_mode_changed_signal(int index);
    void update_input_files_tab();
    void update_config_device_tab();
    void reset_config_device_tab(PGMIO_CONFIG_SCHEME mode, bool changed);
    void user_reset();
    void update_cache();
    void generate();
    void generate_finished();

signals:
    void mode_changed(PGMIO_CONFIG_SCHEME mode, bool changed);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PGMIO_CONFIG_SCHEME first_mode_offering(PGM_COMMON_XML_PFG_PFG* project) const;
    // Shows why the project's output name cannot be taken, if it cannot.
    bool refuses_output_names(const QString& document, PGM_COMMON_XML_PFG_PFG* project);

public:
    const QString& get_output_name_refusal() const { return m_output_name_refusal; }

private:
    void create_main_frame();
    void create_menus();
    void create_main_window_menus();
    void create_main_window_toolbars();
    void connect_pages();
    bool check_for_generation(std::string& error);
    static QFuture<bool> run_generation(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> project);
    void start_generation();
    void enter_project_folder(const QString& document);
    void show_box(int icon, const QString& text);
    std::string project_text() const;
    void mark_unmodified();

    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
    QFormLayout* m_selector_layout = nullptr;
    QComboBox* m_family_combo = nullptr;
    QComboBox* m_mode_combo = nullptr;
    QTabWidget* m_tab_widget = nullptr;
    PFG_TAB_OUTPUT_FILES* m_output_files = nullptr;
    PFG_TAB_INPUT_FILES* m_input_files = nullptr;
    PFG_TAB_CONFIG_DEVICE* m_config_device = nullptr;
    QPushButton* m_reset_button = nullptr;
    QPushButton* m_generate_button = nullptr;
    QWidget* m_central_widget = nullptr;
    VFCQ_BUSY_DLG* m_busy_dlg = nullptr;
    QFutureWatcher<bool>* m_generate_watcher = nullptr;
    // The project a running generation works on.
    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_generating_pfg;
    // Undoes the wait states of a running generation or add when it ends.
    std::unique_ptr<class PFG_WAIT_STATE> m_wait_state;
    // The project as last opened, saved or reset, written out: any edit of
    // the tree, by whichever page or dialog, shows as a difference.
    std::string m_unmodified_text;
    // Why the last open_file refused the project's output name (empty when
    // it did not).
    QString m_output_name_refusal;
};

// The title of the generator's boxes and busy dialogs.
extern const QString PFG_TOOL_TITLE;
extern const QString PFG_BUSY_TEXT;

// The wait states of a background task of the window: the central widget
// and the File actions disabled and the busy dialog shown, from
// construction until destruction.
class PFG_WAIT_STATE
{
public:
    PFG_WAIT_STATE(PFG_FRAME_WND* frame, VFCQ_BUSY_DLG** busy_dlg);
    ~PFG_WAIT_STATE();
    PFG_WAIT_STATE(const PFG_WAIT_STATE&) = delete;
    PFG_WAIT_STATE& operator=(const PFG_WAIT_STATE&) = delete;

private:
    QPointer<PFG_FRAME_WND> m_frame;
    VFCQ_BUSY_DLG** m_busy_dlg;
};
