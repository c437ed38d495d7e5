// The partition dialog of the configuration-device page: a partition's
// name, input file (bit stream, raw file, or for the user flash one of the
// device's CFM partitions), page and address mode with start and end. It
// reads the project to fill itself and to refuse a name another partition
// has; the page applies what it hands back.
#pragma once

#include "pfg_frame_wnd_cache.h"
#include "pfg_xml_classes.h"

#include "widgets.h"

#include <memory>
#include <string>

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QGroupBox;

class PFG_DLG_PARTITION_PROPERTIES : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    enum DLG_TYPE
    {
        ADD_PARTITION = 0,
        EDIT_PARTITION = 1,
        EDIT_UFM_PARTITION = 2,
        EDIT_CFM_PARTITION = 3,
    };

    PFG_DLG_PARTITION_PROPERTIES(DLG_TYPE type, std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                 std::shared_ptr<PFG_FRAME_WND_CACHE> cache, const std::string& partition_id,
                                 const std::string& flash_device_id, QWidget* parent = nullptr,
                                 Qt::WindowFlags flags = Qt::WindowFlags());
    ~PFG_DLG_PARTITION_PROPERTIES() override;

    // The last item of that element, else the first item.
    void set_input_file(const PGM_COMMON_XML_ELEMENT* element);
    const PGM_COMMON_XML_ELEMENT* get_input_file() const;
    std::string get_start_address() const;
    std::string get_end_address() const;
    int get_page() const;
    std::string get_name() const;

    QLineEdit* get_name_edit() const { return m_name_edit; }
    QComboBox* get_input_file_combo() const { return m_input_file_combo; }
    QComboBox* get_page_combo() const { return m_page_combo; }
    QComboBox* get_address_mode_combo() const { return m_address_mode_combo; }
    VFCQ_HEX_EDIT* get_start_edit() const { return m_start_edit; }
    VFCQ_HEX_EDIT* get_end_edit() const { return m_end_edit; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

private slots:
    void update_page_combo(int input_file_index);
    void update_address_edits(int address_mode_index);
    void update_ok_button();
    void validate_and_close();

private:
    void fill_input_files();
    void fill_pages();
    void set_initial_address_mode();
    void lock_reserved_partition();
    void enable_row(QFormLayout* form, QWidget* field, bool enable);
    PGM_COMMON_XML_PFG_PARTITION* edited_partition() const;

    DLG_TYPE m_type;
    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
    std::string m_partition_id;
    std::string m_flash_device_id;
    bool m_fixed_start = false;
    bool m_fixed_end = false;
    QFormLayout* m_upper_form = nullptr;
    QLineEdit* m_name_edit = nullptr;
    QFormLayout* m_address_form = nullptr;
    QComboBox* m_address_mode_combo = nullptr;
    VFCQ_HEX_EDIT* m_start_edit = nullptr;
    VFCQ_HEX_EDIT* m_end_edit = nullptr;
    QComboBox* m_input_file_combo = nullptr;
    QComboBox* m_page_combo = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    QGroupBox* m_address_group = nullptr;
};
