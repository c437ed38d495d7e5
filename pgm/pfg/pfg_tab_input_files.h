// The generator window's input-files page: the input-file tree with the
// buttons that add bitstreams, raw data files and further files of a
// bitstream, remove rows and edit a file's properties. The tree and its
// model make every change of the project; the page lets the user choose
// files, decides which buttons apply, runs the properties dialog and passes
// the tree's change signals on to the frame.
#pragma once

#include "pfg_frame_wnd_cache.h"
#include "pfg_xml_classes.h"

#include "filepaths.h"

#include <QWidget>

#include <memory>
#include <vector>

class PFG_TREE_INPUT_FILES;
class QPushButton;
class QStringList;

class PFG_TAB_INPUT_FILES : public QWidget
{
    Q_OBJECT
public:
    PFG_TAB_INPUT_FILES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg, std::shared_ptr<PFG_FRAME_WND_CACHE> cache,
                        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PFG_TAB_INPUT_FILES() override;

    void set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg);
    void refresh();
    // Removes every input file.
    void reset();

    PFG_TREE_INPUT_FILES* get_tree() const { return m_tree; }
    QPushButton* get_add_bitstream_button() const { return m_add_bitstream_button; }
    QPushButton* get_add_raw_data_button() const { return m_add_raw_data_button; }
    QPushButton* get_add_file_button() const { return m_add_file_button; }
    QPushButton* get_remove_button() const { return m_remove_button; }
    QPushButton* get_properties_button() const { return m_properties_button; }

public slots:
    void add_bitstream();
    void add_raw_data();
    void add_file();
    void remove();
    void properties();
    void update_input_file_types();
    void update_buttons();

signals:
    void input_files_changed();
    void device_changed(const QString& device_name);

private:
    // The first file chosen in an "open several files" dialog; empty when
    // the dialog was cancelled.
    QString choose_file(const QString& title, const QStringList& filters);
    PGM_COMMON_XML_ELEMENT* current_element() const;
    bool can_show_path_properties(const PGM_COMMON_XML_PFG_PATH* path) const;
    void raw_file_properties(PGM_COMMON_XML_PFG_RAW_FILE* raw_file);
    void path_properties(PGM_COMMON_XML_PFG_PATH* path);

    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
    std::vector<FIO_FILE_TYPE> m_input_file_types;
    PFG_TREE_INPUT_FILES* m_tree = nullptr;
    QPushButton* m_add_bitstream_button = nullptr;
    QPushButton* m_add_raw_data_button = nullptr;
    QPushButton* m_add_file_button = nullptr;
    QPushButton* m_remove_button = nullptr;
    QPushButton* m_properties_button = nullptr;
};
