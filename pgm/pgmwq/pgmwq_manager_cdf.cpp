// Chain description files of the programmer window: the checks before a
// chain is written, and reading a chain description or a programming file
// into this window or into another open programmer window.
//
// The engine makes the chain of a chain description, every element's file
// read and its flash rows' files laid; while auto-detect restores its
// scratch file the read is quiet.
#include "pgmwq_manager.h"

#include "genutil.h"
#include "pgme_programmer.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_frame_wnd.h"
#include "pgmwq.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_msgs.h"
#include "pgmwq_open_file_dlg.h"

#include <QFileInfo>

#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace {

constexpr const char* k_source = "pgmwq_manager";
constexpr FIO_EXTENSION_TYPE k_cdf = 83;
constexpr FIO_EXTENSION_TYPE k_cdf_text = 109;
constexpr FIO_EXTENSION_TYPE k_cdf_other_text = 110;

bool is_chain_description(const std::string& path)
{
    const FIO_EXTENSION_TYPE type = pgmwq_file_type(path);
    return type == k_cdf || type == k_cdf_text || type == k_cdf_other_text;
}

}  // namespace

PGM_UPDATE_DEVICE_CODE pgmwq_jcf_callback(std::string*, std::string*, std::string*)
{
    return PGM_UPDATE_DEVICE_KEEP;
}

bool PGMWQ_MANAGER::refuse_save(MSG_O* message)
{
    m_save_refusal = message->get_text();
    pgmwq_show_and_delete(message);
    return false;
}

bool PGMWQ_MANAGER::check_chain_for_save(const FIO_PATH& path, bool temporary)
{
    m_save_refusal.clear();
    const std::string cdf = path.fullpath();
    for (const PGM_CHAIN_ELEMENT* element : m_device_chain)
    {
        if (!element)
            PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
        if (!check_for_unsaved_file(cdf, FIO_PATH(element->get_filename()).fullpath()))
            return false;
        const unsigned children = element->get_n_children(PGM_POF_BLOCK_FLASH);
        for (unsigned i = 0; i < children; ++i)
        {
            const bool serial_child = (pgmwq_is_jic(element) || element->has_sfl_child) && children == 1;
            const bool flash_page = element->has_pfl_child && is_pfl_child_name(element->get_child_user_display_name(i));
            if (!serial_child && !flash_page)
                continue;
            std::string child_file;
            element->get_child_filename(i, child_file);
            if (!check_for_unsaved_file(cdf, child_file))
                return false;
        }
        // Auto-detect's scratch file keeps unknown devices: this process's
        // device index holds them when the file is read back.
        if (!temporary && (element->get_user_display_name().compare(0, 7, "UNKNOWN") == 0 ||
                           (element->get_device() && element->get_device()->get_name().compare(0, 7, "UNKNOWN") == 0)))
            return refuse_save(MSG_PGMWQ::O::UKNOWN_OR_MULTIPLE_DEVICES(cdf));
    }
    return true;
}

bool PGMWQ_MANAGER::save_cdf_file(FIO_PATH path, bool temporary, std::string* written)
{
    if (!check_chain_for_save(path, temporary))
        return false;
    // A folder or a device is no file name: its name with the extension
    // would be a file beside it that nobody named.
    struct stat named;
    if (FIO_FILE_SYSTEM::status(path.fullpath(), &named) && !S_ISREG(named.st_mode))
        return refuse_save(MSG_PGMWQ::O::CANT_SAVE_FILE(path.fullpath()));
    const FIO_PATH target = cdf_file_of(path);
    if (!temporary && !may_replace(path, target))
        return false;
    if (!m_programmer->write_cdf(target, m_mode, m_device_chain))
        return refuse_save(MSG_PGMWQ::O::CANT_SAVE_FILE(target.fullpath()));
    if (!temporary)
        set_file_directory(target);
    if (written)
        *written = target.fullpath();
    return true;
}

FIO_PATH PGMWQ_MANAGER::cdf_file_of(FIO_PATH path)
{
    path.extension(k_cdf);
    return path;
}

// The extension the file takes may name another file than the one the user
// chose (and the dialog asked about): that one is asked about again.
bool PGMWQ_MANAGER::may_replace(const FIO_PATH& named, const FIO_PATH& target)
{
    if (target.fullpath() == named.fullpath() || !FIO_FILE_SYSTEM::exists(target.fullpath()))
        return true;
    std::unique_ptr<MSG_YN> question(MSG_PGMWQ::YN::OVERWRITE_CDF_FILE(target.fullpath()));
    if (!question)
        PGMWQ_INTERNAL_ERROR("out of memory", k_source);
    if (question->ask(nullptr) == MSG_ANSWER_YES)
        return true;
    m_save_refusal = target.fullpath() + " already exists and was not overwritten";
    return false;
}

