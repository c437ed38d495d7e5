// The output-files page: the output directory (typed or browsed), the base
// name, the output-file tree whose check boxes choose the files to
// generate, and "Edit..." for the options of a checked type that has them.
// The directory goes to the cache and every output file at each change;
// the name goes to the tree's model, which writes cache and project.
#pragma once

#include "pfg_frame_wnd_cache.h"
#include "pfg_xml_classes.h"

#include <QWidget>

#include <memory>

class PFG_TREE_OUTPUT_FILES;
class QLineEdit;
class QPushButton;

#define PFG_DEFAULT_OUTPUT_FILE_NAME "output_file"

class PFG_TAB_OUTPUT_FILES : public QWidget
{
    Q_OBJECT
public:
    PFG_TAB_OUTPUT_FILES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg, std::shared_ptr<PFG_FRAME_WND_CACHE> cache,
                         QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PFG_TAB_OUTPUT_FILES() override;

    void set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg);
    // The fields from the project's first output file, and the tree anew.
    void refresh();
    void reset();

    // Why the base name cannot name the output files, empty when it can:
    // the files are made in the output directory, so a name with a folder
    // part, one that is a folder or one too long for a file once its
    // extension is added is refused. The box takes no such name as typed
    // (the refusal shows beside it), nor does any other way in.
    static QString refusal_of_name(const QString& name);

    QLineEdit* get_name_edit() const { return m_name_edit; }
    QLineEdit* get_directory_edit() const { return m_directory_edit; }
    QPushButton* get_browse_button() const { return m_browse_button; }
    QPushButton* get_edit_button() const { return m_edit_button; }
    PFG_TREE_OUTPUT_FILES* get_tree() const { return m_tree; }

signals:
    void directory_changed(const QString& directory);
    void output_file_check_state_changed();

public slots:
    void refresh_output_file_tree(PGMIO_CONFIG_SCHEME mode, bool is_mode_changed);

private slots:
    void set_directory(const QString& directory);
    void browse_directory();
    void update_edit_button();
    void edit();

protected:
    // An emptied field gets its default back when it loses the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
    QLineEdit* m_name_edit;
    QLineEdit* m_directory_edit;
    QPushButton* m_browse_button;
    PFG_TREE_OUTPUT_FILES* m_tree;
    QPushButton* m_edit_button;
};
