// Auto-detect: the cable's scanned devices become the window's whole chain.
// Each JTAG id is resolved to a device of the device database (a shared id
// by the user's choice or the device's silicon id), a device the index lacks
// becomes a user-defined device named after its id, the rows follow scan
// order, and the flashes behind flash-loader designs become flash children.
#include "pgmwq_frame_wnd.h"

#include "genutil.h"
#include "pgm_device.h"
#include "pgme_programmer.h"
#include "pgme_y1_device_check.h"
#include "pgmwq.h"
#include "pgmwq_device_match.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"
#include "pgmwq_virtual_device_dlg.h"
#include "settings.h"
#include "widgets.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr const char* k_source = "pgmwq_frame_wnd";
// Just whether this setting is empty matters. With text in it, standalone_auto_detect scans even
// when the manager has no hardware, and forces quiet.
constexpr const char* k_regtest_setting = "pgmwq_regtest_request_hardware_info";
// Opened in append mode, so each listing run adds its chain after the earlier ones and a fresh
// comparison needs the old file removed first.
constexpr const char* k_listing_file = "pgmwq_jtagserver_devices_name_regtest.txt";
// Verify, Blank-Check, Examine and Erase.
constexpr unsigned k_pfl_child_mask = 0x8E;
// Given to the provisional child of a k_pfl_node element. Children set up from flash names read
// out of the loader get k_pfl_child_mask instead.
constexpr unsigned k_program_mask = 0x1;

// The kinds that add_loader_child compares with the result of check_for_jic_ip. The two old values
// count only while pgm_enable_old_pfl_node_id is on: with it off, a kind of 6 matches no branch
// and the element gets no child.
enum : unsigned
{
    k_sfl_node = 4,
    k_pfl_node = 5,
    k_old_qpfl_node = 6,
    k_old_npfl_node = 7,
    k_qpfl_node = 11,
    k_npfl_node = 12,
};

void debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("PGMWQ", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

// The devices of the names the dialog found, in its order; a name the device
// index lacks is an internal error.
std::vector<const PGM_DEVICE*> candidate_devices(const QStringList& names)
{
    std::vector<const PGM_DEVICE*> devices;
    devices.reserve(size_t(names.size()));
    // One device is pushed per name, so index n of the result belongs to names[n].
    // resolve_by_silicon_id relies on this to turn the picked device back into its text.
    for (const QString& name : names)
    {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name.toStdString());
        if (device == nullptr)
            PGMWQ_INTERNAL_ERROR("device != NULL && siid != NULL", k_source);
        devices.push_back(device);
    }
    return devices;
}

// The first device a scanned name stands for. A name without '/' or '|'
// (an id the database shares, listed under one name) is that device.
std::string first_device_of(const std::string& name)
{
    return is_device_name_multiple(name) ? get_first_device_name(name) : name;
}

// "UNKNOWN_" and the id in capital hexadecimal digits, or "NO_JTAG_ID".
std::string unknown_device_name(unsigned id)
{
    // Every device without an id gets this same name, so several of them in one chain share one
    // name in the device index.
    if (id == 0)
        return "UNKNOWN_NO_JTAG_ID";
    // The id as the suite's number formatter writes it, capitals.
    std::string digits = gen_itoa(int(id), 16);
    // The cast keeps a negative char away from toupper, where it would be undefined. Decimal
    // digits pass unchanged, so "2a5" becomes "2A5".
    for (char& digit : digits)
        digit = char(std::toupper(static_cast<unsigned char>(digit)));
    return "UNKNOWN_" + digits;
}

// The caller owns the copy and must free it with delete[], or hand it to an owner that does.
// Returns null when memory runs out, so callers check before they drop the old text. The extra
// byte carries the terminating zero.
char* copy_text(const std::string& text)
{
    char* copy = new (std::nothrow) char[text.size() + 1];
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Returns string literals, which nobody frees. The default also serves VJI_NO_ERROR, which
// note_detect passes when a scan reports no error but hands back no devices.
const char* scan_failure_reason(VJI_ERROR error)
{
    switch (error)
    {
    case VJI_PORT_IN_USE: return "Port is in use.";
    case VJI_HARDWARE_NOT_CONNECTED: return "Hardware is not connected.";
    case VJI_HARDWARE_DISABLED: return "On-board programming hardware is disabled.";
    case VJI_BAD_JTAG_CHAIN: return "Can't scan JTAG chain.";
    default: return "Please check the hardware setup.";
    }
}

void show_scan_failure(VJI_ERROR error)
{
    std::unique_ptr<MSG_O> message(MSG_PGMWQ::O::BAD_JTAG_CHAIN(scan_failure_reason(error)));
    if (!message)
        PGMWQ_INTERNAL_ERROR("out of memory", k_source);
    message->show(nullptr);
}

}  // namespace

