// The configuration-device tree: the model's four columns with every device
// and partition row open after a rebuild and after a device is added, the
// model's change signals and the current-row change relayed, and the
// model's edits offered under their own names.
#pragma once

#include "pfg_model_config_device.h"

#include "widgets.h"

#include <memory>
#include <string>

class PFG_TREE_CONFIG_DEVICE : public VFCQ_TREE_VIEW
{
    Q_OBJECT
public:
    PFG_TREE_CONFIG_DEVICE(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg, std::shared_ptr<PFG_FRAME_WND_CACHE> cache,
                           QWidget* parent = nullptr);
    ~PFG_TREE_CONFIG_DEVICE() override;

    void set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg);
    void refresh();
    void recursive_expand(const QModelIndex& index);
    void clear();
    int add_device(const std::string& type, bool flag);
    std::string get_device(int row) const;
    void update_device(const std::string& device_id, const DSET_QNBY_DEV_OPTIONS_INFO& options);
    // Partitions added here have no fixed size and no extra space.
    void add_partition(const std::string& partition_id, bool reserved, const std::string& start, const std::string& end,
                       const std::string& input_id, const std::string& device_id, bool fixed_start, bool fixed_end,
                       bool has_page, unsigned page);
    void update_partition(const std::string& partition_id, const std::string& start, const std::string& end,
                          const std::string& input_id, const std::string& old_partition_id,
                          const std::string& device_id, bool fixed_start, bool fixed_end, bool has_page,
                          unsigned page);
    void remove_partition(const std::string& partition_id, const std::string& device_id);
    void remove_device(const std::string& device_id);
    QModelIndex parent(const QModelIndex& index) const;
    PFG_MODEL_CONFIG_DEVICE* get_model() const;

signals:
    void current_changed(const QModelIndex& current, const QModelIndex& previous);
    void config_device_changed();
    void partition_changed();

private:
    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
};
