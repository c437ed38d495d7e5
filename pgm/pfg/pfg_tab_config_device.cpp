/*
 * Builds the page's widgets and turns button clicks into dialogs that work on one flash device or
 * partition of the project. The tree's current row drives this: update_buttons derives the enabled
 * buttons from it, and add_partition, edit and remove read it again through current_element.
 * Values from the device and partition dialogs go on to the tree, while the flash loader is set
 * and removed here through PFG_FILE_ASSISTANT. Whether the family has the FLASH_FPGA feature
 * splits the behaviour, since such families get their device from update_device and have it edited
 * through an options dialog. The tab and its tree must hold the same project, so set_pfg replaces
 * both.
 */
#include "pfg_tab_config_device.h"

#include "pfg_db.h"
#include "pfg_dlg_add_device.h"
#include "pfg_dlg_partition_properties.h"
#include "pfg_file_assistant.h"
#include "pfg_gui_internal_error.h"
#include "pfg_msgs.h"
#include "pfg_tree_config_device.h"
#include "pfg_util.h"

#include "appframe.h"
#include "devoption.h"
#include "filepaths.h"
#include "flowdlg.h"
#include "pgm_common_export.h"
#include "threads.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const char* const SOURCE = "pfg_tab_config_device";
const char* const PARTITION_ID_PREFIX = "P";

// The programmer window's device dialog, found by name at run time.
using EXPORT_DEVICE_DLG = bool (*)(const QString&, const PGM_DEVICE**, bool, bool*);

// Accepts null and answers false for it, so callers can pass a missing selection or an unset input
// file straight in. A true result is what justifies the static_cast that follows in several
// methods.
bool is(const PGM_COMMON_XML_ELEMENT* element, PGM_COMMON_XML_ENUM type)
{
    return element && element->info.class_type == type;
}

// The element must not be null here. The parameter is not const because the attribute is read
// through a non-const pointer, which is why const elements from the dialogs are const_cast before
// their id is read.
std::string id_of(PGM_COMMON_XML_ELEMENT* element)
{
    return element->read_attribute_string("id");
}

// SIGNAL and SLOT produce text signatures that Qt matches at run time. Renaming a slot or changing
// its parameters therefore still compiles here, and the strings in the constructor must be changed
// along with it.
void link(const QObject* sender, const char* signal, const QObject* receiver, const char* slot, int line)
{
    vfcq_safe_connect(sender, signal, receiver, slot, Qt::AutoConnection, SOURCE, line);
}

void debug_config_device(const char* when, const GFPQ_CONFIG_DEVICE& record)
{
    pfg_msg_debug("%s calling GFPQ: config_device.family = %d", when, int(record.family));
    pfg_msg_debug("%s calling GFPQ: config_device.config_mode = %d", when, int(record.config_mode));
    pfg_msg_debug("%s calling GFPQ: config_device.device_name = %s", when, record.device_name.c_str());
}
} // namespace