// A bad chain is put as a yes/no question, any other error as a plain message. The bad-chain text
// in scan_failure_reason is therefore reached through note_detect, not through show_scan_failure.
void PGMWQ_FRAME_WND::tell_scan_failure(VJI_ERROR error)
{
    if (error != VJI_BAD_JTAG_CHAIN)
    {
        show_scan_failure(error);
        return;
    }
    std::unique_ptr<MSG_YN> question(MSG_PGMWQ::YN::CHECK_CHAIN_INTEGRITY("Can't scan JTAG chain."));
    if (!question)
        PGMWQ_INTERNAL_ERROR("out of memory", k_source);
    question->ask(nullptr);
}

namespace {

// Writes the regression listing when one is open.
void listing(std::FILE* file, const char* format, ...)
{
    if (!file)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
}

}  // namespace


// Runs the whole detection inside the guard, wait cursor included. With neither hardware nor the
// regression setting it reports and leaves the chain as it is; otherwise scan_and_replace does the
// work.
void PGMWQ_FRAME_WND::standalone_auto_detect(bool resolve, std::string* names, bool quiet)
{
    zui_run_guarded([&] {
        VFCQ_WAIT_CURSOR wait;
        VJI_HARDWARE* hardware = m_manager->get_vji_hardware();
        const bool regtest = !cfg_get_value(k_regtest_setting).empty();
        if (!hardware && !regtest)
        {
            // This path never reaches note_detect, so the outcome is recorded here in the same
            // form: a reason text and a count of 0.
            m_last_detect = {true, "no hardware is set up", 0};
            std::unique_ptr<MSG_O> message(MSG_PGMWQ::O::HARDWARE_NOT_SET());
            if (!message)
                PGMWQ_INTERNAL_ERROR("out of memory", k_source);
            message->show(nullptr);
        }
        else
            scan_and_replace(hardware, resolve, names, quiet || regtest);
        // Runs after every outcome, because the rows may have been replaced. The invalid index
        // refreshes the actions without naming a row.
        m_device_tree->check_for_update();
        m_device_tree->update_all_rows();
        update_action(QModelIndex());
    });
}

// Records the outcome before anything is shown, so it is kept for quiet runs too. An empty reason
// means success. Null devices with VJI_NO_ERROR still count as a failure: the reason becomes
// "Please check the hardware setup." and the count 0, whatever the scan returned.
void PGMWQ_FRAME_WND::note_detect(VJI_ERROR error, const VJI_DEVICE* devices, unsigned count)
{
    const bool read = devices != nullptr && error == VJI_NO_ERROR;
    m_last_detect = {true, read ? std::string() : std::string(scan_failure_reason(error)), read ? count : 0};
}

// The old chain is cleared in add_device_list and not here, so a failed scan leaves the window's
// rows untouched.
void PGMWQ_FRAME_WND::scan_and_replace(VJI_HARDWARE* hardware, bool resolve, std::string* names, bool quiet)
{
    unsigned int count = 0;
    VJI_ERROR error = VJI_NO_ERROR;
    VJI_DEVICE* devices = request_hardware(hardware, &count, &error);
    note_detect(error, devices, count);
    if (!devices || error != VJI_NO_ERROR)
    {
        // A code 87 asks whether to open the chain debugger, which this
        // window does not offer yet: it is told as a scan failure.
        if (!quiet)
            tell_scan_failure(error);
    }
    else
    {
        // Ends the caller's wait cursor, since add_device_list starts one of its own.
        VFCQ_WAIT_CURSOR::end();
        add_device_list(count, devices, resolve, names, false, quiet);
    }
    // Reached on success and failure alike. The entries must stay alive until add_device_list
    // returns, because sort still reads their names; names replaced on the way are new[] arrays
    // owned by the list.
    release_device_list(devices, count);
}

