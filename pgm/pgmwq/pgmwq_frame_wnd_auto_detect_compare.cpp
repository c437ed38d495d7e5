// Auto Detect over a chain the user has set up. The chain is written to a
// scratch chain description first (the old version keeps it in memory,
// pgmwq_frame_wnd_auto_detect_old.cpp); the scan then replaces the rows,
// and the kept chain brings the user's rows back when the scan found the
// same devices with the same flashes, or when the user keeps them.
#include "pgmwq_frame_wnd.h"

#include "genutil.h"
#include "pgm_device.h"
#include "pgmwq_chain_snapshot.h"
#include "pgme_programmer.h"
#include "pgmwq.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"
#include "settings.h"
#include "widgets.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr const char* k_source = "pgmwq_frame_wnd";
constexpr const char* k_regtest_setting = "pgmwq_regtest_request_hardware_info";
constexpr FIO_EXTENSION_TYPE k_jam = 86;
constexpr FIO_EXTENSION_TYPE k_jbc = 87;

bool answered_yes(MSG_YN* made)
{
    std::unique_ptr<MSG_YN> question(made);
    if (!question)
        PGMWQ_INTERNAL_ERROR("out of memory", k_source);
    VFCQ_WAIT_CURSOR::end();
    const bool yes = question->ask(nullptr) == MSG_ANSWER_YES;
    VFCQ_WAIT_CURSOR::begin();
    return yes;
}

bool id_fits(const PGM_JTAG_INFO* info, uint32_t scanned)
{
    for (unsigned k = 0; info && k < info->get_n_idcodes(); ++k)
        if ((scanned & info->idcode_mask(k)) == info->idcode(k))
            return true;
    return false;
}

}  // namespace

void PGMWQ_FRAME_WND::on_auto_detect_action()
{
    run_auto_detect(false);
}

void PGMWQ_FRAME_WND::on_auto_detect_action_old()
{
    run_auto_detect(true);
}

void PGMWQ_FRAME_WND::run_auto_detect(bool in_memory)
{
    zui_run_guarded([&] {
        if (cfg_is_on("PGM_ORI_AUTO_DETECT") || m_device_tree_model->get_total_count() == 0)
            standalone_auto_detect(true, nullptr, false);
        else
            auto_detect_over_chain(in_memory);
    });
}

void PGMWQ_FRAME_WND::auto_detect_over_chain(bool in_memory)
{
    VFCQ_WAIT_CURSOR wait;
    VJI_HARDWARE* hardware = m_manager->get_vji_hardware();
    bool refresh = true;
    // Only the scratch-file version scans the regression list without a
    // cable.
    if (!hardware && (in_memory || cfg_get_value(k_regtest_setting).empty()))
    {
        m_last_detect = {true, "no hardware is set up", 0};
        std::unique_ptr<MSG_O> message(MSG_PGMWQ::O::HARDWARE_NOT_SET());
        if (!message)
            PGMWQ_INTERNAL_ERROR("out of memory", k_source);
        message->show(nullptr);
    }
    else
    {
        unsigned int count = 0;
        VJI_ERROR error = VJI_NO_ERROR;
        VJI_DEVICE* devices = request_hardware(hardware, &count, &error);
        note_detect(error, devices, count);
        if (!devices || error != VJI_NO_ERROR)
            tell_scan_failure(error);
        else
            refresh = compare_with_scan(hardware, devices, count, in_memory) || in_memory;
        release_device_list(devices, count);
    }
    if (!refresh)
        return;
    m_device_tree->check_for_update();
    m_device_tree->update_all_rows();
    update_action(QModelIndex());
}

