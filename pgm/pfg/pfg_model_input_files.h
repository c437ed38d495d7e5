// The item model behind the generator window's input-files tree: the
// project's bitstreams (each holding SRAM object files) and raw data files in
// five columns. It keeps no copy of the input files: every query reads the
// shared project tree, every change goes through PFG_FILE_ASSISTANT. It
// checks whether a file may join the project, records the input device's
// facts in the window's cache, and shares signing settings between files of
// the families that share them.
//
// Reading a new file (its device, compiled scheme and encryption option)
// is separate from adding it: read_file_facts only reads and may run on
// Qt's pool; the add, its refusal messages and the row notifications run on
// the GUI thread.
//
// What reading a file told (the precheck's result, and the facts of an
// SRAM object file) is kept per path, size and modification time, so
// painting and refreshing the tree read no file again until one changes.
//
// Stricter than the plain rules: a file the file assistant refuses adds no
// row and reports no success; raw data paths stay absolute in the tree like
// every other path (the project is made relative only when it is saved).
#pragma once

#include "pfg_file_assistant.h"
#include "pfg_frame_wnd_cache.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>

// What reading an SRAM object file told about it.
struct PFG_INPUT_FILE_FACTS
{
    bool passed = false;
    const PGM_DEVICE* device = nullptr;
    std::string device_text;
    std::string error;
    // Family 67: the scheme compiled into the file.
    bool has_compiled_scheme = false;
    PGMIO_CONFIG_SCHEME compiled_scheme = PGMIO_ILLEGAL_SCHEME;
    // Families 25 and 45: the file's encryption option.
    bool encryption = false;
};

class PFG_MODEL_INPUT_FILES : public QAbstractItemModel
{
    Q_OBJECT
public:
    static const QStringList COLUMN_LABELS;
    static const std::string BITSTREAM_ID_PREFIX;
    static const std::string RAW_FILE_ID_PREFIX;

    PFG_MODEL_INPUT_FILES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg, std::shared_ptr<PFG_FRAME_WND_CACHE> cache,
                          QObject* parent);
    ~PFG_MODEL_INPUT_FILES() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void refresh();
    // Reads the file's facts; touches neither the project nor the cache.
    static PFG_INPUT_FILE_FACTS read_file_facts(const FIO_PATH& path);
    // The new bitstream's top-level row, or -1 when the file was refused.
    int add_bitstream(const FIO_PATH& path);
    int add_bitstream(const FIO_PATH& path, const PFG_INPUT_FILE_FACTS& facts);
    bool add_sof_file(const FIO_PATH& path, const std::string& bitstream_id);
    bool add_sof_file(const FIO_PATH& path, const std::string& bitstream_id, const PFG_INPUT_FILE_FACTS& facts);
    bool add_raw_data(const FIO_PATH& path);
    void remove_bitstream(const std::string& bitstream_id);
    void remove_sof_file(const std::string& path, const std::string& bitstream_id);
    void remove_raw_data(const std::string& raw_file_id);
    void update_bitstream_properties(const std::string& bitstream_id, const FIO_PATH& path, PFG_PARAM_LIST& values);
    void update_raw_data_properties(const std::string& raw_file_id, const FIO_PATH& path, PFG_PARAM_LIST values);
    std::vector<PGM_COMMON_XML_ELEMENT*> get_top_level_items() const;

    bool check_config_mode(const PFG_INPUT_FILE_FACTS& facts) const;
    bool check_support_multiple_images(const PGM_DEVICE* device) const;
    bool update_cache(const FIO_PATH& path, const PFG_INPUT_FILE_FACTS& facts);

    void inherit_bitstream_properties(const std::string& bitstream_id, const FIO_PATH& path, PFG_PARAM_LIST& request);
    void populate_bitstream_properties(const std::string& bitstream_id, const FIO_PATH& path,
                                       const PFG_PARAM_LIST& values);

    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;

signals:
    void input_files_changed();
    void device_changed(const QString& device_name);

private:
    QVariant get_file_path_column_data(const QModelIndex& index, int role) const;
    QVariant get_device_column_data(const QModelIndex& index, int role) const;
    QVariant get_compression_column_data(const QModelIndex& index, int role) const;
    QVariant get_encryption_column_data(const QModelIndex& index, int role) const;
    QVariant get_hps_file_column_data(const QModelIndex& index, int role) const;
    bool set_file_path_column_data(const QModelIndex& index, const QVariant& value, int role);

    // A file's facts, read again only when its size or time changed; raw
    // data files are only prechecked (without the raw binary parse).
    struct KEPT_FACTS
    {
        long long size = -1;
        long long mtime_ns = -1;
        PFG_INPUT_FILE_FACTS facts;
    };
    PFG_INPUT_FILE_FACTS facts_of(const std::string& path, bool sof) const;
    void keep_facts(const std::string& path, const PFG_INPUT_FILE_FACTS& facts) const;
    int bitstream_row(const std::string& bitstream_id) const;
    int raw_file_row(const std::string& raw_file_id) const;
    std::string free_id(const std::string& prefix, bool bitstream) const;
    void clear_device_facts();

    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
    mutable std::mutex m_display_mutex;
    mutable std::map<std::string, KEPT_FACTS> m_kept_facts;
};