// Returns true when every device was resolved, though a false result can still leave a full set of
// rows. If names is given and resolve is off, it must hold at least count entries, as it is
// indexed by scan position. Listing mode writes names to the file and adds no rows, but the old
// rows are still deleted.
bool PGMWQ_FRAME_WND::add_device_list(unsigned int count, VJI_DEVICE* devices, bool resolve, std::string* names,
                                      bool listing_mode, bool quiet)
{
    VFCQ_WAIT_CURSOR wait;
    std::FILE* file = nullptr;
    if (listing_mode)
    {
        file = std::fopen(k_listing_file, "a");
        if (!file)
            PGMWQ_INTERNAL_ERROR("regtest_output != NULL", k_source);
    }
    m_device_tree->delete_all_items(true);
    // A JTAG instruction shift runs through every device in the chain, so one unknown length rules
    // out the silicon id read for all of them. Lengths 10, 0, 10 give false.
    bool all_lengths_known = true;
    for (unsigned i = 0; i < count; ++i)
        all_lengths_known = all_lengths_known && devices[i].instruction_length != 0;
    listing(file, "Chain: %d device(s)\n", int(count));
    SCAN_CONTEXT context{m_manager->get_vji_hardware(), devices, count, resolve, names, file, quiet,
                         all_lengths_known && cfg_is_on("pgmwq_enable_brelk_siid_detect", true) && !listing_mode};
    bool ok = true;
    // The call stands left of the && on purpose: the other way round, the first failure would
    // short-circuit the rest and later devices would get no row.
    for (unsigned i = 0; i < count; ++i)
        ok = add_scanned_device(context, i) && ok;
    // Must follow the last added row and precede the child search, which asks the engine about
    // elements by their position.
    sort(devices, count);
    if (listing_mode)
    {
        // The verdict is written and the file closed before the internal error is raised, so the
        // listing is complete on disk by then.
        listing(file, ok ? "\t\t\tPass\n\n" : "\t\t\tFail\n\n");
        std::fclose(file);
        if (!ok)
            PGMWQ_INTERNAL_ERROR("is_valid_device", k_source);
    }
    else if (!quiet)
    {
        // Finding children means querying the hardware again, which quiet runs skip. The chain is
        // fetched anew for the check below, which takes the address of a vector and so needs a
        // named one.
        add_child_devices(m_device_tree_model->get_device_chain());
        m_device_tree->show_all_children();
        std::vector<PGM_CHAIN_ELEMENT*> chain = m_device_tree_model->get_device_chain();
        if (context.hardware)
            pgme_check_for_y1_device(context.hardware->chain_id, &chain);
    }
    // Done last and in every mode, so the manager gets the chain after sorting and child setup.
    pgmwq_manager_set_device_chain(m_manager, m_device_tree_model->get_device_chain());
    return ok;
}

// Keeps two names apart: lookup_name must find one device in the index, while row_name is the text
// of the row. For a name that stands for several devices, with resolve off and no names given, the
// lookup uses the first device and the row shows the full scanned text.
bool PGMWQ_FRAME_WND::add_scanned_device(const SCAN_CONTEXT& context, unsigned i)
{
    VJI_DEVICE& scanned = context.devices[i];
    const std::string scanned_name = scanned.device_name ? scanned.device_name : "";
    listing(context.listing, "\t%d - %s\n", int(i), scanned_name.c_str());
    std::string lookup_name = scanned_name;
    std::string row_name = scanned_name;
    bool ok = true;
    const bool multiple = is_device_name_multiple(scanned_name);
    // A single name still goes to resolve_shared_id when resolving is on and its id is shared.
    // With resolving off, the single name is taken as it is.
    if (!multiple && (!context.resolve || !is_jtag_id_multiple(scanned.device_id)))
    {
        // The mark for an unknown instruction length goes on the row text alone. A scanned "X"
        // shows as "X!" but is still looked up as "X".
        if (scanned.instruction_length == 0)
            row_name += "!";
    }
    else if (context.resolve)
        ok = resolve_shared_id(context, i, lookup_name, row_name);
    else if (context.names && !is_device_name_multiple(context.names[i]))
        lookup_name = row_name = context.names[i];
    else
        lookup_name = first_device_of(context.names ? context.names[i] : scanned_name);

    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(lookup_name);
    // Any lookup miss ends here, whichever case chose the name. The device still gets a row, under
    // its new name, but the result is false even if the choice before it succeeded.
    if (!device)
    {
        device = add_unknown_device(scanned);
        row_name = device->get_name();
        ok = false;
    }
    // Listing mode stops short of the row, but an unknown device has already been added to the
    // index by now.
    if (!context.listing)
        m_device_tree->add_item(device, 0, &row_name, nullptr);
    return ok;
}