PFG_TAB_CONFIG_DEVICE::PFG_TAB_CONFIG_DEVICE(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                             std::shared_ptr<PFG_FRAME_WND_CACHE> cache, QWidget* parent,
                                             Qt::WindowFlags flags)
    : QWidget(parent, flags), m_pfg(std::move(pfg)), m_cache(std::move(cache))
{
    // Uses the members, not the parameters, because the initializer list has already moved the
    // parameters' pointers out. The widgets made here have no parent yet; the layouts installed on
    // this tab reparent them, and Qt then deletes them with it.
    m_tree = new PFG_TREE_CONFIG_DEVICE(m_pfg, m_cache);
    auto* label = new QLabel(tr("Specify the partition layout of the flash image. Specify the flash loader if required."));
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_add_device_button = new QPushButton(tr("Add Device..."));
    m_add_partition_button = new QPushButton(tr("Add Partition..."));
    m_edit_button = new QPushButton(tr("Edit..."));
    m_remove_button = new QPushButton(tr("Remove"));
    auto* buttons = new QVBoxLayout;
    buttons->setAlignment(Qt::AlignTop);
    for (QPushButton* button : {m_add_device_button, m_add_partition_button, m_edit_button, m_remove_button})
        buttons->addWidget(button);
    // No row has been chosen yet, so the three buttons that act on a row start disabled. "Add
    // Device..." needs no row and stays enabled until update_buttons compares the device count
    // with the limit.
    m_add_partition_button->setEnabled(false);
    m_edit_button->setEnabled(false);
    m_remove_button->setEnabled(false);
    m_flash_loader_edit = new QLineEdit;
    // Read-only, so the text changes only where the code sets it: from the project in
    // update_flash_loader, or from the device picked in select_flash_loader.
    m_flash_loader_edit->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow(tr("Flash loader:"), m_flash_loader_edit);
    m_select_button = new QPushButton(tr("Select..."));
    // Stays disabled until update_flash_loader finds an output type that requires a loader.
    m_select_button->setEnabled(false);
    // Passing this installs the grid as the tab's layout. The label and the line span both
    // columns, the tree and the loader form take column 0, and the buttons that belong to them sit
    // beside them in column 1.
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(line, 1, 0, 1, 2);
    grid->addWidget(m_tree, 2, 0);
    grid->addLayout(buttons, 2, 1, Qt::AlignTop);
    grid->addLayout(form, 3, 0);
    grid->addWidget(m_select_button, 3, 1);

    link(m_add_device_button, SIGNAL(clicked()), this, SLOT(add_device()), __LINE__);
    link(m_add_partition_button, SIGNAL(clicked()), this, SLOT(add_partition()), __LINE__);
    link(m_edit_button, SIGNAL(clicked()), this, SLOT(edit()), __LINE__);
    link(m_tree, SIGNAL(current_changed(const QModelIndex&, const QModelIndex&)), this, SLOT(update_buttons()),
         __LINE__);
    // A device change needs this as well as the row change above, since adding or removing a
    // device alters the count that "Add Device..." depends on. Qt calls slots in the order of
    // connection, so the buttons are up to date before the next connection passes the signal on to
    // outside listeners.
    link(m_tree, SIGNAL(config_device_changed()), this, SLOT(update_buttons()), __LINE__);
    link(m_tree, SIGNAL(config_device_changed()), this, SIGNAL(config_device_changed()), __LINE__);
    link(m_tree, SIGNAL(partition_changed()), this, SIGNAL(partition_changed()), __LINE__);
    link(m_remove_button, SIGNAL(clicked()), this, SLOT(remove()), __LINE__);
    link(m_select_button, SIGNAL(clicked()), this, SLOT(select_flash_loader()), __LINE__);
}

PFG_TAB_CONFIG_DEVICE::~PFG_TAB_CONFIG_DEVICE() = default;

// Rejects a null project. The loader's field, button and cache flag still reflect the former
// project until refresh or reset runs update_flash_loader.
void PFG_TAB_CONFIG_DEVICE::set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg)
{
    PFG_GUI_ASSERT(SOURCE, pfg != nullptr);
    // Copied here first and moved into the tree afterwards; in the opposite order m_pfg would end
    // up null.
    m_pfg = pfg;
    m_tree->set_pfg(std::move(pfg));
}

void PFG_TAB_CONFIG_DEVICE::refresh()
{
    m_tree->refresh();
    update_flash_loader();
}

// Returns null when no row is current. The cast relies on the tree's model storing an element
// pointer in each index. The pointer is borrowed from the project, so it must not be kept across a
// removal of that element.
PGM_COMMON_XML_ELEMENT* PFG_TAB_CONFIG_DEVICE::current_element() const
{
    const QModelIndex current = m_tree->currentIndex();
    return current.isValid() ? static_cast<PGM_COMMON_XML_ELEMENT*>(current.internalPointer()) : nullptr;
}

// Judges by the first path of the first bitstream only, and by its file extension, not its
// contents. With no bitstream in the project the result is FIO_FILE_TYPE(0).
FIO_FILE_TYPE PFG_TAB_CONFIG_DEVICE::first_bitstream_file_type() const
{
    const PFG_BITSTREAM_LIST bitstreams = PFG_FILE_ASSISTANT::get_bitstream_elements(m_pfg.get());
    if (bitstreams.empty())
        return FIO_FILE_TYPE(0);
    const PFG_XML_PATH_LIST path_elements = PFG_FILE_ASSISTANT::get_path_elements(m_pfg.get(), id_of(bitstreams.front()));
    // A bitstream without a path would leave front() below with nothing to read, so an empty list
    // is treated as an internal error.
    PFG_GUI_ASSERT(SOURCE, !path_elements.empty());
    return fio_get_file_type(FIO_PATH(path_elements.front()->value).extension());
}

