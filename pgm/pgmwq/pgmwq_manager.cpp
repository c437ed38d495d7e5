/*
 * Keeps the cable, the programming mode and the device chain behind a programmer window, and sets
 * up its file dialogs. Construction reads the stored cable id and hands it to set_vji_hardware,
 * which offers the cable to the engine, corrects the mode to suit it and stores the outcome. A
 * change of mode or chain emits two signals in a fixed order, first that a chain was set, then the
 * chain itself. Dialogs take their filters from the kind of file and, for programming files, from
 * the current mode.
 */
#include "pgmwq_manager.h"

#include "debughub.h"
#include "guisettings.h"
#include "jtagengine.h"
#include "pgme_programmer.h"
#include "pgmwq.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_msgs.h"
#include "pgmwq_ufp_flash_prop_dlg.h"
#include "settings.h"
#include "widgets.h"

#include "pgmwq_frame_wnd.h"

#include <QDir>
#include <QVariant>

#include <iterator>
#include <memory>

namespace {

constexpr unsigned k_find_timeout_ms = 20000;
constexpr unsigned k_refind_timeout_ms = 5000;
constexpr const char* k_source = "pgmwq_manager";

}  // namespace

PGMWQ_MANAGER::PGMWQ_MANAGER(PGMWQ_FRAME_WND* frame) : m_frame(frame)
{
    const unsigned int id = get_hardware_pid();
    // The engine object must exist before set_vji_hardware runs, which raises an internal error
    // when it finds a cable but no engine.
    m_programmer = new PGME_PROGRAMMER;
    set_vji_hardware(id);
    set_sld_hardware(id);
}

PGMWQ_MANAGER::~PGMWQ_MANAGER()
{
    delete m_programmer;
    // Elements still in the chain are deleted with the manager, so an element deleted elsewhere
    // must have left the chain first.
    for (PGM_CHAIN_ELEMENT* element : m_device_chain)
        delete element;
    delete[] m_hardware_name;
}

bool PGMWQ_MANAGER::SaveModified()
{
    return false;
}

bool PGMWQ_MANAGER::prompt_to_save()
{
    return SaveModified();
}

QString PGMWQ_MANAGER::mode_to_qstring(PGM_PROGRAMMING_MODE mode)
{
    switch (mode)
    {
    case PGM_PASSIVE_SERIAL:
        return PGMWQ_MANAGER_PS_STR;
    case PGM_IN_SOCKET:
        return PGMWQ_MANAGER_ISP_STR;
    case PGM_JTAG:
        return PGMWQ_MANAGER_JTAG_STR;
    case PGM_ACTIVE_SERIAL:
        return PGMWQ_MANAGER_ASP_STR;
    default:
        PGMWQ_INTERNAL_ERROR("Invalid PGM_PROGRAMMING_MODE enum", k_source);
    }
}

PGM_PROGRAMMING_MODE PGMWQ_MANAGER::string_to_mode(const QString& name)
{
    if (name == PGMWQ_MANAGER_PS_STR)
        return PGM_PASSIVE_SERIAL;
    if (name == PGMWQ_MANAGER_ISP_STR)
        return PGM_IN_SOCKET;
    if (name == PGMWQ_MANAGER_ASP_STR)
        return PGM_ACTIVE_SERIAL;
    // Any other text counts as JTAG without an error, whereas mode_to_qstring raises one for an
    // unknown mode.
    return PGM_JTAG;
}

bool PGMWQ_MANAGER::is_valid_mode(PGM_PROGRAMMING_MODE mode)
{
    // With no cable selected nothing restricts the mode.
    if (!m_hardware_selected)
        return true;
    const bool socket_unit = (m_hardware.features & VJI_FEATURE_SOCKET_UNIT) != 0;
    // A socket unit takes PGM_IN_SOCKET alone and other cables take every mode but that. JTAG on a
    // socket unit compares false with true and is refused; on another cable it compares false with
    // false and passes.
    return (mode == PGM_IN_SOCKET) == socket_unit;
}