// Fills both names from the quiet default, the dialog or the silicon id, and returns false if the
// shared id could not be settled. The names come in holding the scanned text, so a path that sets
// just lookup_name leaves the row showing that text.
bool PGMWQ_FRAME_WND::resolve_shared_id(const SCAN_CONTEXT& context, unsigned i, std::string& lookup_name,
                                        std::string& row_name)
{
    const VJI_DEVICE& scanned = context.devices[i];
    const std::string scanned_name = scanned.device_name ? scanned.device_name : "";
    const bool listing_mode = context.listing != nullptr;
    // Built in every case, because its constructor supplies the candidates and flags tested below;
    // it is shown only through choose. The position is counted from 1, so scan index 0 is passed
    // as 1.
    PGMWQ_VIRTUAL_DEVICE_DLG dialog(scanned_name, scanned.device_id, int(i) + 1, context.siid_allowed,
                                    context.quiet, listing_mode, this);
    bool ok = true;
    // The wait cursor is lifted while the user chooses and put back afterwards, as the scan goes
    // on with the next device. Captures by reference, so it must not outlive this call.
    auto choose = [&] {
        VFCQ_WAIT_CURSOR::end();
        dialog.exec();
        VFCQ_WAIT_CURSOR::begin();
        lookup_name = row_name = dialog.m_device_name;
    };
    if (!dialog.m_candidates_ok)
    {
        if (!scanned_name.empty())
            lookup_name = first_device_of(scanned_name);
        listing(context.listing, "\t\tFail\n");
        ok = false;
    }
    else if (!dialog.m_marrele_set && context.quiet)
        lookup_name = row_name = first_device_of(scanned_name);
    else if (!dialog.m_marrele_set)
        choose();
    else
        ok = resolve_by_silicon_id(context, i, dialog, lookup_name, row_name, choose);
    if (listing_mode && dialog.m_candidates_ok)
        for (const QString& candidate : dialog.candidates())
            listing(context.listing, "\t\t%s\n", candidate.toStdString().c_str());
    return ok;
}

// Tries the silicon id first and falls back to the first device of the scanned name. A controller
// is settled by a fixed name when quiet and by the dialog otherwise; any other device is matched
// against the dialog's found devices.
bool PGMWQ_FRAME_WND::resolve_by_silicon_id(const SCAN_CONTEXT& context, unsigned i,
                                            const PGMWQ_VIRTUAL_DEVICE_DLG& dialog, std::string& lookup_name,
                                            std::string& row_name, const std::function<void()>& choose)
{
    const std::string scanned_name = context.devices[i].device_name ? context.devices[i].device_name : "";
    // The trailing parentheses zero the buffer, and nothrow makes the null check below meaningful.
    std::unique_ptr<unsigned char[]> siid(new (std::nothrow) unsigned char[PGME_PROGRAMMER::BRELK_SIID_BYTES]());
    if (!siid)
        PGMWQ_INTERNAL_ERROR("siid != NULL", k_source);
    // The engine takes the address of a pointer, so it gets this copy while siid keeps ownership
    // of the array.
    unsigned char* buffer = siid.get();
    bool controller = false;
    const bool read = m_manager->m_programmer->get_brelk_siid(context.hardware, first_device_of(scanned_name),
                                                              &buffer, context.devices, context.count, i,
                                                              controller);
    // Quiet runs cannot ask for the size, so the lookup takes one fixed size while the row text
    // names all three.
    if (read && controller && context.quiet)
    {
        lookup_name = "Marrele4";
        row_name = "Marrele(4|8|16)";
        return true;
    }
    if (read && controller)
    {
        choose();
        return true;
    }
    if (read)
    {
        // The devices the id stands for: a dialog made to be shown offers
        // the Marrele sizes in their place, which are no CPLD of the index.
        const QStringList& names = dialog.m_found_devices;
        const std::vector<const PGM_DEVICE*> candidates = candidate_devices(names);
        const PGM_DEVICE* picked = nullptr;
        if (PGME_PROGRAMMER::pick_by_brelk_siid(candidates, buffer, picked) && picked != nullptr)
        {
            // The row keeps the candidate's text as the dialog gave it.
            const auto at = std::find(candidates.begin(), candidates.end(), picked) - candidates.begin();
            // Both lists share their order, so the picked device's index finds its text. This
            // relies on picked being one of the pointers in candidates.
            lookup_name = row_name = names[int(at)].toStdString();
            return true;
        }
    }
    // Reached when the read failed and also when no candidate matched. row_name is left alone, so
    // the row keeps the full scanned text although the first device stands behind it.
    lookup_name = first_device_of(scanned_name);
    listing(context.listing, "\t\tSollen fail\n");
    return false;
}