void PFG_TAB_CONFIG_DEVICE::update_buttons()
{
    zui_run_guarded([&] {
        // The limit is exclusive: with aux_limit 2, one device leaves the button enabled (1 < 2)
        // and a second disables it (2 < 2 is false).
        m_add_device_button->setEnabled(PFG_FILE_ASSISTANT::get_flash_device_elements(m_pfg.get()).size() <
                                        m_cache->aux_limit);
        PGM_COMMON_XML_ELEMENT* element = current_element();
        const bool internal_flash = pgm_family_has(m_cache->family, PGM_FAMILY_FEATURE::FLASH_FPGA);
        // These defaults stand when no row is current or the row is of another type, so all three
        // buttons end up disabled.
        bool add = false, edit = false, remove = false;
        if (is(element, PGM_COMMON_XML_ENUM_FLASH_DEVICE))
        {
            // A device with internal flash can be edited but neither removed nor given partitions
            // by hand. For other families it is the reverse, as edit_flash_device does nothing for
            // them.
            add = remove = !internal_flash;
            edit = internal_flash;
        }
        else if (is(element, PGM_COMMON_XML_ENUM_PARTITION))
        {
            // For internal flash the || stops at once, so the bitstream list is not searched.
            // Otherwise the answer depends on the partition's id, the cached mode, family and
            // device, and the first bitstream's type.
            edit = internal_flash || PFG_UTIL::partition_is_editable(id_of(element), m_cache->mode, m_cache->family,
                                                              m_cache->device, m_cache->flags[3],
                                                              first_bitstream_file_type());
            // A reserved partition can never be removed from here, and with internal flash no
            // partition can.
            remove = !internal_flash && !static_cast<PGM_COMMON_XML_PFG_PARTITION*>(element)->attribute.reserved;
        }
        else if (is(element, PGM_COMMON_XML_ENUM_MBR))
            add = edit = remove = true;
        m_add_partition_button->setEnabled(add);
        m_edit_button->setEnabled(edit);
        m_remove_button->setEnabled(remove);
    });
}

void PFG_TAB_CONFIG_DEVICE::update_flash_loader()
{
    zui_run_guarded([&] {
        PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
        // One output type that needs a loader is enough: for two types answering false and true,
        // required ends up true. With no output types it stays false.
        bool required = false;
        for (PFG_FILE_TYPE type : PFG_FILE_ASSISTANT::get_output_file_types(m_pfg.get()))
            required = required || PFG_DB::get_require_flash_loader(type);
        // The flag lives in the cache shared with the tree and the dialogs, so it is written
        // before flash_loader_changed is emitted and listeners already see the new value.
        m_cache->flags[0] = required;
        m_select_button->setEnabled(required);
        // Only the first loader is shown. Without one the field is cleared, so no name from an
        // earlier project lingers.
        const PFG_FLASH_LOADER_LIST loaders = PFG_FILE_ASSISTANT::get_flash_loader_elements(m_pfg.get());
        if (loaders.empty())
            m_flash_loader_edit->clear();
        else
            m_flash_loader_edit->setText(QString::fromLocal8Bit(loaders.front()->value.c_str()));
        emit flash_loader_changed();
    });
}

void PFG_TAB_CONFIG_DEVICE::reset()
{
    // Devices go through the tree, the loader directly out of the project. update_flash_loader
    // comes last so that the field, the flag and the signal reflect the emptied project.
    for (const std::string& id : PFG_FILE_ASSISTANT::get_flash_device_ids(m_pfg.get()))
        m_tree->remove_device(id);
    const PFG_FLASH_LOADER_LIST loaders = PFG_FILE_ASSISTANT::get_flash_loader_elements(m_pfg.get());
    if (!loaders.empty())
    {
        // Removal is by value, so the loader's own name is passed back as the parameter to match.
        const bool success = PFG_FILE_ASSISTANT::remove(
            m_pfg.get(), PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, loaders.front()->value}});
        PFG_GUI_ASSERT(SOURCE, success);
    }
    update_flash_loader();
}

