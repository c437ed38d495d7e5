// The partial-reconfiguration outputs of the converter window: a partial-
// masked SRAM object file from a mask settings file and an SRAM object file,
// the PR raw binary file of a partial-masked file (through the pre-
// generation check), and merged mask settings or partial-masked files.
// Each asks before it overwrites the output and reports like Generate.
//
// An acknowledged message answers 1 here, never 6: a missing input or a
// device mismatch ends the run. A key-programming file asked for and not
// written fails the PR raw-binary run, naming it.
#include "cpfq_frame_wnd.h"

#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "cpfcore_written_files.h"
#include "filepaths.h"
#include "pgmio_pr_interface.h"
#include "widgets.h"

#include <QStandardItem>

#include <vector>

void CPFQ_FRAME_WND::generate_pr_output()
{
    if (m_is_pmsf_pft)
        generate_pr_pmsf_file(6);
    else if (m_is_prrbf_pft)
        generate_pr_rbf_file(6);
    else if (m_is_merge_msf_pft)
        merge_pr_files(6, fio_get_extension_type(".msf"));
    else if (m_is_merge_pmsf_pft)
        merge_pr_files(6, fio_get_extension_type(".pmsf"));
}

void CPFQ_FRAME_WND::show_result(bool generated, const std::string& name)
{
    VFCQ_WAIT_CURSOR::end();
    cpfq_show(generated ? MSG_CPFQ::O::COF_SUCCESSFULLY_GENERATED(name) : MSG_CPFQ::O::COF_FAILURE(name), this);
}

void CPFQ_FRAME_WND::generate_pr_pmsf_file(int answer)
{
    const std::string name = m_output_file.fullpath();
    if (written_over_read({name}, {m_pmsf_msf_file, m_pmsf_sof_file}) || !may_overwrite(m_output_file) ||
        answer != 6)
        return;
    if (!FIO_FILE_SYSTEM::exists(m_pmsf_msf_file) || !FIO_FILE_SYSTEM::exists(m_pmsf_sof_file))
    {
        answer = cpfq_show(MSG_CPFQ::O::MISSING_INPUT_FILES(), this);
        m_file_tree->setFocus(Qt::OtherFocusReason);
        if (answer != 6)
            return;
    }
    if (m_pmsf_msf_device != m_pmsf_sof_device)
    {
        answer = cpfq_show(MSG_CPFQ::O::MISMATCH_ON_DEVICE_NAME(m_pmsf_msf_device, m_pmsf_sof_device), this);
        m_file_tree->setFocus(Qt::OtherFocusReason);
        if (answer != 6)
            return;
    }
    show_result(PGMIO_PR_INTERFACE::pgmio_pr_generate_pmsf(FIO_PATH(m_pmsf_msf_file), FIO_PATH(m_pmsf_sof_file),
                                                           m_output_file),
                name);
}

void CPFQ_FRAME_WND::generate_pr_rbf_file(int answer)
{
    auto setup = std::make_unique<PGMIO_CCF>(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
    const QStandardItem* page = m_file_tree_model->item(0);
    if (!page || !page->hasChildren())
    {
        answer = cpfq_show(MSG_CPFQ::O::MISSING_INPUT_FILES(), this);
        m_file_tree->setFocus(Qt::OtherFocusReason);
    }
    if (answer != 6)
        return;
    const TREE_ITEM* file = get_file_tree_item(get_tree_index(1));
    if (!file || file->tree_item_type != PMSF_FILE_TT)
        CPFQ_INTERNAL_ERROR("tree_item->tree_item_type == PMSF_FILE_TT");
    if (!precheck(setup.get()))
        return;
    const FIO_PATH output = setup->get_output_file();
    if (design_in_the_clear(*setup) ||
        written_over_read(written_files(*setup, output, false), cpfcore_setup_files(*setup)) || !may_overwrite(output))
        return;
    cpfq_msg_debug("Generating PR commands and writing output file...");
    if (!PGMIO_PR_INTERFACE::process_pr_commands(setup.get()))
    {
        show_result(false, output.fullpath());
        return;
    }
    if (!setup->generate_key_prog_file(FIO_PATH(output)))
    {
        show_result(false, setup->get_kpf_path().fullpath().empty() ? output.fullpath() : setup->get_kpf_path().fullpath());
        return;
    }
    show_result(true, output.fullpath());
}

void CPFQ_FRAME_WND::merge_pr_files(int answer, FIO_EXTENSION_TYPE kind)
{
    QStandardItem* page = m_file_tree_model->item(0);
    const int n = page ? page->rowCount() : 0;
    if (n < 2)
    {
        cpfq_show(MSG_CPFQ::O::MISSING_MERGE_INPUT_FILES(), this);
        m_file_tree->setFocus(Qt::OtherFocusReason);
        return;
    }
    const TREE_ITEM* page_item = get_tree_item_from_standard_item(page);
    if (!page_item || (page_item->tree_item_type != MSF_DATA_TT && page_item->tree_item_type != PMSF_DATA_TT))
        CPFQ_INTERNAL_ERROR("Unrecognized file type in file tree.");
    std::vector<FIO_PATH> inputs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        QStandardItem* cell = page->child(i);
        const TREE_ITEM* item = cell ? get_tree_item_from_standard_item(cell) : nullptr;
        if (!item || (item->tree_item_type != MSF_FILE_TT && item->tree_item_type != PMSF_FILE_TT))
            CPFQ_INTERNAL_ERROR("Unrecognized file type in file tree.");
        if (cell->rowCount() != 0)
            CPFQ_INTERNAL_ERROR("row_count == 0");
        const std::string path = item->file_path.fullpath();
        if (!FIO_FILE_SYSTEM::exists(path))
        {
            cpfq_show(MSG_CPFQ::O::CANT_ADD_SOF_FILE(path), this);
            return;
        }
        inputs[size_t(i)] = FIO_PATH(path);
    }
    std::vector<std::string> read;
    for (const FIO_PATH& input : inputs)
        read.push_back(input.fullpath());
    if (written_over_read({m_output_file.fullpath()}, read) || !may_overwrite(m_output_file) || answer != 6)
        return;
    const bool merged = PGMIO_PR_INTERFACE::merge_pr_files(inputs.data(), m_output_file, kind, n);
    show_result(merged, m_output_file.fullpath());
}