bool PGMWQ_MANAGER::set_mode(PGM_PROGRAMMING_MODE mode)
{
    if (!is_valid_mode(mode))
        return false;
    m_mode = mode;
    emit emit_device_chain_set();
    emit emit_update_device_chain(m_device_chain);
    return true;
}

void PGMWQ_MANAGER::set_valid_mode()
{
    if (!m_hardware_selected || is_valid_mode(m_mode))
        return;
    // The mode picked here always passes is_valid_mode, so set_mode accepts it and the signals go
    // out.
    set_mode((m_hardware.features & VJI_FEATURE_SOCKET_UNIT) ? PGM_IN_SOCKET : PGM_JTAG);
}

bool PGMWQ_MANAGER::set_vji_hardware(unsigned int id)
{
    const bool found = vji_find_hardware(id, &m_hardware, k_find_timeout_ms) == VJI_NO_ERROR;
    // The old name is freed and nulled before the outcome is known, so after a failed selection
    // get_vji_hardware returns null instead of searching for the former cable.
    delete[] m_hardware_name;
    m_hardware_name = nullptr;
    m_hardware_selected = false;
    if (found)
    {
        if (!m_programmer)
            PGMWQ_INTERNAL_ERROR("m_programmer != NULL", k_source);
        m_hardware_selected = m_programmer->set_hardware(id);
    }
    if (m_hardware_selected)
    {
        VJI_ERROR error = VJI_NO_ERROR;
        m_current_hardware = JAPI::get_hardware_name_string(m_hardware.chain_id, error, false);
        if (m_current_hardware.empty() || error != VJI_NO_ERROR)
            PGMWQ_INTERNAL_ERROR("m_current_hardware.size() > 0 && vji_error == VJI_NO_ERROR", k_source);
        // The name with its server: get_vji_hardware finds the cable by it.
        m_hardware_name = JAPI::get_hardware_name(m_hardware.chain_id, error, true);
        if (!m_hardware_name || error != VJI_NO_ERROR)
            PGMWQ_INTERNAL_ERROR("m_hardware_name != NULL && vji_error == VJI_NO_ERROR", k_source);
    }
    else
    {
        m_current_hardware = PGMWQ_NO_HARDWARE_STR;
        // A cable that was not found or not accepted is stored as 0, replacing the id kept from
        // before.
        id = 0;
    }
    // Must follow the update of m_hardware_selected and m_hardware, since the mode check reads
    // both.
    set_valid_mode();
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_VJI_PID, QVariant(id));
    return m_hardware_selected;
}

bool PGMWQ_MANAGER::set_sld_hardware(unsigned int id)
{
    return sld_get_hardware_name(id, &m_sld_hardware_name) == SLD_NO_ERROR;
}

VJI_HARDWARE* PGMWQ_MANAGER::get_vji_hardware()
{
    if (!m_hardware_name)
        return nullptr;
    // The lookup by name refreshes m_hardware, so the engine gets the cable's present id below. It
    // waits at most 5000 ms, against 20000 ms for a first selection.
    if (vji_find_hardware(m_hardware_name, &m_hardware, k_refind_timeout_ms) != VJI_NO_ERROR)
        return nullptr;
    // The result points at the manager's own member: the caller must not free it, and the next
    // lookup overwrites it.
    return m_programmer->set_hardware(m_hardware.persistent_id) ? &m_hardware : nullptr;
}

unsigned int PGMWQ_MANAGER::get_hardware_pid()
{
    QVariant value(0);
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(CFGQ_PGMWQ_VJI_PID, &value);
    bool converted = false;
    const unsigned int id = value.toUInt(&converted);
    return converted ? id : 0;
}