// The argument is ignored and the name is taken from the cache, so m_cache->device_name and the
// family must be current before this slot is called.
void PFG_TAB_CONFIG_DEVICE::update_device(const QString&)
{
    zui_run_guarded([&] {
        // Leaves early for families without internal flash, whose devices are added by hand, and
        // when the tree already shows this device. Going on in the latter case would clear the
        // tree and rebuild it for no change.
        if (!pgm_family_has(m_cache->family, PGM_FAMILY_FEATURE::FLASH_FPGA) ||
            m_tree->get_device(0) == m_cache->device_name)
            return;
        m_tree->clear();
        m_tree->add_device(m_cache->device_name, false);
    });
}

void PFG_TAB_CONFIG_DEVICE::select_flash_loader()
{
    zui_run_guarded([&] {
        PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
        THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
        // The cast must agree exactly with the exported function's signature; the compiler cannot
        // check a function looked up by name. If the module or the function is not found, the slot
        // ends with the field and the project unchanged.
        auto dialog = module ? reinterpret_cast<EXPORT_DEVICE_DLG>(thr_drl_find_function(module, "pgmwq_export_device_dlg"))
                             : nullptr;
        if (!dialog)
            return;
        const PGM_DEVICE* device = nullptr;
        bool accepted = false;
        dialog(QString(), &device, true, &accepted);
        // Both tests are needed: accepting without a device would otherwise dereference null
        // below.
        if (!accepted || !device)
            return;
        const std::string name = device->get_name();
        m_flash_loader_edit->setText(QString::fromLocal8Bit(name.c_str()));
        const bool success =
            PFG_FILE_ASSISTANT::set(m_pfg.get(), PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, name}});
        PFG_GUI_ASSERT(SOURCE, success);
        emit flash_loader_changed();
    });
}

void PFG_TAB_CONFIG_DEVICE::add_device()
{
    zui_run_guarded([&] {
        // Starts as a scheme that matches neither AS test below, so unless get_config_mode writes
        // another value the PFG_DLG_ADD_DEVICE branch runs.
        PGMIO_CONFIG_SCHEME scheme = PGMIO_ILLEGAL_SCHEME;
        PFG_FILE_ASSISTANT::get_config_mode(m_pfg.get(), scheme);
        const PFG_FILE_TYPE_LIST outputs = PFG_FILE_ASSISTANT::get_output_file_types(m_pfg.get());
        const PFG_DEV_FAMILY_LIST families = PFG_DB::get_config_device_family(scheme);
        // Only the first output type counts, and the empty() test guards front(). The type alone
        // is not enough: with an AS or AS_X4 scheme the dialog from flowdlg_gui.dll runs, and in
        // every other case the one listing devices of the scheme's families.
        const bool jic = !outputs.empty() && (outputs.front() == PFG_FILE_TYPE(4) || outputs.front() == PFG_FILE_TYPE(17));
        std::string name;
        if (jic && (scheme == PGMIO_AS || scheme == PGMIO_AS_X4))
        {
            GFPQ_CONFIG_DEVICE record;
            record.family = m_cache->family;
            record.config_mode = scheme;
            debug_config_device("Before", record);
            THR_DRL_HANDLE module = thr_drl_load("flowdlg_gui.dll");
            auto dialog = module ? reinterpret_cast<GFPQ_DYN_DLG>(thr_drl_find_function(module, "gfpq_dyn_dlg")) : nullptr;
            if (!dialog)
            {
                PFG_GUI_INTERNAL_ERROR(SOURCE, thr_drl_get_error());
                return;
            }
            // The record carries data both ways: family and scheme go in, and device_name is the
            // one field read back.
            dialog(this, &record, false, false, true);
            debug_config_device("After", record);
            name = record.device_name;
        }
        else
        {
            PFG_DLG_ADD_DEVICE dialog(std::vector<DEV_FAMILY_ENUM>(families.begin(), families.end()), m_cache->family,
                                      m_cache->mode, this);
            if (dialog.exec() != 1)
                return;
            name = dialog.get_device_name();
        }
        // An empty name (an empty list accepted) adds no device.
        if (!name.empty())
            m_tree->add_device(name, false);
    });
}

