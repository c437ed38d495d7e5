// The properties of one output file (or of the secondary raw programming
// data file of one) for the five types with options: HEX, RPD, periphery
// RPD, secondary RPD and SVF. It shows the stored file options and hands
// back a parameter list for PFG_FILE_ASSISTANT::set; it changes nothing
// itself.
#pragma once

#include "pfg_db_types.h"
#include "pfg_file_assistant.h"
#include "pfg_property_browser.h"
#include "pfg_xml_classes.h"

#include "widgets.h"

#include <memory>
#include <vector>

class QDialogButtonBox;

class PFG_DLG_OUTPUT_FILE_PROPERTIES : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    PFG_DLG_OUTPUT_FILE_PROPERTIES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg, PFG_FILE_TYPE file_type,
                                   PFG_FILE_TYPE parent_type, PFG_FILE_TYPE grandparent_type,
                                   QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PFG_DLG_OUTPUT_FILE_PROPERTIES() override;

    PFG_PARAM_LIST get_params() const;
    PGM_COMMON_XML_PFG_FILE_OPTIONS* get_file_options_element() const;
    std::vector<unsigned> get_all_properties() const;
    PFG_PROPERTY_BROWSER* get_properties() const { return m_properties; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

public slots:
    void update_svf_ok_button();
    void update_hex_ok_button();

private:
    void add_properties();
    void hide_properties();
    void set_initial_values();
    void enable_ok(unsigned field_id);
    std::string chosen(unsigned id, const char* name) const;

    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    PFG_FILE_TYPE m_grandparent_type;
    PFG_FILE_TYPE m_parent_type;
    PFG_FILE_TYPE m_file_type;
    PFG_PROPERTY_BROWSER* m_properties = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