bool PGMWQ_MANAGER::check_for_unsaved_file(const std::string& cdf_path, std::string file_name)
{
    // Only a star at the very end marks an unsaved file: "a.sof*" is refused and reported as
    // "a.sof". An empty name passes, so a row without a file does not block a save.
    if (file_name.empty() || file_name.back() != '*')
        return true;
    file_name.pop_back();
    return refuse_save(MSG_PGMWQ::O::UNSAVE_PROGRAMMING_FILE(cdf_path, file_name));
}

namespace {

bool pgmwq_folder_exists(const std::string& folder)
{
    // The empty name is ruled out first because QDir takes it as the current directory, which
    // would pass as existing.
    return !folder.empty() && QDir(QString::fromLocal8Bit(folder.c_str())).exists();
}

}  // namespace

FIO_PATH& PGMWQ_MANAGER::get_file_directory()
{
    // A folder chosen below is remembered, so opening another project later does not move the
    // dialogs while that folder exists.
    if (pgmwq_folder_exists(m_file_directory.fullpath()))
        return m_file_directory;
    // The project UI manager gives the project's folder itself.
    const QString project = m_frame && m_frame->get_prj_ui_mgr() ? m_frame->get_prj_ui_mgr()->get_project_directory()
                                                                 : QString();
    // The slash is added to a real name only; alone it would name the root folder, which exists
    // and would be chosen.
    const std::string project_folder = project.isEmpty() ? std::string() : project.toLocal8Bit().toStdString() + "/";
    if (pgmwq_folder_exists(project_folder))
        m_file_directory = FIO_PATH(project_folder);
    else if (pgmwq_folder_exists(QDir::currentPath().toLocal8Bit().toStdString()))
        m_file_directory = FIO_PATH(QDir::currentPath().toLocal8Bit().toStdString() + "/");
    else
        m_file_directory = FIO_PATH();
    return m_file_directory;
}

bool PGMWQ_MANAGER::set_file_directory(const FIO_PATH& path)
{
    FIO_PATH folder = path;
    folder.filename("");
    if (!pgmwq_folder_exists(folder.fullpath()))
        return false;
    m_file_directory = folder;
    return true;
}

QStringList PGMWQ_MANAGER::get_mode_ext_filter() const
{
    switch (m_mode)
    {
    case PGM_PASSIVE_SERIAL:
        return {tr("Programming Files (*.sof *.rbf)")};
    case PGM_IN_SOCKET:
        return {tr("Programming Files (*.pof *.jam *.jbc)")};
    case PGM_ACTIVE_SERIAL:
        return {tr("POF Files (*.pof)")};
    default:
        return {tr("Programming Files (*.sof *.pof *.jam *.jbc *.ekp *.jic *.rbf)")};
    }
}

namespace {

// The file kinds from the I/O pin state file on, in pairs: the even kind
// adds such a file, the odd one after it replaces it.
struct PGMWQ_FILE_KIND
{
    std::vector<FIO_FILE_TYPE> types;
    const std::string& add_title;
    const std::string& change_title;
};

const PGMWQ_FILE_KIND* pgmwq_file_kind(FILE_DIALOG_TYPE type)
{
    // Built on the first call, not at load time, and its titles are references, so the title
    // strings must outlive it.
    static const PGMWQ_FILE_KIND kinds[] = {
        {{FIO_FILE_TYPE_IPS}, PGMWQ_SELECT_IPS_FILE_STR, PGMWQ_SELECT_NEW_IPS_FILE_STR},
        {{FIO_FILE_TYPE_EKP}, PGMWQ_SELECT_EKP_FILE_STR, PGMWQ_SELECT_NEW_EKP_FILE_STR},
        {{FIO_FILE_TYPE_ZKY, FIO_FILE_TYPE_ZEK, FIO_FILE_TYPE_FUSE}, PGMWQ_SELECT_ZKY_FILE_STR,
         PGMWQ_SELECT_NEW_ZKY_FILE_STR},
        {{FIO_FILE_TYPE_RBF}, PGMWQ_SELECT_PRPOF_FILE_STR, PGMWQ_SELECT_NEW_PRPOF_FILE_STR},
    };
    const int first = PGMWQ_DLG_ADD_IPS;
    const int place = (static_cast<int>(type) - first) / 2;
    // PGMWQ_DLG_CHANGE_EKP, 7, gives (7 - 4) / 2 = 1, the second row. Kinds below the first need
    // their own test: for 3, (3 - 4) / 2 rounds to 0 and would wrongly pick the first row.
    if (type < first || place >= static_cast<int>(std::size(kinds)))
        return nullptr;
    return &kinds[place];
}

QStringList pgmwq_file_type_filters(const std::vector<FIO_FILE_TYPE>& types)
{
    QStringList filters;
    for (FIO_FILE_TYPE type : types)
        filters << QString::fromStdString(fio_get_file_type_filter(type, true));
    return filters;
}

// A flash child's file; the soft-CPU flash image only while its
// programming is switched on.
QStringList pgmwq_flash_filters(const QString& filter)
{
    QStringList filters{filter};
    if (cfg_is_on("pgm_enable_tovaii_flash_programming", false))
        filters << PGMWQ_MANAGER::tr("FLASH Files (*.flash)");
    return filters;
}

}  // namespace