// Registers the device under a name made from its id and returns the index's own record, which the
// caller must not free. The scanned entry is renamed as well, because sort later matches rows by
// that name.
const PGM_DEVICE* PGMWQ_FRAME_WND::add_unknown_device(VJI_DEVICE& scanned)
{
    const std::string name = unknown_device_name(scanned.device_id);
    char* renamed = copy_text(name);
    if (!renamed)
        PGMWQ_INTERNAL_ERROR("out of memory", k_source);
    // The old text is freed once its replacement exists. The entry's name must be null or a new[]
    // array for this to hold.
    delete[] scanned.device_name;
    scanned.device_name = renamed;
    PGM_DEVICE_INDEX::add_user_device(name, PGM_JTAG_INFO(scanned.instruction_length, scanned.device_id,
                                                          0xFFFFFFFF, 0, 0, 0));
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name);
    if (!device)
        PGMWQ_INTERNAL_ERROR("device != NULL", k_source);
    char* found_name = copy_text(device->get_name());
    if (!found_name)
        PGMWQ_INTERNAL_ERROR("new_device_name != NULL", k_source);
    // The entry takes the spelling held by the index, so that the prefix comparison in sort finds
    // this device.
    delete[] scanned.device_name;
    scanned.device_name = found_name;
    return device;
}

// Brings the rows into scan order. For each scan position it takes the first element from there on
// whose device name begins with the scanned name, and moves it if it stands elsewhere: a match at
// 2 for position 0 is moved to 0. A name that matches nothing leaves the rows alone.
void PGMWQ_FRAME_WND::sort(VJI_DEVICE* devices, unsigned int count)
{
    std::vector<PGM_CHAIN_ELEMENT*> chain = m_device_tree_model->get_device_chain();
    bool moved = false;
    for (unsigned i = 0; i < count; ++i)
    {
        const std::string scanned = devices[i].device_name ? devices[i].device_name : "";
        // Starting at i keeps elements at earlier positions from being matched again. With two
        // equal devices, position 0 takes the first and position 1 the second.
        for (size_t j = i; j < chain.size(); ++j)
        {
            const PGM_DEVICE* device = chain[j] ? chain[j]->get_device() : nullptr;
            // A prefix test, not equality: a scanned "AB1" accepts a device named "AB1C".
            if (!device || device->get_name().compare(0, scanned.size(), scanned) != 0)
                continue;
            if (j != i)
            {
                debug("Moving item at %d to %d", int(j), int(i));
                chain[j]->set_position(i);
                moved = true;
            }
            break;
        }
    }
    // set_position changes the elements; the tree rows follow in this one pass, which is skipped
    // when nothing moved.
    if (moved)
        m_device_tree->sort_by_element_position();
}