void PFG_TAB_CONFIG_DEVICE::add_partition()
{
    zui_run_guarded([&] {
        PGM_COMMON_XML_ELEMENT* element = current_element();
        if (!element)
            return;
        // One step up is enough, because update_buttons enables the button only on a flash device
        // or an MBR, and an MBR's parent is the device. The assertion below catches any other
        // nesting.
        if (!is(element, PGM_COMMON_XML_ENUM_FLASH_DEVICE))
            element = element->get_parent(nullptr);
        PFG_GUI_ASSERT(SOURCE, is(element, PGM_COMMON_XML_ENUM_FLASH_DEVICE));
        PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
        const std::string device_id = id_of(element);
        std::string proposed;
        // Finds the lowest free number within this device. With P1 and P3 present, n = 1 is taken
        // and n = 2 is free, so P2 is proposed. Ids in other devices are not looked at, so two
        // devices may each have a P1.
        for (unsigned n = 1; proposed.empty(); ++n)
        {
            const std::string candidate = PARTITION_ID_PREFIX + std::to_string(n);
            bool taken = false;
            for (PGM_COMMON_XML_PFG_PARTITION* partition : PFG_FILE_ASSISTANT::get_partition_elements(m_pfg.get(), device_id))
                taken = taken || id_of(partition) == candidate;
            if (!taken)
                proposed = candidate;
        }
        PFG_DLG_PARTITION_PROPERTIES dialog(PFG_DLG_PARTITION_PROPERTIES::ADD_PARTITION, m_pfg, m_cache, proposed,
                                            device_id);
        if (dialog.exec() != 1)
            return;
        const PGM_COMMON_XML_ELEMENT* input = dialog.get_input_file();
        // The dialog may return no input, or an element of another type. Only a bitstream or a raw
        // file has its id passed on; otherwise an empty id goes to the tree.
        const bool named = is(input, PGM_COMMON_XML_ENUM_BITSTREAM) || is(input, PGM_COMMON_XML_ENUM_RAW_FILE);
        m_tree->add_partition(dialog.get_name(), false, dialog.get_start_address(), dialog.get_end_address(),
                              named ? const_cast<PGM_COMMON_XML_ELEMENT*>(input)->read_attribute_string("id") : "",
                              device_id, false, false, true, unsigned(dialog.get_page()));
    });
}

void PFG_TAB_CONFIG_DEVICE::edit()
{
    zui_run_guarded([&] {
        PGM_COMMON_XML_ELEMENT* element = current_element();
        // Relies on the button being enabled only with a row selected. The slot is public, so a
        // direct caller must make sure of a current row first.
        PFG_GUI_ASSERT(SOURCE, element != nullptr);
        if (is(element, PGM_COMMON_XML_ENUM_FLASH_DEVICE))
            edit_flash_device(static_cast<PGM_COMMON_XML_PFG_FLASH_DEVICE*>(element));
        else if (is(element, PGM_COMMON_XML_ENUM_PARTITION))
            edit_partition(static_cast<PGM_COMMON_XML_PFG_PARTITION*>(element));
    });
}

void PFG_TAB_CONFIG_DEVICE::edit_partition(PGM_COMMON_XML_PFG_PARTITION* partition)
{
    PFG_GUI_ASSERT(SOURCE, partition);
    // rfind with position 0 can match only at the start, so this is a prefix test: "UFM1" matches,
    // "MY_UFM" does not. The id alone chooses the editor, because a UFM's source is kept in the
    // device's options and other partitions refer to a bitstream or raw file.
    if (id_of(partition).rfind("UFM", 0) == 0)
        edit_ufm_partition(partition);
    else
        edit_generic_partition(partition);
}

void PFG_TAB_CONFIG_DEVICE::edit_flash_device(PGM_COMMON_XML_PFG_FLASH_DEVICE* device)
{
    if (!pgm_family_has(m_cache->family, PGM_FAMILY_FEATURE::FLASH_FPGA))
        return;
    DSET_QNBY_DEV_OPTIONS_INFO options;
    // The options are read from the project, changed in place by the dialog through the pointer,
    // and handed to the tree under the same device id.
    const bool success = PFG_FILE_ASSISTANT::get_internal_configuration_options(m_pfg.get(), options, id_of(device));
    PFG_GUI_ASSERT(SOURCE, success);
    const bool dual = m_cache->bitstream_mode == PGMIO_DUAL_COMPRESSED;
    // CFM1 is offered only in dual compressed mode; in any other mode the list is just CFM0.
    QStringList pages = {QStringLiteral("CFM0")};
    if (dual)
        pages << QStringLiteral("CFM1");
    THR_DRL_HANDLE module = thr_drl_load("devoption_dialogs.dll");
    auto dialog = module ? reinterpret_cast<DSET_DYN_QNBY_DEV_OPTIONS_DLG>(
                               thr_drl_find_function(module, "dset_dyn_qnby_dev_options_dlg"))
                         : nullptr;
    if (!dialog)
    {
        PFG_GUI_INTERNAL_ERROR(SOURCE, thr_drl_get_error());
        return;
    }
    QString page_name;
    dialog(this, &options, true, dual,
           PGM_COMMON_INI::get_encrypted_timing_boolean(PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_QUENBY_TEST_OPTIONS, false,
                                                        false, true, nullptr, nullptr),
           PGM_COMMON_INI::get_boolean(PGM_COMMON_INI_BOOLEAN_QUENBY_JTAG_SECURITY, false), &pages, &page_name, 1);
    thr_drl_unload(module);
    m_tree->update_device(id_of(device), options);
}

