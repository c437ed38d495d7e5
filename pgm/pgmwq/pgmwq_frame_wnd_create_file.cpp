// "Create JAM, JBC, SVF or ISC File...": the window's chain written into a
// programming script by the engine. Every device must be known and named
// once, no file may hold unsaved data, and at most one device may carry
// parallel flashes; the create-file dialog then chooses the type, the name
// and the SVF settings. A device without file whose flash child has a .jic
// or .pof gets its loader helper image as its file for the run only
// (through the tree's normal file change, so the row's flashes and ticks
// come along) and loses it again before the window is refreshed.
#include "pgmwq_frame_wnd.h"

#include "cpfcore_vector_files.h"
#include "cpfcore_written_files.h"
#include "pgme_programmer.h"
#include "pgmio_ccf.h"
#include "pgmio_svf.h"
#include "pgmwq.h"
#include "pgmwq_create_file_dlg.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"

#include <QAction>
#include <QFileInfo>

#include <memory>

namespace {

constexpr const char* k_source = "pgmwq_frame_wnd";
constexpr const char* k_unknown_prefix = "UNKNOWN";

// The refusal of the first element that cannot be written; null when the
// element can be.
MSG_O* refusal_of(const PGM_CHAIN_ELEMENT* element, unsigned& parallel_loaders)
{
    if (element->has_pfl_child && ++parallel_loaders >= 2)
        return MSG_PGMWQ::O::NO_SUPPORT_FOR_MULTIPLE_DEVICES_EACH_WITH_CFI();
    std::string file = element->get_filename();
    if (!file.empty() && file.back() == '*')
    {
        file.pop_back();
        return MSG_PGMWQ::O::CANT_CREATE_JAM_FILE_UNSAVE_FILE(file);
    }
    const std::string& name = element->get_device_name();
    if (name.compare(0, std::char_traits<char>::length(k_unknown_prefix), k_unknown_prefix) == 0)
        return MSG_PGMWQ::O::CANT_CREATE_JAM_FILE_UNKNOWN_DEVICE(name);
    if (is_device_name_multiple(name))
        return MSG_PGMWQ::O::CANT_CREATE_JAM_FILE_MULTIPLE_DEVICE_NAME(name);
    return nullptr;
}

// The element's flash work needs its loader's helper image, and the image
// is there: its path; empty otherwise.
FIO_PATH needed_helper_image(const PGM_CHAIN_ELEMENT* element)
{
    FIO_PATH helper;
    if (!element->get_filename().empty() || !(element->has_sfl_jic_child() || element->has_pfl_pof_child()))
        return helper;
    PGM_CHAIN_ELEMENT::get_helper_filename(element->get_device(), helper, element->has_pfl_child, nullptr,
                                           PGM_HELPER_TYPE_FACTORY);
    if (helper.fullpath().empty() || !FIO_FILE_SYSTEM::exists(helper.fullpath()))
        return FIO_PATH();
    return helper;
}

// Why the file may not be written: it is (links followed) a file the
// chain's rows read, or a loader's helper image the run lends a row; empty
// when it is none of them.
std::string output_over_input(const std::string& output, const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    std::vector<std::string> inputs = cpfcore_chain_files(chain);
    for (const PGM_CHAIN_ELEMENT* element : chain)
        if (const std::string helper = needed_helper_image(element).fullpath(); !helper.empty())
            inputs.push_back(helper);
    std::string refused;
    return cpfcore_overwrite_refusal({output}, inputs, "the chain", refused);
}

// A file that would check the ID codes and claim the rest is refused, as
// zentrel_cpf refuses it: a row must have the operation ticked, no ticked
// row may hold a file the vector file can't play as asked, and the file may
// not replace one the chain reads. False,
// with error 19444 whose text is kept, when the file would not do it.
bool file_does_what_is_asked(const PGMWQ_CREATE_FILE_DLG& dialog, const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                             std::string& kept)
{
    CPFCORE_VECTOR_FILE file;
    if (dialog.m_file_type == PGMWQ_CREATE_FILE_DLG::CONVERT_SVF)
    {
        const bool verify = dialog.m_verify_operation == 1;
        file = {PGMIO_SVF::convert_svfe_op_to_pgm_op_mask(verify ? SVFE_VERIFY : SVFE_PROGRAM, dialog.m_blank_check),
                verify ? "Verify" : "Program", false};
    }
    else
        file = {PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK, "Program, Verify or Blank-Check", true};
    const std::string output = dialog.m_file_path.fullpath();
    std::string refusal = cpfcore_chain_refusal(chain, file, "the chain");
    if (refusal.empty())
        refusal = output_over_input(output, chain);
    if (refusal.empty())
        return true;
    kept = refusal;
    return cpfcore_refuse(output, refusal);
}

}  // namespace