PGMWQ_FRAME_WND* PGMWQ_MANAGER::choose_target_window(bool& cancelled)
{
    cancelled = false;
    if (!gen_get_is_zentrel_exe())
        return nullptr;
    ZUI_APP* app = zui_get_app();
    if (!app)
        PGMWQ_INTERNAL_ERROR("app != NULL", k_source);
    ZUI_FRAME_MGR* manager = app->get_frame_wnd_mgr();
    if (!manager)
        PGMWQ_INTERNAL_ERROR("mgr != NULL", k_source);
    const QList<ZUI_FRAME_WND*> frames = manager->get_opened_frame_wnd_list(VFC_CLSID_PGMW_CDF_DOC);
    PGMWQ_FRAME_WND* other = find_pgmwq_frame(&frames, VFC_CLSID_PGMW_CDF_DOC, m_frame);
    if (!other)
        return nullptr;
    PGMWQ_OPEN_FILE_DLG dialog(QFileInfo(other->get_document()).fileName(), nullptr);
    if (dialog.exec() != QDialog::Accepted)
    {
        cancelled = true;
        return nullptr;
    }
    return dialog.m_open_new ? nullptr : other;
}

bool PGMWQ_MANAGER::open_cdf_file(QString path, bool restoring)
{
    VFCQ_BUSY_DLG busy(tr("Please wait while Programmer is processing..."), tr("Programmer"), m_frame);
    bool cancelled = false;
    // Auto-detect's scratch file always comes back into this window.
    PGMWQ_FRAME_WND* other = restoring ? nullptr : choose_target_window(cancelled);
    if (cancelled)
        return false;
    const std::string file = path.toLocal8Bit().toStdString();
    return is_chain_description(file) ? open_chain_description(file, restoring, other)
                                      : open_programming_file(file, other);
}

bool PGMWQ_MANAGER::open_chain_description(const std::string& file, bool restoring, PGMWQ_FRAME_WND* other)
{
    if (!restoring)
        FIO_FILE_SYSTEM::set_current_directory(FIO_PATH(file).full_directory());
    if (!m_programmer)
        PGMWQ_INTERNAL_ERROR("programmer != NULL", k_source);
    const PGM_PROGRAMMING_MODE before = m_mode;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    // What is no regular file is refused with the open's own message alone,
    // before the reader would name its kind. A flash row's file that cannot
    // go on its flash is refused, as zentrel_pgm refuses it.
    std::error_code status;
    const bool ok = std::filesystem::is_regular_file(file, status) &&
                    PGME_PROGRAMMER::read_chain_description(
                        FIO_PATH(file), m_mode, chain,
                        {.callback = pgmwq_jcf_callback, .read_files = true, .quiet = restoring});
    if (ok && !is_valid_mode(m_mode))
        m_mode = before;
    if (!ok)
    {
        // An unread file must not become the window's document: a later
        // Save would overwrite it with this window's chain.
        if (!restoring)
            pgmwq_show_and_delete(MSG_PGMWQ::O::CANT_OPEN(file));
        return false;
    }
    if (other)
    {
        PGMWQ_DEVICE_TREE* tree = other->get_device_tree();
        if (m_mode == PGM_ACTIVE_SERIAL && tree->get_model()->rowCount() > 0)
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::SINGLE_DEVICE_IN_AS_MODE());
            for (PGM_CHAIN_ELEMENT* element : chain)
                delete element;
        }
        else
            tree->add_device_chain(chain);
        tree->check_for_update();
        return false;
    }
    if (!restoring)
        m_cdf_path = FIO_PATH(file);
    m_frame->get_device_tree()->set_device_chain(chain);
    m_frame->get_device_tree()->check_for_update();
    return true;
}

bool PGMWQ_MANAGER::open_programming_file(const std::string& file, PGMWQ_FRAME_WND* other)
{
    PGMWQ_DEVICE_TREE* tree = (other ? other : m_frame)->get_device_tree();
    // A file that cannot be read (the reader has told why) is a failed open:
    // it must not name the window's document.
    if (!tree->add_item(QString::fromLocal8Bit(file.c_str()), 0, nullptr))
        return false;
    tree->refresh_column_flags();
    pgmwq_manager_set_device_chain(tree->get_manager(), tree->get_model()->get_device_chain());
    tree->check_for_update();
    if (other)
        return false;
    // A chain made from a programming file is untitled until the user
    // names it.
    m_cdf_path = FIO_PATH();
    return true;
}