void PFG_TAB_CONFIG_DEVICE::edit_ufm_partition(PGM_COMMON_XML_PFG_PARTITION* partition)
{
    PFG_GUI_ASSERT(SOURCE, partition);
    PGM_COMMON_XML_ELEMENT* flash_device = partition->get_parent(nullptr);
    PFG_GUI_ASSERT(SOURCE, flash_device != nullptr);
    const std::string device_id = id_of(flash_device);
    PFG_DLG_PARTITION_PROPERTIES dialog(PFG_DLG_PARTITION_PROPERTIES::EDIT_UFM_PARTITION, m_pfg, m_cache,
                                        id_of(partition), device_id);
    DSET_QNBY_DEV_OPTIONS_INFO options;
    const bool success = PFG_FILE_ASSISTANT::get_internal_configuration_options(m_pfg.get(), options, device_id);
    PFG_GUI_ASSERT(SOURCE, success);
    // Turns the stored source into the element to preselect: 0 is partition CFM0, 1 is CFM1, and 2
    // is the raw file whose full path equals m_ufm_source_file. If nothing matches, input stays
    // null.
    const PGM_COMMON_XML_ELEMENT* input = nullptr;
    for (PGM_COMMON_XML_PFG_PARTITION* cfm : PFG_FILE_ASSISTANT::get_partition_elements(m_pfg.get(), device_id))
        if ((options.m_ufm_source == 0 && id_of(cfm) == "CFM0") || (options.m_ufm_source == 1 && id_of(cfm) == "CFM1"))
            input = cfm;
    if (options.m_ufm_source == 2)
        for (PGM_COMMON_XML_PFG_RAW_FILE* raw : PFG_FILE_ASSISTANT::get_raw_file_elements(m_pfg.get()))
            if (!input && FIO_PATH(raw->value).fullpath() == FIO_PATH(options.m_ufm_source_file).fullpath())
                input = raw;
    dialog.set_input_file(input);
    if (dialog.exec() != 1)
        return;
    const PGM_COMMON_XML_ELEMENT* chosen = dialog.get_input_file();
    // The reverse mapping. Changing from CFM1 to a raw file turns source 1 into 2 and stores the
    // file's path; going back to CFM1 restores 1 and clears the path, so no stale file name stays
    // behind. Any other choice leaves the options as they were read.
    if (is(chosen, PGM_COMMON_XML_ENUM_PARTITION))
    {
        const std::string id = const_cast<PGM_COMMON_XML_ELEMENT*>(chosen)->read_attribute_string("id");
        if (id == "CFM0" || id == "CFM1")
        {
            options.m_ufm_source = id == "CFM0" ? 0 : 1;
            options.m_ufm_source_file.clear();
        }
    }
    else if (is(chosen, PGM_COMMON_XML_ENUM_RAW_FILE))
    {
        options.m_ufm_source = 2;
        options.m_ufm_source_file = static_cast<const PGM_COMMON_XML_PFG_RAW_FILE*>(chosen)->value;
    }
    m_tree->update_device(device_id, options);
}