QAction* PGMWQ_FRAME_WND::create_pgmw_jam_file_action()
{
    return m_create_jam_action ? m_create_jam_action : ZUI_FRAME_WND::create_pgmw_jam_file_action();
}

bool PGMWQ_FRAME_WND::enable_create_pgmw_jam_file_action() const
{
    return m_create_jam_action && m_create_jam_action->isEnabled();
}

void PGMWQ_FRAME_WND::on_create_jam_action()
{
    zui_run_guarded([this] {
        // Whatever the outcome, the automation's dialog marker falls.
        struct MARKER_RESET
        {
            int& marker;
            ~MARKER_RESET() { marker = 0; }
        } marker_reset{m_open_dialog};
        m_file_created = false;
        m_file_refusal.clear();
        const std::vector<PGM_CHAIN_ELEMENT*> chain = m_device_tree_model->get_device_chain();
        bool all_sdm = true;
        bool sdm_with_operations = false;
        if (!check_chain_for_file_creation(chain, all_sdm, sdm_with_operations))
            return;
        PGMIO_FILE_OPTIONS options;
        std::string max_frequency;
        pgmio_get_max_tck_frequency(chain, max_frequency);
        if (!max_frequency.empty())
            options.m_frequency = max_frequency;
        PGMWQ_CREATE_FILE_DLG dialog(default_programming_file_path(), &options, this);
        // Secure device managers are configured by STAPL programs only.
        if (all_sdm || sdm_with_operations)
        {
            dialog.set_ignore_convert_type(PGMWQ_CREATE_FILE_DLG::CONVERT_SVF);
            dialog.set_ignore_convert_type(PGMWQ_CREATE_FILE_DLG::CONVERT_ISC);
            dialog.update_convert_file_type();
        }
        if (dialog.exec() == 0 || !file_does_what_is_asked(dialog, chain, m_file_refusal))
            return;
        write_programming_file(dialog);
    });
}

bool PGMWQ_FRAME_WND::check_chain_for_file_creation(const std::vector<PGM_CHAIN_ELEMENT*>& chain, bool& all_sdm,
                                                    bool& sdm_with_operations)
{
    unsigned parallel_loaders = 0;
    for (const PGM_CHAIN_ELEMENT* element : chain)
    {
        const PGM_DEVICE* device = element->get_device();
        if (device == nullptr)
            PGMWQ_INTERNAL_ERROR("no device", k_source);
        if (MSG_O* refusal = refusal_of(element, parallel_loaders))
        {
            m_file_refusal = refusal->get_text();
            pgmwq_show_and_delete(refusal);
            return false;
        }
        const bool sdm = device->get_device_info().use_sdm;
        all_sdm = all_sdm && sdm;
        sdm_with_operations = sdm_with_operations || (sdm && element->get_operation_mask() != 0);
    }
    return true;
}

FIO_PATH PGMWQ_FRAME_WND::default_programming_file_path()
{
    std::string name = vfcq_qstring_to_stl_string(QFileInfo(get_document()).fileName());
    const size_t mark = name.find('*');
    if (mark != std::string::npos)
        name.erase(mark, 1);
    FIO_PATH path = m_manager->get_file_directory();
    path.filename(name);
    return path;
}

