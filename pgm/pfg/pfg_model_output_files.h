// The model of the output-file tree: every output file type the file-type
// table offers for the cache's scheme, family and file mask, primary types
// on top and their secondary and periphery types beneath. A row's check box
// is a view of the project: checking adds the output (or secondary) file
// through PFG_FILE_ASSISTANT, unchecking removes it, and refresh checks the
// rows of the files the project holds and drops the files no row offers.
// Rows checked together must share a file category.
//
// The model keeps no copy of the project; it reads the project and the
// cache at every call.
#pragma once

#include "pfg_file_type_tree_node.h"
#include "pfg_frame_wnd_cache.h"
#include "pfg_xml_classes.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <memory>
#include <string>

class PFG_MODEL_OUTPUT_FILES : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int COLUMN_FILE_DESCRIPTION = 0;
    static constexpr int COLUMN_FILE_NAME = 1;
    static constexpr int NUMBER_OF_COLUMN = 2;

    PFG_MODEL_OUTPUT_FILES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg, std::shared_ptr<PFG_FRAME_WND_CACHE> cache,
                           QObject* parent = nullptr);
    ~PFG_MODEL_OUTPUT_FILES() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg) { m_pfg = std::move(pfg); }
    void clear();
    void refresh();
    PFG_FILE_TYPE get_file_type(const QModelIndex& index) const;
    Qt::CheckState get_check_state(const QModelIndex& index) const;
    // The stored name: the base name; a secondary file whose type another
    // output of the project also has adds "_" and the parent's extension
    // without its dot.
    std::string get_full_file_name(PFG_FILE_TYPE file_type, PFG_FILE_TYPE parent) const;
    std::string get_full_file_name(const PFG_FILE_TYPE_TREE_NODE* node) const;

signals:
    void check_state_changed(const QModelIndex& index);

public slots:
    // A new base name: the cache's and every output and secondary file's.
    void update_file_name(const QString& name);

private:
    const PGM_COMMON_XML_PFG_SECONDARY_FILE* find_secondary(PFG_FILE_TYPE file_type, PFG_FILE_TYPE parent) const;
    bool held_by_another_output(PFG_FILE_TYPE file_type, PFG_FILE_TYPE parent) const;
    // "_" and the parent's extension without its dot: "_jic".
    std::string kept_file_name(const PFG_FILE_TYPE_TREE_NODE* node) const;
    static std::string parent_suffix(PFG_FILE_TYPE parent);
    static bool follows_output_name(const std::string& secondary, const std::string& output, PFG_FILE_TYPE parent);
    PFG_FILE_TYPE_TREE_NODE* node_of(const QModelIndex& index) const;
    QModelIndex index_of(PFG_FILE_TYPE_TREE_NODE* node, int column = COLUMN_FILE_DESCRIPTION) const;
    QVariant get_file_description_column_data(const PFG_FILE_TYPE_TREE_NODE* node, int role) const;
    QVariant get_file_name_column_data(const PFG_FILE_TYPE_TREE_NODE* node, int role) const;
    bool set_file_description_column_data(const QModelIndex& index, const QVariant& value, int role);
    bool recursive_set_check_state(PFG_FILE_TYPE_TREE_NODE* node, int check_state, bool cascade);
    bool check(PFG_FILE_TYPE_TREE_NODE* node);
    bool uncheck(PFG_FILE_TYPE_TREE_NODE* node);
    void attach_inputs(PFG_FILE_TYPE file_type);
    bool admitted(PFG_FILE_TYPE file_type) const;
    void add_file_type(PFG_FILE_TYPE file_type, PFG_FILE_TYPE parent, PFG_FILE_TYPE grandparent);
    void recursive_add_file_type(PFG_FILE_TYPE file_type, PFG_FILE_TYPE parent, PFG_FILE_TYPE grandparent);
    void recursive_set_enabled(PFG_FILE_TYPE_TREE_NODE* node, bool enabled);
    void update_tree_enabled_state();
    void refresh_tree_nodes();
    // Announces every row whose check or enabled state differs from the
    // snapshot (a cascade, the enabling of other rows).
    struct ROW_STATE;
    std::vector<ROW_STATE> snapshot() const;
    void announce_changes(const std::vector<ROW_STATE>& before, const PFG_FILE_TYPE_TREE_NODE* clicked);

    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
    std::shared_ptr<PFG_FILE_TYPE_TREE_NODE> m_root;
};