void PFG_TAB_CONFIG_DEVICE::edit_generic_partition(PGM_COMMON_XML_PFG_PARTITION* partition)
{
    PFG_GUI_ASSERT(SOURCE, partition);
    PGM_COMMON_XML_ELEMENT* flash_device = partition->get_parent(nullptr);
    PFG_GUI_ASSERT(SOURCE, flash_device != nullptr);
    // Copied before the update, because the dialog may return a new name while update_partition
    // still needs the old id to find the partition.
    const std::string id = id_of(partition);
    PGM_COMMON_XML_PFG_PFG* project = m_pfg.get();
    const PGM_COMMON_XML_ELEMENT* current = nullptr;
    // A partition's input is recorded as an id of either a bitstream or a raw file. The bitstream
    // is tried first, and with neither present the dialog opens with no input selected.
    if (PGM_COMMON_XML_PFG_BITSTREAM_ID* bitstream = PFG_FILE_ASSISTANT::get_bitstream_id_element(project, id))
        current = PFG_FILE_ASSISTANT::get_bitstream_element(project, bitstream->value);
    else if (PGM_COMMON_XML_PFG_RAW_FILE_ID* raw = PFG_FILE_ASSISTANT::get_raw_file_id_element(project, id))
        current = PFG_FILE_ASSISTANT::get_raw_file_element(project, raw->value);
    PFG_DLG_PARTITION_PROPERTIES dialog(id.rfind("CFM", 0) == 0 ? PFG_DLG_PARTITION_PROPERTIES::EDIT_CFM_PARTITION
                                                                 : PFG_DLG_PARTITION_PROPERTIES::EDIT_PARTITION,
                                        m_pfg, m_cache, id, id_of(flash_device));
    dialog.set_input_file(current);
    if (dialog.exec() != 1)
        return;
    const PGM_COMMON_XML_ELEMENT* input = dialog.get_input_file();
    const bool named = is(input, PGM_COMMON_XML_ENUM_BITSTREAM) || is(input, PGM_COMMON_XML_ENUM_RAW_FILE);
    // Whether a page applies is worked out from the old id together with the cached mode, family
    // and device, not from the name just entered.
    const bool has_page = PFG_UTIL::partition_has_page(id, m_cache->mode, m_cache->family, m_cache->device,
                                                       m_cache->flags[3], first_bitstream_file_type());
    // The new name comes first and the old id after the input. The fixed-address flags are carried
    // over from the partition, since the dialog's result does not supply them.
    m_tree->update_partition(dialog.get_name(), dialog.get_start_address(), dialog.get_end_address(),
                             named ? const_cast<PGM_COMMON_XML_ELEMENT*>(input)->read_attribute_string("id") : "", id,
                             id_of(flash_device), partition->attribute.fixed_s_addr, partition->attribute.fixed_e_addr,
                             has_page, unsigned(dialog.get_page()));
}

void PFG_TAB_CONFIG_DEVICE::remove()
{
    zui_run_guarded([&] {
        PGM_COMMON_XML_ELEMENT* element = current_element();
        if (!element)
            return;
        // Only an item with children asks for confirmation, with No as the default button; a
        // childless one is removed at once.
        if (!element->get_childs().empty())
        {
            QMessageBox box(QMessageBox::Warning, QString(), tr("Removing this item will remove all of its child items."),
                            QMessageBox::Yes | QMessageBox::No);
            box.setInformativeText(tr("Do you want to continue?"));
            // Pressing Enter without reading the question therefore keeps the item.
            box.setDefaultButton(QMessageBox::No);
            if (box.exec() == QMessageBox::No)
                return;
        }
        // The parent is fetched before anything is removed, as its id is needed to say where the
        // item lives. A flash device is addressed by its own id alone, so its parent is left null.
        PGM_COMMON_XML_ELEMENT* above = is(element, PGM_COMMON_XML_ENUM_FLASH_DEVICE) ? nullptr : element->get_parent(nullptr);
        if (is(element, PGM_COMMON_XML_ENUM_FLASH_DEVICE))
            m_tree->remove_device(id_of(element));
        else if (is(element, PGM_COMMON_XML_ENUM_PARTITION) && is(above, PGM_COMMON_XML_ENUM_FLASH_DEVICE))
            m_tree->remove_partition(id_of(element), id_of(above));
        else if (is(element, PGM_COMMON_XML_ENUM_PARTITION) && is(above, PGM_COMMON_XML_ENUM_MBR))
            m_tree->get_model()->remove_mbr_partition(id_of(element), id_of(above), id_of(above->get_parent(nullptr)));
        else if (is(element, PGM_COMMON_XML_ENUM_MBR))
            m_tree->remove_partition(id_of(element), id_of(above));
    });
}
