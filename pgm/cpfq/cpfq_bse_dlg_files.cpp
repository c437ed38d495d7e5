// The security dialog's file inputs: the lock file to use or to generate,
// the key-programming file to generate or to take a partial-reconfiguration
// key and its vectors from, and the one file dialog they and the key files
// run with their own titles, filters and endings.
//
// A file chosen in an open dialog that exists keeps its name; only a new
// name gets the kind's ending, so a key file named "keys.txt" is read as
// chosen rather than as a "keys.key" that is not there.
#include "cpfq_bse_dlg.h"

#include "appframe.h"
#include "cpfq_msgs.h"
#include "pgm_device.h"
#include "pgmio_files.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

const char* const k_all_files = "All Files (*)";

QString filter_of(FIO_FILE_TYPE type)
{
    return QString::fromStdString(fio_get_file_type_filter(type, true));
}

QString project_directory()
{
    const ZUI_APP* app = zui_get_app();
    const ZUI_PRJ_UI_MGR* manager = app ? app->get_prj_ui_mgr() : nullptr;
    return manager ? manager->get_project_directory() : QString();
}

}  // namespace

std::string CPFQ_BSE_DLG::choose_file(const FILE_CHOICE& choice, FIO_PATH* full_path)
{
    VFCQ_FILE_DLG dialog(this);
    VFCQ_WAIT_CURSOR::begin();
    dialog.setModal(true);
    dialog.setNameFilters(choice.filters);
    dialog.setWindowTitle(choice.title);
    if (choice.mode == 1)
    {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setLabelText(QFileDialog::LookIn, "Save in:");
        dialog.setLabelText(QFileDialog::FileType, "Save as type:");
    }
    else if (choice.mode == 0)
    {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setLabelText(QFileDialog::LookIn, "Look in:");
        dialog.setLabelText(QFileDialog::FileType, "Files of type:");
    }
    const QString project = project_directory();
    if (!choice.start_folder.empty() && FIO_PATH::is_path_length_within_operating_system_limits(choice.start_folder))
    {
        if (!project.isEmpty())
            FIO_FILE_SYSTEM::set_current_directory(project.toLocal8Bit().toStdString());
        dialog.setDirectory(QString::fromLocal8Bit(choice.start_folder.c_str()));
    }
    VFCQ_WAIT_CURSOR::end();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    VFCQ_WAIT_CURSOR wait(true);
    FIO_PATH path(dialog.selectedFiles().front().toLocal8Bit().toStdString());
    if (choice.mode != 0 || !FIO_FILE_SYSTEM::exists(path.fullpath()))
        path.extension(choice.extension);
    if (full_path)
        *full_path = path;
    if (choice.relative && !project.isEmpty())
        return path.get_relative_to(project.toLocal8Bit().toStdString());
    return path.fullpath();
}

std::string CPFQ_BSE_DLG::key_file_dialog(bool open, const std::string&)
{
    FIO_PATH chosen;
    const std::string text =
        choose_file({open ? "Open Key File" : "Save Key File", {filter_of(FIO_FILE_TYPE_KEY), k_all_files}, open ? 0 : 1,
                     FIO_PATH().full_directory(), fio_get_default_extension_string(FIO_FILE_TYPE_KEY), true},
                    &chosen);
    if (!text.empty())
        m_key_file_path = chosen.fullpath();
    return text;
}

std::string CPFQ_BSE_DLG::input_zlk_file_dialog()
{
    return choose_file({"Open ZLK File", {filter_of(FIO_FILE_TYPE_ZLK)}, 0, FIO_PATH().full_directory(),
                        fio_get_default_extension_string(FIO_FILE_TYPE_ZLK), true},
                       nullptr);
}

std::string CPFQ_BSE_DLG::input_ekp_file_dialog()
{
    FIO_PATH chosen;
    const std::string text = choose_file({"Open EKP File", {filter_of(FIO_FILE_TYPE_EKP)}, 0,
                                          FIO_PATH().full_directory(), fio_get_extension_string(113), true},
                                         &chosen);
    if (!text.empty())
        m_kpf_input_file = chosen;
    return text;
}

