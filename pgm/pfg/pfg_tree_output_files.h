// The output-file tree of the output-files page: the model's two columns,
// rows open exactly while checked, and the lookups the page's buttons need
// (a row's check state by its types from the top, the types from the top
// row down to the current row).
#pragma once

#include "pfg_model_output_files.h"

#include "widgets.h"

#include <memory>
#include <vector>

class PFG_TREE_OUTPUT_FILES : public VFCQ_TREE_VIEW
{
    Q_OBJECT
public:
    PFG_TREE_OUTPUT_FILES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg, std::shared_ptr<PFG_FRAME_WND_CACHE> cache,
                          QWidget* parent = nullptr);
    ~PFG_TREE_OUTPUT_FILES() override;

    void set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg);
    void clear();
    void refresh();
    // The row found type by type from the top; a type missing at a level is
    // looked for at the same level as the next one. Unchecked when none.
    Qt::CheckState get_check_state(const std::vector<PFG_FILE_TYPE>& path) const;
    Qt::CheckState get_check_state(PFG_FILE_TYPE file_type, PFG_FILE_TYPE parent, PFG_FILE_TYPE grandparent) const;
    // Empty without a selection.
    std::vector<PFG_FILE_TYPE> get_current_file_type() const;
    PFG_MODEL_OUTPUT_FILES* get_model() const;

signals:
    void check_state_changed();
    void selection_changed();

public slots:
    void update_file_name(const QString& name);

private slots:
    void update_children_visibility(const QModelIndex& index);

private:
    QModelIndex find(const std::vector<PFG_FILE_TYPE>& path) const;

    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
};