void PGMWQ_MANAGER::setup_file_dialog(VFCQ_FILE_DLG* dialog, FILE_DIALOG_TYPE type)
{
    dialog->setWindowIcon(vfcq_get_icon(479));
    dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList filters;
    QString title = dialog->windowTitle();
    const auto titled = [&title](const std::string& text) { title = QString::fromStdString(text); };
    switch (type)
    {
    case PGMWQ_DLG_ADD_PF:
        filters = get_mode_ext_filter();
        title = tr("Select Programming File");
        break;
    case PGMWQ_DLG_CHANGE_PF:
        filters = get_mode_ext_filter();
        titled(PGMWQ_SELECT_NEW_PF_STR);
        break;
    case PGMWQ_DLG_CHANGE_SERIAL_FLASH_PF:
        filters = pgmwq_flash_filters(tr("JIC Files (*.jic)"));
        titled(PGMWQ_SELECT_NEW_PF_STR);
        break;
    case PGMWQ_DLG_CHANGE_PARALLEL_FLASH_PF:
        filters = pgmwq_flash_filters(tr("POF Files (*.pof)"));
        titled(PGMWQ_SELECT_NEW_PF_STR);
        break;
    default:
        if (const PGMWQ_FILE_KIND* kind = pgmwq_file_kind(type))
        {
            filters = pgmwq_file_type_filters(kind->types);
            // The parity test relies on the paired kinds starting at an even number: 8 takes the
            // adding title, 9 the replacing one.
            titled(type % 2 == 0 ? kind->add_title : kind->change_title);
        }
        break;
    }
    dialog->setWindowTitle(title);
    dialog->setDirectory(QString::fromLocal8Bit(get_file_directory().fullpath().c_str()));
    dialog->setNameFilters(filters);
}

void PGMWQ_MANAGER::set_device_chain(const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    // Only the list of pointers is replaced; former elements are not deleted, as the new list may
    // hold the same ones.
    m_device_chain = chain;
    emit emit_device_chain_set();
    emit emit_update_device_chain(m_device_chain);
}

bool PGMWQ_MANAGER::launch_ufp_properties(PGM_CHAIN_ELEMENT* element)
{
    PGMWQ_UFP_FLASH_PROP_DLG dialog(nullptr);
    dialog.m_instance_id = element->get_ufp_instance();
    dialog.m_base_address = element->get_ufp_flash_base();
    dialog.common_init();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The element is written only after acceptance, so cancelling leaves both of its values as
    // they were.
    element->set_ufp_instance(dialog.m_instance_id);
    element->set_ufp_flash_base(dialog.m_base_address);
    return true;
}

void pgmwq_manager_set_device_chain(PGMWQ_MANAGER* manager, const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    if (manager)
        manager->set_device_chain(chain);
}
