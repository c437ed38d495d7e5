// PGMWQ_MANAGER, the non-visual half of a programmer window: it owns the
// window's engine object and its chain, keeps the programming mode and the
// selected cable (stored per user as CFGQ_PGMWQ_VJI_PID) and tells the views
// through two signals when the chain or the mode changed.
#pragma once

#include "pgmio_cdf.h"

#include "filepaths.h"
#include "jtaglink.h"
#include "pgm_chain_element.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

class MSG_O;
class PGME_PROGRAMMER;
class PGMWQ_FRAME_WND;
class VFCQ_FILE_DLG;

// The file kinds a programmer window asks for in its file dialogs; every
// second kind replaces the file the one before it adds.
enum FILE_DIALOG_TYPE
{
    PGMWQ_DLG_ADD_PF = 0,
    PGMWQ_DLG_CHANGE_PF = 1,
    PGMWQ_DLG_CHANGE_SERIAL_FLASH_PF = 2,
    PGMWQ_DLG_CHANGE_PARALLEL_FLASH_PF = 3,
    PGMWQ_DLG_ADD_IPS = 4,
    PGMWQ_DLG_CHANGE_IPS = 5,
    PGMWQ_DLG_ADD_EKP = 6,
    PGMWQ_DLG_CHANGE_EKP = 7,
    PGMWQ_DLG_ADD_ZKY = 8,
    PGMWQ_DLG_CHANGE_ZKY = 9,
    PGMWQ_DLG_ADD_PRPOF = 10,
    PGMWQ_DLG_CHANGE_PRPOF = 11,
};

using PGM_DEVICE_CHAIN = std::vector<PGM_CHAIN_ELEMENT*>;

class PGMWQ_MANAGER : public QObject
{
    Q_OBJECT
public:
    explicit PGMWQ_MANAGER(PGMWQ_FRAME_WND* frame);
    ~PGMWQ_MANAGER() override;
    PGMWQ_MANAGER(const PGMWQ_MANAGER&) = delete;
    PGMWQ_MANAGER& operator=(const PGMWQ_MANAGER&) = delete;

    virtual bool SaveModified();
    bool prompt_to_save();

    static QString mode_to_qstring(PGM_PROGRAMMING_MODE mode);
    static PGM_PROGRAMMING_MODE string_to_mode(const QString& name);
    bool is_valid_mode(PGM_PROGRAMMING_MODE mode);
    bool set_mode(PGM_PROGRAMMING_MODE mode);
    void set_valid_mode();

    // Selects the cable with this persistent id (0 or an unknown id: none)
    // and stores the outcome; true when the engine took the cable.
    bool set_vji_hardware(unsigned int id);
    bool set_sld_hardware(unsigned int id);
    // The selected cable found again by name (the server may renumber it);
    // null when there is none or it has gone.
    VJI_HARDWARE* get_vji_hardware();
    static unsigned int get_hardware_pid();

    // False (after O UNSAVE_PROGRAMMING_FILE) for a file name carrying the
    // unsaved mark "*".
    bool check_for_unsaved_file(const std::string& cdf_path, std::string file_name);

    // The folder the file dialogs open in: the last one used while it
    // exists, else the open project's folder, else the current folder.
    FIO_PATH& get_file_directory();
    // Keeps the folder of the path when it exists.
    bool set_file_directory(const FIO_PATH& path);
    // The programming-file filter of the current mode.
    QStringList get_mode_ext_filter() const;
    // Icon, title, name filters and folder of a dialog that asks for a file
    // of this kind; an unknown kind keeps the title and offers no filter.
    void setup_file_dialog(VFCQ_FILE_DLG* dialog, FILE_DIALOG_TYPE type);

    void set_device_chain(const std::vector<PGM_CHAIN_ELEMENT*>& chain);
    // Chain description files (pgmwq_manager_cdf.cpp). Writes the chain
    // and the mode (with the chain description extension); false after the
    // refusal's message: a file with the unsaved mark, an "UNKNOWN" device
    // (kept in auto-detect's scratch file, temporary), a name that is no
    // regular file, a file of the extension's name the user would not
    // replace, a failed write. The name written goes to written.
    bool save_cdf_file(FIO_PATH path, bool temporary, std::string* written = nullptr);
    // The file a save under the name writes: the name with the chain
    // description extension.
    static FIO_PATH cdf_file_of(FIO_PATH path);
    // The text of the box that refused the chain of the last save_cdf_file
    // (empty when its checks passed); cleared by taking it.
    std::string take_save_refusal() { return std::exchange(m_save_refusal, std::string()); }
    // Reads a chain description (or takes a programming file as a row)
    // into this window or, as the user chooses, another open programmer
    // window; true when this window holds the result. restoring: the
    // scratch file of auto-detect, read quietly, the folder and
    // m_cdf_path left alone.
    bool open_cdf_file(QString path, bool restoring);
    // "Flash Programming Properties" of a soft CPU's flash: the element's
    // instance id and flash base address, written back when accepted.
    bool launch_ufp_properties(PGM_CHAIN_ELEMENT* element);

    FIO_PATH m_file_directory;
    // The chain description file last opened, or the one a programming
    // file opened as the document would be saved as.
    FIO_PATH m_cdf_path;
    PGMWQ_FRAME_WND* m_frame;
    PGME_PROGRAMMER* m_programmer = nullptr;
    PGM_DEVICE_CHAIN m_device_chain;
    PGM_PROGRAMMING_MODE m_mode = PGM_JTAG;
    bool m_programming = false;
    VJI_HARDWARE m_hardware{};
    std::string m_current_hardware;
    char* m_hardware_name = nullptr;
    bool m_hardware_selected = false;
    char* m_sld_hardware_name = nullptr;
    unsigned int m_allowed_command_mask = 0;

private:
    bool check_chain_for_save(const FIO_PATH& path, bool temporary);
    // Shows the box that refuses the chain and keeps its text; false.
    bool refuse_save(MSG_O* message);
    bool may_replace(const FIO_PATH& named, const FIO_PATH& target);
    std::string m_save_refusal;
    // The window a file goes to: null for this one; cancelled when the user
    // cancelled the choice.
    PGMWQ_FRAME_WND* choose_target_window(bool& cancelled);
    bool open_chain_description(const std::string& file, bool restoring, PGMWQ_FRAME_WND* other);
    bool open_programming_file(const std::string& file, PGMWQ_FRAME_WND* other);

signals:
    void emit_device_chain_set();
    void emit_update_device_chain(const PGM_DEVICE_CHAIN& chain);
};

// The device-name callback of a chain description read: every name stands.
PGM_UPDATE_DEVICE_CODE pgmwq_jcf_callback(std::string* device_name, std::string* file, std::string* display_name);

// Hands the chain to the manager; nothing for a null manager.
void pgmwq_manager_set_device_chain(PGMWQ_MANAGER* manager, const std::vector<PGM_CHAIN_ELEMENT*>& chain);
