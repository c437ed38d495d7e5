// The configuration-device page: the flash image's devices and partitions in
// their tree, with "Add Device...", "Add Partition...", "Edit...", "Remove"
// and the flash loader's "Select...". It decides which edit the current row
// allows, runs the dialog for it and hands the result to the tree, whose
// model writes the project; it writes only the flash loader itself.
#pragma once

#include "pfg_frame_wnd_cache.h"
#include "pfg_xml_classes.h"

#include <QWidget>

#include <memory>

class PFG_TREE_CONFIG_DEVICE;
class QLineEdit;
class QPushButton;

class PFG_TAB_CONFIG_DEVICE : public QWidget
{
    Q_OBJECT
public:
    PFG_TAB_CONFIG_DEVICE(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg, std::shared_ptr<PFG_FRAME_WND_CACHE> cache,
                          QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PFG_TAB_CONFIG_DEVICE() override;

    void set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg);
    void refresh();
    // Removes every flash device and the flash loader from the project.
    void reset();

    PFG_TREE_CONFIG_DEVICE* get_tree() const { return m_tree; }
    QPushButton* get_add_device_button() const { return m_add_device_button; }
    QPushButton* get_add_partition_button() const { return m_add_partition_button; }
    QPushButton* get_edit_button() const { return m_edit_button; }
    QPushButton* get_remove_button() const { return m_remove_button; }
    QPushButton* get_select_button() const { return m_select_button; }
    QLineEdit* get_flash_loader_edit() const { return m_flash_loader_edit; }

signals:
    void config_device_changed();
    void partition_changed();
    void flash_loader_changed();

public slots:
    void add_device();
    void add_partition();
    void edit();
    void remove();
    void select_flash_loader();
    void update_device(const QString& device_name);

private slots:
    void update_buttons();
    // Records in the cache's first flag whether an output type needs a
    // flash loader, and shows the project's loader.
    void update_flash_loader();

private:
    PGM_COMMON_XML_ELEMENT* current_element() const;
    FIO_FILE_TYPE first_bitstream_file_type() const;
    void edit_flash_device(PGM_COMMON_XML_PFG_FLASH_DEVICE* device);
    void edit_partition(PGM_COMMON_XML_PFG_PARTITION* partition);
    void edit_ufm_partition(PGM_COMMON_XML_PFG_PARTITION* partition);
    void edit_generic_partition(PGM_COMMON_XML_PFG_PARTITION* partition);

    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
    PFG_TREE_CONFIG_DEVICE* m_tree = nullptr;
    QPushButton* m_add_device_button = nullptr;
    QPushButton* m_add_partition_button = nullptr;
    QPushButton* m_edit_button = nullptr;
    QPushButton* m_remove_button = nullptr;
    QPushButton* m_select_button = nullptr;
    QLineEdit* m_flash_loader_edit = nullptr;
};