bool PGMWQ_FRAME_WND::compare_with_scan(VJI_HARDWARE* hardware, VJI_DEVICE* devices, unsigned count, bool in_memory)
{
    const std::vector<PGM_CHAIN_ELEMENT*> chain = m_device_tree_model->get_device_chain();
    // Examined data lives only in memory and a file for several devices
    // cannot be compared: both are asked about or given up before the
    // scratch file is written, which could not keep them.
    bool asked = false, overwrite = false, fallback = false;
    std::vector<std::string> names;
    for (const PGM_CHAIN_ELEMENT* element : chain)
    {
        names.push_back(pgmwq_device_name_text(element));
        // Examined data's extension ends with the unsaved mark, which no
        // file type has.
        const FIO_PATH file(element->get_filename());
        const FIO_EXTENSION_TYPE type = fio_get_extension_type(file.extension());
        if ((type == k_jam || type == k_jbc) && element->get_device() &&
            element->get_device()->get_name() == PGMWQ_MULTIPLE_STR)
        {
            fallback = true;
            break;
        }
        if ((type == 0 || type == FIO_INVALID_EXTENSION) && file.extension().find('*') != std::string::npos)
        {
            asked = true;
            overwrite = answered_yes(MSG_PGMWQ::YN::UNSAVED_EXAM_FILE()) || overwrite;
        }
    }
    if (overwrite || fallback)
    {
        standalone_auto_detect(true, nullptr, false);
        return true;
    }
    if (asked)
        return true;

    PGMWQ_CHAIN_SNAPSHOT snapshot;
    std::string cdf_path;
    if (in_memory)
        snapshot.take(*m_device_tree_model);
    else
    {
        cdf_path = gen_create_temp_file_with_extension(gen_get_temp_path(), "", ".cdf");
        if (cdf_path.empty() || !m_manager->save_cdf_file(FIO_PATH(cdf_path), true))
        {
            standalone_auto_detect(true, nullptr, false);
            return false;
        }
    }
    std::vector<PGMWQ_FLASH_MARKS> old_flashes;
    for (const PGM_CHAIN_ELEMENT* element : chain)
        old_flashes.push_back(pgmwq_flash_marks_of(element, true));

    bool same = chain.size() == count;
    bool all_lengths_known = true;
    for (unsigned j = 0; j < count; ++j)
        all_lengths_known = all_lengths_known && devices[j].instruction_length != 0;
    const bool siid_allowed = hardware && all_lengths_known && cfg_is_on("pgmwq_enable_brelk_siid_detect", true);
    for (unsigned j = 0; same && j < count; ++j)
        same = scanned_device_matches(hardware, devices, count, j, chain[j], siid_allowed);

    if (same)
    {
        // The old rows' names settle shared ids, so nobody is asked.
        standalone_auto_detect(false, names.data(), false);
        const std::vector<PGM_CHAIN_ELEMENT*> scanned = m_device_tree_model->get_device_chain();
        for (size_t k = 0; same && k < scanned.size() && k < old_flashes.size(); ++k)
            same = pgmwq_flash_marks_of(scanned[k], false) == old_flashes[k];
    }
    else
        standalone_auto_detect(true, nullptr, false);
    if (!same && answered_yes(MSG_PGMWQ::YN::OVERWRITE_DEVICE_CHAIN_TREE()))
        return true;
    return in_memory ? restore_chain(snapshot) : restore_chain(cdf_path);
}

bool PGMWQ_FRAME_WND::scanned_device_matches(VJI_HARDWARE* hardware, VJI_DEVICE* devices, unsigned count, unsigned j,
                                             const PGM_CHAIN_ELEMENT* element, bool siid_allowed)
{
    const PGM_DEVICE* device = element->get_device();
    if (!device)
        return false;
    if (!id_fits(device->get_jtag_info(), devices[j].device_id))
        return false;
    const std::string name = pgmwq_device_name_text(element);
    if (!device->is_flash_cpld() || !siid_allowed || is_device_name_multiple(name))
        return true;
    std::unique_ptr<unsigned char[]> siid(new (std::nothrow) unsigned char[PGME_PROGRAMMER::BRELK_SIID_BYTES]());
    if (!siid)
        PGMWQ_INTERNAL_ERROR("siid != NULL", k_source);
    unsigned char* buffer = siid.get();
    bool controller = false;
    if (!m_manager->m_programmer->get_brelk_siid(hardware, name, &buffer, devices, count, j, controller))
        return true;
    bool match = false;
    return !controller && is_brelk_name_match_siid(name, reinterpret_cast<char*>(buffer), match) && match;
}

bool PGMWQ_FRAME_WND::restore_chain(const std::string& cdf_path)
{
    if (cdf_path.empty())
        PGMWQ_INTERNAL_ERROR("!cdf_path.empty()", k_source);
    m_device_tree->delete_all_items(true);
    if (m_manager->open_cdf_file(QString::fromLocal8Bit(cdf_path.c_str()), true))
        return true;
    standalone_auto_detect(true, nullptr, false);
    return false;
}