void CPFQ_BSE_DLG::on_click_input_zlk_browse()
{
    m_changed = true;
    const std::string text = input_zlk_file_dialog();
    if (!text.empty())
        m_use_lock_edit->setText(QString::fromLocal8Bit(text.c_str()));
    enable_ok();
}

void CPFQ_BSE_DLG::on_click_gen_zcrypt_lockto_browse()
{
    m_changed = true;
    const std::string text = input_zlk_file_dialog();
    if (!text.empty())
        m_gen_lock_edit->setText(QString::fromLocal8Bit(text.c_str()));
}

void CPFQ_BSE_DLG::on_click_browse()
{
    m_changed = true;
    FIO_PATH chosen;
    const std::string text = choose_file({"Select File", {filter_of(FIO_FILE_TYPE_EKP), k_all_files}, 2,
                                          m_kpf_output_file.full_directory(), fio_get_extension_string(113), false},
                                         &chosen);
    if (text.empty())
        return;
    m_kpf_output_file = chosen;
    m_gen_kpf_edit->setText(QString::fromLocal8Bit(text.c_str()));
    m_gen_kpf = true;
    m_gen_kpf_check->setChecked(true);
    m_gen_kpf_edit->setEnabled(true);
}

void CPFQ_BSE_DLG::on_click_input_kpf_browse()
{
    m_changed = true;
    const std::string text = input_ekp_file_dialog();
    if (!text.empty())
    {
        m_use_kpf_edit->setText(QString::fromLocal8Bit(text.c_str()));
        read_input_ekp_file(m_kpf_input_file);
    }
    enable_ok();
}

void CPFQ_BSE_DLG::refuse_input_kpf()
{
    m_use_kpf_browse->setFocus(Qt::OtherFocusReason);
    m_kpf_input_file = FIO_PATH();
}

void CPFQ_BSE_DLG::read_input_ekp_file(FIO_PATH path)
{
    if (!FIO_FILE_SYSTEM::exists(path.fullpath()))
        return;
    PGMIO_BITFIELD* read = nullptr;
    const PGM_DEVICE* device = nullptr;
    std::string error;
    // A file that is there but does not read gives no key either: refused
    // like one without it, or OK would take the file for a key.
    const bool readable = PGMIO_DEVICE_FILE_READER::read_file(path.fullpath(), nullptr, &read, &device, "none", &error);
    const std::unique_ptr<PGMIO_BITFIELD> image(read);
    const uint8_t* key = image ? image->get_key_data_base_address() : nullptr;
    const uint8_t* initial = image ? image->get_init_iv_data_base_address() : nullptr;
    const uint8_t* swizzled = image ? image->get_swizzled_iv_data_base_address() : nullptr;
    const bool complete = readable && key && initial && swizzled;
    const PGM_DEVICE* target = m_element ? m_element->get_device() : nullptr;
    // set_key_for_pr reads a wrapped key of the element's length: a key
    // field of another length would be read past its end.
    const bool wrapped_key = image && m_element && image->get_n_key_bits() == m_element->get_key_length() + 64;
    if (readable && (!target || !device || target->get_die_type() != device->get_die_type()))
    {
        cpfq_show(MSG_CPFQ::O::EKP_DEVICE_DIE_TYPE_MISMATCH(), this);
        refuse_input_kpf();
        if (complete)
            return;
    }
    else if (complete && wrapped_key)
    {
        m_element->set_key_for_pr(key, PGM_AES_KEY_1);
        m_element->set_key_for_pr(key, PGM_AES_KEY_1_IV);
        const unsigned n_bytes = (image->get_n_iv_bits() + 7) / 8;
        std::vector<unsigned char> initial_copy(initial, initial + n_bytes);
        std::vector<unsigned char> swizzled_copy(swizzled, swizzled + n_bytes);
        m_element->set_imported_iv_data(initial_copy.data(), swizzled_copy.data(), image->get_n_iv_bits());
        return;
    }
    cpfq_show(MSG_CPFQ::O::EKP_MISSING_KEY_IV_DATA(), this);
    refuse_input_kpf();
}