void PGMWQ_FRAME_WND::write_programming_file(const PGMWQ_CREATE_FILE_DLG& dialog)
{
    bool written = false;
    {
        const std::unique_ptr<VFCQ_BUSY_DLG> busy(
            new VFCQ_BUSY_DLG(tr("Please wait while Programmer is processing..."), tr("Programmer"), this));
        if (m_device_tree->m_create_temp_default_image_bitfied)
            PGMWQ_INTERNAL_ERROR("m_create_temp_default_image_bitfied == NULL", k_source);
        // The helper images leave again and the window is refreshed also
        // when an internal error ends the run.
        struct RUN_END
        {
            PGMWQ_FRAME_WND* frame;
            ~RUN_END() { frame->remove_helper_images(); }
        } run_end{this};
        attach_helper_images(m_device_tree_model->get_device_chain());
        m_manager->set_file_directory(dialog.m_file_path);
        m_device_tree->check_for_update();
        written = generate_programming_file(dialog, m_manager->m_device_chain);
    }
    if (!written)
        return;
    m_file_created = true;
    zui_prepare_for_modal_dlg_if_in_test(PGMWQ_TCL_MODAL_DIALOG_ACCEPT, 1000);
    pgmwq_show_and_delete(MSG_PGMWQ::O::CREATE_JAM_OR_JBC_FILE_DONE());
}

void PGMWQ_FRAME_WND::attach_helper_images(const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    // A helper image only lends its data to the file: the document (the
    // rows' files and ticks) is as it was, so the file change marks nothing.
    const bool was_modified = isWindowModified();
    const int rows = m_device_tree_model->rowCount();
    m_device_tree->m_create_temp_default_image_bitfied = std::make_unique<unsigned char[]>(size_t(rows));
    for (int i = 0; i < rows && size_t(i) < chain.size(); ++i)
    {
        const FIO_PATH helper = needed_helper_image(chain[size_t(i)]);
        if (helper.fullpath().empty())
            continue;
        // The row's new element is made from the image: it keeps the
        // device's ticks, as the file is written for them.
        const unsigned mask = chain[size_t(i)]->get_operation_mask();
        const QModelIndex row = m_device_tree_model->index(i, 0);
        if (!m_device_tree->change_file_confirm(QString::fromStdString(helper.fullpath()), row))
            continue;
        m_device_tree->m_create_temp_default_image_bitfied[size_t(i)] = 1;
        if (PGM_CHAIN_ELEMENT* attached = m_device_tree_model->get_element(row))
            attached->set_operation_mask(mask);
    }
    setWindowModified(was_modified);
}

void PGMWQ_FRAME_WND::remove_helper_images()
{
    // The chain the engine wrote: the manager's, whose elements the rows share.
    const std::vector<PGM_CHAIN_ELEMENT*> chain = m_manager->m_device_chain;
    const size_t rows = size_t(m_device_tree_model->rowCount());
    if (m_device_tree->m_create_temp_default_image_bitfied)
        for (size_t i = 0; i < chain.size() && i < rows; ++i)
            if (m_device_tree->m_create_temp_default_image_bitfied[i] == 1)
                chain[i]->set_filename(std::string());
    m_device_tree->m_create_temp_default_image_bitfied.reset();
    m_device_tree->update(QModelIndex());
    update();
}

bool PGMWQ_FRAME_WND::generate_programming_file(const PGMWQ_CREATE_FILE_DLG& dialog,
                                                const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    if (dialog.m_file_type == PGMWQ_CREATE_FILE_DLG::CONVERT_SVF)
        return PGME_PROGRAMMER::generate_svf_files(&chain, dialog.m_file_path,
                                                   dialog.m_verify_operation == 1 ? SVFE_VERIFY : SVFE_PROGRAM,
                                                   dialog.m_blank_check, dialog.m_tck_frequency,
                                                   dialog.m_supply_voltage);
    return PGME_PROGRAMMER::generate_jam_files(&chain, dialog.m_file_path);
}
