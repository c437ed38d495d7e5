// The generator window's "Input File Properties" dialog: the command
// parameters of one input file (a raw data file, or a file of a bitstream)
// as rows of a property browser in up to five sections. Which rows show
// comes from the parameter database (enabled, settings gate, device family,
// input type, output types); which visible rows are editable follows the
// database's dependency and exclusion lists. With the security section
// shown, OK waits for the disclaimer to be acknowledged.
#pragma once

#include "pfg_db_types.h"
#include "pfg_file_assistant.h"
#include "pfg_property_browser.h"

#include "widgets.h"

#include <vector>

class PGM_DEVICE;
class QCheckBox;
class QDialogButtonBox;
class QTextEdit;

class PFG_DLG_SOF_PROPERTIES : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    PFG_DLG_SOF_PROPERTIES(const PGM_DEVICE* device, FIO_FILE_TYPE file_type,
                           const std::vector<PFG_FILE_TYPE>& output_file_types, QWidget* parent = nullptr,
                           Qt::WindowFlags flags = Qt::WindowFlags());
    ~PFG_DLG_SOF_PROPERTIES() override;

    // The ids of the visible rows, ascending.
    std::vector<unsigned> get_property_ids() const;
    void set_property_values(const PFG_PARAM_LIST& values);
    // The values of the visible rows, ascending by id. The key file and the
    // key are never pre-filled, so they are given only when they hold a
    // value the user gave in this opening: left empty, the project keeps its
    // own.
    PFG_PARAM_LIST get_property_values() const;
    void check_dependent_properties();

    void check_dependent_property(unsigned id, bool enable);
    void check_combo_dependent_property(unsigned id, PGM_COMMON_XML_ENUM value);
    void check_exclusive_property(unsigned id, bool on);

    PFG_PROPERTY_BROWSER* get_properties() const { return m_properties; }
    QCheckBox* get_legal_checkbox() const { return m_legal_checkbox; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

private slots:
    void on_change_bool_property(int index);
    void on_change_combo_property(int index);
    void on_change_file_edit_property(const QString& value);
    void on_change_line_edit_property(const QString& value);
    void on_change_key_edit_property(const QString& value);
    void on_change_legal_checkbox();

private:
    bool init_general_settings();
    bool init_hps_settings();
    bool init_signing_settings();
    bool init_security_settings();
    bool init_encryption_settings();
    void filter_property();
    void filter_property_group();
    void connect_property_signal();
    void create_disclaimer();
    void enable_ok();
    // Whether the row is shown for this file, device and output types.
    bool property_applies(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM id) const;
    bool is_visible(unsigned id) const;
    // The visible rows other than id whose dependency list names id.
    std::vector<unsigned> visible_dependents(unsigned id) const;
    // Whether a parent row enables the child (both by id).
    bool is_parent_on(unsigned parent, unsigned child, bool& known) const;
    // The row of the signal's sender; PFG_CMD_PARAM_MAX or more when none.
    unsigned sender_id() const;

    const PGM_DEVICE* m_device;
    FIO_FILE_TYPE m_file_type;
    std::vector<PFG_FILE_TYPE> m_output_file_types;
    PFG_PROPERTY_BROWSER* m_properties = nullptr;
    QCheckBox* m_legal_checkbox = nullptr;
    QTextEdit* m_legal_text = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
