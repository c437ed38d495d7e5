// The model of the configuration-device tree: the project's flash devices,
// their partitions and the MBR entries a loaded project holds, in four
// columns (device or id, start, end, input file). It keeps no copy: rows and
// texts come from the project tree at each call, and every change goes into
// the tree through PFG_FILE_ASSISTANT before the views are told.
#pragma once

#include "pfg_frame_wnd_cache.h"
#include "pfg_xml_classes.h"

#include "dset_qnby_dev_options_info.h"

#include <QAbstractItemModel>

#include <memory>
#include <string>

class PFG_MODEL_CONFIG_DEVICE : public QAbstractItemModel
{
    Q_OBJECT
public:
    PFG_MODEL_CONFIG_DEVICE(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg, std::shared_ptr<PFG_FRAME_WND_CACHE> cache,
                            QObject* parent = nullptr);
    ~PFG_MODEL_CONFIG_DEVICE() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg);
    void refresh();
    void clear();
    std::string get_device(int row) const;
    int add_device(const std::string& type, bool unused);
    void update_device(const std::string& device_id, const DSET_QNBY_DEV_OPTIONS_INFO& options);
    void add_partition(const std::string& partition_id, bool reserved, const std::string& start, const std::string& end,
                       const std::string& input_id, const std::string& device_id, unsigned size, unsigned extra_space,
                       bool fixed_start, bool fixed_end, bool has_page, unsigned page);
    void update_partition(const std::string& partition_id, const std::string& start, const std::string& end,
                          const std::string& input_id, const std::string& old_partition_id,
                          const std::string& device_id, bool fixed_start, bool fixed_end, bool has_page,
                          unsigned page);
    void remove_partition(const std::string& partition_id, const std::string& device_id);
    void remove_device(const std::string& device_id);
    void add_mbr_partition(const std::string& partition_id, bool reserved, const std::string& start,
                           const std::string& end, const std::string& input_id, const std::string& mbr_id,
                           const std::string& device_id, bool fixed_start, bool fixed_end);
    void remove_mbr_partition(const std::string& partition_id, const std::string& mbr_id, const std::string& device_id);

signals:
    void config_device_changed();
    void partition_changed();

private:
    PGM_COMMON_XML_ELEMENT* flash_devices() const;
    PGM_COMMON_XML_ELEMENT_LIST rows_of(PGM_COMMON_XML_ELEMENT* parent) const;
    int device_row(const std::string& device_id) const;
    QModelIndex device_index(const std::string& device_id) const;
    QVariant get_device_column_data(const QModelIndex& index, int role) const;
    QVariant get_start_addr_column_data(const QModelIndex& index, int role) const;
    QVariant get_end_addr_column_data(const QModelIndex& index, int role) const;
    // A partition's start or end address as shown; "auto" is "<auto>".
    QVariant get_address_column_data(const QModelIndex& index, int role, const char* attribute) const;
    QVariant get_input_file_column_data(const QModelIndex& index, int role) const;
    QString input_file_text(PGM_COMMON_XML_ELEMENT* partition) const;
    // Bit stream (true) or raw file (false); an id of neither is refused.
    bool input_is_bitstream(const std::string& input_id) const;
    void assign(const std::string& partition_id, const std::string& input_id, bool has_page, unsigned page,
                bool page_for_raw_file);
    void check_quenby_options(const std::string& partition_id, const std::string& device_id);

    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
};
