// Conversion setup files (.cof) of the converter window: Save builds the
// setup exactly as Generate does (the pre-generation check) and has the
// library write it, so `zentrel_cpf -c setup.cof` makes what Generate makes.
#include "cpfq_frame_wnd.h"

#include "cpfq.h"
#include "cpfq_internal_error.h"
#include "cpfq_key_file.h"
#include "cpfq_msgs.h"
#include "filepaths.h"
#include "widgets.h"

#include <QLineEdit>

// Asks for a setup file path, writes the window's state to it as a PGMIO_CCF, and passes the keys
// a setup names on to a chain element. Saving goes from on_click_config_save through
// choose_setup_file, which opening a setup uses too, to save_ccf, where precheck fills the setup
// and write_cof stores it. m_setup_taken is cleared at the start and set only after a successful
// write, so a cancel or a failure leaves it false and m_setup_file as it was.
bool CPFQ_FRAME_WND::choose_setup_file(VFCQ_FILE_DLG& dialog, FIO_PATH& path) const
{
    const std::string folder = m_output_file.full_directory();
    if (!folder.empty() && FIO_PATH::is_path_length_within_operating_system_limits(m_output_file.fullpath()))
    {
        const QString working = ui_working_directory();
        if (!working.isEmpty())
            FIO_FILE_SYSTEM::set_current_directory(working.toLocal8Bit().toStdString());
        dialog.setDirectory(QString::fromLocal8Bit(folder.c_str()));
    }
    VFCQ_WAIT_CURSOR::end();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    VFCQ_WAIT_CURSOR::begin();
    path = FIO_PATH(dialog.selectedFiles().front().toLocal8Bit().toStdString());
    // The extension is forced to .cof, so the returned path can differ from the file picked in the
    // dialog. Saving compares the two before it overwrites anything.
    path.extension(fio_get_extension_type(".cof"), FIO_INVALID_EXTENSION);
    return true;
}

void CPFQ_FRAME_WND::on_click_config_save()
{
    m_setup_taken = false;
    VFCQ_WAIT_CURSOR wait(true);
    VFCQ_FILE_DLG dialog(this);
    if (m_output_file.filename().empty())
    {
        VFCQ_WAIT_CURSOR::end();
        cpfq_show(MSG_CPFQ::O::NO_FILE_NAME(), this);
        m_filename_edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Comes after the check for an empty name, so there is a name to give an extension to.
    set_filename_ext();
    dialog.setNameFilter(QString::fromStdString(fio_get_extension_type_filter(fio_get_extension_type(".cof"), true)));
    dialog.setWindowTitle("Save");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::LookIn, "Save in:");
    dialog.setLabelText(QFileDialog::FileType, "Save as type:");
    dialog.selectFile(QString::fromStdString(CPFQ_OUTPUT_FILE_STR));
    FIO_PATH path;
    if (!choose_setup_file(dialog, path))
        return;
    // The setup takes its own extension: a file of that name other than the
    // one the user chose is asked about.
    VFCQ_WAIT_CURSOR::end();
    if (!zui_may_replace_other_file(this, dialog.selectedFiles().front(), QString::fromLocal8Bit(path.fullpath().c_str())))
        return;
    VFCQ_WAIT_CURSOR::begin();
    if (save_ccf(path))
    {
        m_setup_file = path;
        m_setup_taken = true;
    }
    VFCQ_WAIT_CURSOR::end();
}

bool CPFQ_FRAME_WND::save_ccf(FIO_PATH path)
{
    PGMIO_CCF setup(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
    VFCQ_WAIT_CURSOR::begin();
    // A failed check returns before anything is written, so an existing file at the path stays as
    // it was.
    if (!precheck(&setup))
        return false;
    const bool written = setup.write_cof(path);
    VFCQ_WAIT_CURSOR::end();
    cpfq_show(written ? MSG_CPFQ::O::COF_SUCCESSFULLY_SAVED(path.fullpath()) : MSG_CPFQ::O::CANT_SAVE_FILE(path.fullpath()),
              this);
    return written;
}

namespace {

// Families of the device database whose devices take one key.
bool takes_one_key(const PGM_DEVICE* device)
{
    // Without a device the family is unknown, and the caller's support level alone decides the
    // number of keys.
    if (!device)
        return false;
    switch (int(device->get_family_type()))
    {
    case 8:
    case 9:
    case 15:
    case 19:
    case 47:
    case 57:
    case 67: return true;
    default: return false;
    }
}

}  // namespace

// Collects the key names and key file paths stored for one file, bit and page, and returns the
// helper's result. The getters take the bit before the page, unlike this method's own parameters.
bool CPFQ_FRAME_WND::cof_setup_ekp_keys(PGMIO_CCF* cof_options, PGM_CHAIN_ELEMENT* element, int file_index, int page,
                                        int bit)
{
    if (!cof_options)
        CPFQ_INTERNAL_ERROR("cof_options != NULL");
    if (!element)
        CPFQ_INTERNAL_ERROR("element != NULL");
    const unsigned device = unsigned(file_index), lane = unsigned(bit), at = unsigned(page);
    CPFQ_SETUP_KEYS keys;
    keys.key1_name = cof_options->get_key1_id(device, lane, at);
    keys.key2_name = cof_options->get_key2_id(device, lane, at);
    keys.key_file1 = cof_options->get_keyf1_path(device, lane, at).fullpath();
    keys.key_file2 = cof_options->get_keyf2_path(device, lane, at).fullpath();
    // A one-key family gives 1 at any support level; other devices give 2 only at level 0. Family
    // 57 thus always gives 1, while family 7 gives 2 at level 0 and 1 at level 1.
    const unsigned n_keys = takes_one_key(element->get_device()) ? 1 : m_aes_support_level == 0 ? 2 : 1;
    return cpfq_setup_ekp_keys(keys, n_keys, *element, this);
}

bool CPFQ_FRAME_WND::cof_set_key_value(const std::string& line, PGM_AES_KEY_TYPE type, PGM_CHAIN_ELEMENT* element)
{
    if (!element)
        CPFQ_INTERNAL_ERROR("element != NULL");
    return cpfq_set_key_value(line, type, *element);
}
