// The view of the generator window's input files: it owns the input-file
// model, passes the input-files page's requests on to it after a first
// check of the kind of file, and relays the model's signals and the view's
// current-row changes. Adding a bitstream reads the file on Qt's pool while
// the window waits behind its busy dialog; the add itself then runs on the
// GUI thread and the new row is opened.
#pragma once

#include "pfg_model_input_files.h"

#include "widgets.h"

#include <QFutureWatcher>

#include <memory>

class PFG_WAIT_STATE;

class PFG_TREE_INPUT_FILES : public VFCQ_TREE_VIEW
{
    Q_OBJECT
public:
    PFG_TREE_INPUT_FILES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg, std::shared_ptr<PFG_FRAME_WND_CACHE> cache,
                         QWidget* parent);
    ~PFG_TREE_INPUT_FILES() override;

    void set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg);
    void refresh();
    void add_bitstream(const FIO_PATH& path);
    void add_sof_file(const FIO_PATH& path, const std::string& bitstream_id);
    void add_raw_data(const FIO_PATH& path);
    void remove_bitstream(const std::string& bitstream_id);
    void remove_sof_file(const std::string& path, const std::string& bitstream_id);
    void remove_raw_data(const std::string& raw_file_id);
    void update_bitstream_properties(const std::string& bitstream_id, const FIO_PATH& path, PFG_PARAM_LIST values);
    void update_raw_data_properties(const std::string& raw_file_id, const FIO_PATH& path, PFG_PARAM_LIST values);

    PFG_MODEL_INPUT_FILES* get_model() const;
    bool is_adding() const { return m_busy_dlg != nullptr; }

public slots:
    void add_bitstream_finished();

signals:
    void current_changed(const QModelIndex& current, const QModelIndex& previous);
    void input_files_changed();
    void device_changed(const QString& device_name);

private:
    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
    VFCQ_BUSY_DLG* m_busy_dlg = nullptr;
    QFutureWatcher<PFG_INPUT_FILE_FACTS> m_watcher;
    FIO_PATH m_adding;
    std::unique_ptr<PFG_WAIT_STATE> m_wait_state;
};