// Looks for flashes in two ways: through the SDM for devices that use one, then through a loader
// design found over the debug hub. An SDM device goes through both.
void PGMWQ_FRAME_WND::add_child_devices(std::vector<PGM_CHAIN_ELEMENT*> chain)
{
    PGME_PROGRAMMER* engine = m_manager->m_programmer;
    const bool old_node_ids = cfg_is_on("pgm_enable_old_pfl_node_id");
    for (PGM_CHAIN_ELEMENT* element : chain)
    {
        const PGM_DEVICE* device = element ? element->get_device() : nullptr;
        if (!device || pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::NO_CONFIGURABLE_DEVICE))
            continue;
        const unsigned position = element->get_position();
        if (device->get_device_info().use_sdm)
        {
            // Cleared first, so it stays false when the status check fails or no QSPI flash is
            // named. An SD/MMC flash gets a child without setting this flag.
            element->has_sfl_child = false;
            if (engine->check_sdm_status(chain, position))
            {
                const std::string qspi = engine->get_sdm_qspi_flash_name(chain, position);
                if (!qspi.empty())
                {
                    element->has_sfl_child = true;
                    element->setup_child_device(qspi, 0, true);
                }
                const std::string card = engine->get_sdm_sdmmc_flash_name(chain, position);
                if (!card.empty())
                    element->setup_child_device(card, 0, true);
            }
        }
        // A cable the debug hub does not know carries no loader design.
        if (!m_manager->m_sld_hardware_name)
            continue;
        // The hub name is tested just before this call and not ahead of the loop, because the SDM
        // search above works without it.
        const unsigned kind =
            PGME_PROGRAMMER::check_for_jic_ip(element, m_manager->m_sld_hardware_name, nullptr, nullptr);
        add_loader_child(element, kind, old_node_ids, chain);
    }
}

// Sets up the children for the loader design that kind names; a kind that fits no branch leaves
// the element unchanged.
void PGMWQ_FRAME_WND::add_loader_child(PGM_CHAIN_ELEMENT* element, unsigned kind, bool old_node_ids,
                                       const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    PGME_PROGRAMMER* engine = m_manager->m_programmer;
    const unsigned position = element->get_position();
    // With old ids on, both 11 and 6 mean qpfl, and 12 and 7 mean npfl. kind has one value, so the
    // two flags are never both true.
    const bool qpfl = kind == k_qpfl_node || (old_node_ids && kind == k_old_qpfl_node);
    const bool npfl = kind == k_npfl_node || (old_node_ids && kind == k_old_npfl_node);
    if (kind == k_sfl_node)
    {
        // A flash the device index has no record of gets no child row, and
        // the element claims none.
        const std::string flash = engine->get_jic_device_name_from_id(chain, position);
        element->has_sfl_child = !flash.empty() && element->setup_child_device(flash, 0, true);
    }
    else if (qpfl || npfl)
    {
        // All four flags are cleared before the engine is asked, so an empty flash name leaves
        // none of them set.
        element->has_sfl_child = element->has_pfl_child = false;
        element->has_qpfl_child = element->has_npfl_child = false;
        const std::string flash =
            qpfl ? engine->get_qpfl_device_name(chain, position) : engine->get_npfl_device_name(chain, position);
        if (!flash.empty())
        {
            // The general flag and the one for the exact kind are set together, once the child is
            // set up. The conditional below yields the member itself, so the assignment lands in
            // one of the two.
            element->setup_cfi_child_device(flash, k_pfl_child_mask, false);
            element->has_pfl_child = true;
            (qpfl ? element->has_qpfl_child : element->has_npfl_child) = true;
        }
    }
    else if (kind == k_pfl_node)
    {
        // A provisional child until the loader names its flashes.
        element->setup_cfi_child_device("CFI_512MB", k_program_mask, false);
        // The count picks the path: several flashes are read as a list, one by its single name,
        // and zero clears the bitfield. In the first two, has_pfl_child is dropped before the
        // names are read and returns only if one arrives.
        const unsigned n = engine->get_n_cfi_flash(chain, position);
        if (n > 1)
        {
            element->has_pfl_child = false;
            std::vector<std::string> flashes;
            engine->get_cfi_name_list(&flashes, chain, position, n);
            if (!flashes.empty())
            {
                element->setup_cfi_child_devices(flashes, k_pfl_child_mask, n);
                element->has_pfl_child = true;
            }
        }
        else if (n == 1)
        {
            element->has_pfl_child = false;
            const std::string flash = engine->get_cfi_name(chain, position);
            if (!flash.empty())
            {
                element->setup_cfi_child_device(flash, k_pfl_child_mask, false);
                element->has_pfl_child = true;
            }
        }
        else
            element->set_bitfield(nullptr);
    }
}
