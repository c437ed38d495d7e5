// The run of zentrel_fid: the hidden test aids first, then the listings
// through the hardware utility chainprobe, then the main road - build the
// chain from the device records, program and sign, and inject through the
// embedded engine in one of four count modes, with user faults or the
// random-sequence test where asked.
//
// Unlike the suite's older command line, a failed programming fails the
// run before anything is injected, and an engine run that answers an error
// fails the run (exit status 3): a script sees a run succeed only when
// every injection it asked for reached the devices.
#include "fidq_cmd.h"
#include "fidq_cmd_msgs.h"

#include "genutil.h"
#include "settings.h"

#include <cstdio>
#include <iostream>

namespace {

// Operation masks of the manager's chain elements.
const uint32_t OP_PROGRAM = 1;
const uint32_t OP_INJECT = 0x200;

std::string text_of(const char* text)
{
    return text != nullptr ? text : "";
}

bool has_server(const VJI_HARDWARE& hardware)
{
    return hardware.server != nullptr && *hardware.server != '\0';
}

// The cable as chainprobe names it: "name [port]" or "name on server [port]".
std::string cable_text(const VJI_HARDWARE& hardware)
{
    std::string text = text_of(hardware.hw_name);
    if (has_server(hardware))
        text += " on " + text_of(hardware.server);
    return text + " [" + text_of(hardware.port) + "]";
}

bool run_chainprobe(const std::vector<std::string>& arguments)
{
    std::cout.flush();
    bool started = false;
    if (zexe_run_utility("chainprobe", arguments, &started))
        return true;
    if (!started)
        fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR("Can't start " + gen_get_module_path() + "/chainprobe"));
    return false;
}

}  // namespace

bool FIDQ_FRAMEWORK::execute()
{
    bool result = true;
    if (run_hidden_test_aid(result))
        return result;
    if ((m_flags & FIDQ_CMD_FLAG_LIST) != 0)
        return run_chainprobe({"--listhardware"});
    VJI_HARDWARE hardware{};
    if ((m_flags & FIDQ_CMD_FLAG_CABLE) == 0 || vji_find_hardware(m_hardware_id, &hardware, 0) != VJI_NO_ERROR)
    {
        fidq_cmd_post(MSG_FIDQ_CMD::E::NO_HARDWARE());
        return false;
    }
    if (has_server(hardware))
        fidq_cmd_post(MSG_FIDQ_CMD::I::HW_CABLE_REMOTE(text_of(hardware.hw_name), text_of(hardware.server),
                                                       text_of(hardware.port)));
    else
        fidq_cmd_post(MSG_FIDQ_CMD::I::HW_CABLE(text_of(hardware.hw_name), text_of(hardware.port)));
    // The cable text is one argument of its own: no shell reads it.
    if ((m_flags & FIDQ_CMD_FLAG_AUTO) != 0)
        return run_chainprobe({"--cable", cable_text(hardware)});
    return create_chain() && run_main_road();
}

bool FIDQ_FRAMEWORK::run_main_road()
{
    const bool random_sequence_test = random_sequence_test_left();
    if ((m_flags & (FIDQ_CMD_FLAG_PROGRAM | FIDQ_CMD_FLAG_INJECT)) == 0 && !random_sequence_test)
    {
        fidq_cmd_post(MSG_FIDQ_CMD::E::NO_OPERATIONS_SPECIFIED());
        return false;
    }
    if ((m_flags & FIDQ_CMD_FLAG_PROGRAM) != 0)
    {
        // A design that did not reach its device gets nothing injected.
        if (!m_manager->start_programming(true) || !m_engine.set_signature())
            return false;
    }
    bool result = true;
    if ((m_flags & FIDQ_CMD_FLAG_INJECT) != 0)
        result = inject();
    if (result && random_sequence_test)
        result = run_random_sequence_test();
    return result;
}

void FIDQ_FRAMEWORK::set_engine_weights()
{
    // Before the first '.', between the first and the second, after the
    // second; the first part that is not all digits ends the reading.
    std::string parts[3];
    const size_t first = m_weight.find('.');
    parts[0] = m_weight.substr(0, first);
    if (first != std::string::npos)
    {
        const size_t second = m_weight.find('.', first + 1);
        parts[1] = m_weight.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos)
            parts[2] = m_weight.substr(second + 1);
    }
    uint32_t weights[3] = {0, 0, 0};
    for (int i = 0; i < 3 && check_all_digit(parts[i], weights[i]); ++i)
    {
    }
    for (int i = 0; i < 3; ++i)
        m_engine.m_error_weights[i] = weights[i];
}

bool FIDQ_FRAMEWORK::engine_run_succeeded()
{
    return m_engine.run() == FIDQ_ENGINE_NO_ERROR;
}

uint32_t FIDQ_FRAMEWORK::engine_interval() const
{
    return m_time_given ? m_injection_time : FIDQ_INTERVAL_FROM_SETTING;
}

bool FIDQ_FRAMEWORK::inject()
{
    set_engine_weights();
    if (m_number == -2)
    {
        m_engine.set_engine_operation(true, FIDQ_ENGINE_PROMPT);
        m_engine.m_state_func = fidq_engine_state;
        return engine_run_succeeded();
    }
    if (m_number == 0)
    {
        m_engine.m_iteration = 1;
        FIDQ_PROMPT_RESULT answer = FIDQ_PROMPT_DONE;
        while ((answer = prompt_mode()) == FIDQ_PROMPT_DONE)
        {
        }
        return answer == FIDQ_PROMPT_QUIT;
    }
    if (m_has_user_fault && m_number > 0)
        return inject_user_faults();
    m_engine.set_engine_operation(true, FIDQ_ENGINE_INJECT_FAULT);
    m_engine.m_state_func = fidq_engine_state;
    m_engine.m_injection_interval = engine_interval();
    m_engine.m_iteration = uint32_t(m_number);
    return m_number == -1 ? engine_run_watched(true) : engine_run_succeeded();
}

bool FIDQ_FRAMEWORK::inject_user_faults()
{
    for (uint32_t i = 0; i < m_active_device_count; ++i)
    {
        const FIDQ_ACTIVE_DEVICE_INFO& info = m_active_device_info[i];
        if ((info.operation & FIDQ_CMD_OP_INJECT) == 0)
            continue;
        // Each record's faults go to its own device only.
        for (PGM_CHAIN_ELEMENT* element : m_manager->m_device_chain)
            element->set_operation_mask(0);
        m_manager->get_chain_element(info.pos - 1)->set_operation_mask(OP_INJECT);
        FIDQ_CMD_ASSERT_TEXT(info.frames.size() == info.bits.size() && info.frames.size() == info.types.size(),
                             "m_active_device_info[i].frames.size() == m_active_device_info[i].bits.size() && "
                             "m_active_device_info[i].frames.size() == m_active_device_info[i].types.size()");
        m_engine.set_engine_operation(true, FIDQ_ENGINE_INJECT_FAULT);
        // Every injected device has its faults (parse_user_faults refuses a
        // list that leaves one out).
        FIDQ_CMD_ASSERT_TEXT(uint32_t(info.frames.size()) == uint32_t(m_number),
                             "DWORD(m_active_device_info[i].frames.size()) == m_number");
        m_engine.m_injection_interval = 0;
        m_engine.m_iteration = 1;
        const uint32_t pause = m_time_given ? m_injection_time : FIDQ_ENGINE::injection_interval_setting();
        for (size_t f = 0; f < info.frames.size(); ++f)
        {
            if (f > 0 && cfg_is_on("FID_ALLOW_INJECTION_INTERVAL_TIME", true) && pause != 0)
                thr_msleep(pause);
            m_engine.set_user_fault(info.frames[f], info.bits[f], info.sectors[f], info.types[f]);
            m_engine.set_engine_operation(true, FIDQ_ENGINE_INJECT_FAULT);
            const bool ok = engine_run_succeeded();
            if (!ok)
            {
                m_engine.set_user_fault(FIDQ_NEG_DWORD, FIDQ_NEG_DWORD, FIDQ_NEG_DWORD, 0);
                return false;
            }
        }
        m_engine.set_user_fault(FIDQ_NEG_DWORD, FIDQ_NEG_DWORD, FIDQ_NEG_DWORD, 0);
    }
    return true;
}

bool FIDQ_FRAMEWORK::run_random_sequence_test()
{
    FIDQ_CMD_ASSERT_TEXT(m_active_device_count > 0, "detect_active");
    for (PGM_CHAIN_ELEMENT* element : m_manager->m_device_chain)
        element->set_operation_mask(0);
    for (uint32_t i = 0; i < m_active_device_count; ++i)
    {
        const FIDQ_ACTIVE_DEVICE_INFO& info = m_active_device_info[i];
        if ((info.operation & FIDQ_CMD_OP_RANDOM_SEQUENCE_TEST) == 0)
            continue;
        m_manager->get_chain_element(info.pos - 1)->set_operation_mask(OP_INJECT);
        FIDQ_ASSISTANT* assistant = m_manager->get_assistant(info.pos - 1);
        FIDQ_CMD_ASSERT(assistant != NULL);
        assistant->m_rst_start_index = info.start_index;
        assistant->m_rst_size = info.size;
        assistant->m_rst_key = info.key;
    }
    m_engine.m_injection_interval = engine_interval();
    m_engine.set_engine_operation(true, FIDQ_ENGINE_RANDOM_SEQUENCE_TEST);
    std::cout << "Enter q to stop Random Sequence Test.\n" << std::flush;
    return engine_run_watched(false);
}

namespace {

// Cuts the keyboard watcher off from the framework when the watched run
// ends, however it ends; a watcher that has ended (at the end of the
// input, say) is joined.
class KEYBOARD_WATCH_END
{
public:
    KEYBOARD_WATCH_END(FIDQ_KEYBOARD_WATCH& watch, THR_THREAD_STRUCT*& thread) : m_watch(watch), m_thread(thread) {}
    ~KEYBOARD_WATCH_END()
    {
        {
            const std::lock_guard<std::mutex> hold(m_watch.lock);
            m_watch.owner = nullptr;
        }
        if (m_thread != nullptr && !thr_thread_is_running(m_thread))
        {
            thr_thread_wait(m_thread);
            m_thread = nullptr;
        }
    }
    KEYBOARD_WATCH_END(const KEYBOARD_WATCH_END&) = delete;
    KEYBOARD_WATCH_END& operator=(const KEYBOARD_WATCH_END&) = delete;

private:
    FIDQ_KEYBOARD_WATCH& m_watch;
    THR_THREAD_STRUCT*& m_thread;
};

}  // namespace

bool FIDQ_FRAMEWORK::engine_run_watched(bool stop_at_end)
{
    m_keyboard_watch = std::make_shared<FIDQ_KEYBOARD_WATCH>();
    m_keyboard_watch->owner = this;
    m_keyboard_watch->stop_at_end_of_input = stop_at_end;
    auto* reference = new std::shared_ptr<FIDQ_KEYBOARD_WATCH>(m_keyboard_watch);
    m_keyboard_thread = thr_thread_create(engine_thr_thread, reference, 0);
    if (m_keyboard_thread == nullptr)
        delete reference;
    const KEYBOARD_WATCH_END end(*m_keyboard_watch, m_keyboard_thread);
    return engine_run_succeeded();
}

bool FIDQ_FRAMEWORK::create_chain()
{
    FIDQ_CMD_ASSERT(m_active_device_count > 0);
    FIDQ_CMD_ASSERT(m_max_index > 0);
    m_flags &= uint8_t(~(FIDQ_CMD_FLAG_PROGRAM | FIDQ_CMD_FLAG_INJECT));
    if (m_manager->auto_detect(nullptr, nullptr) != VJI_NO_ERROR)
        return false;
    std::vector<PGM_CHAIN_ELEMENT*>& chain = m_manager->m_device_chain;
    for (uint32_t i = 0; i < chain.size(); ++i)
        chain[i]->set_position(i);
    if (m_active_device_count > chain.size() || m_max_index > chain.size())
    {
        for (uint32_t i = 0; i < m_active_device_count; ++i)
            if (m_active_device_info[i].pos > chain.size())
                fidq_cmd_post(MSG_FIDQ_CMD::E::CHAIN_IS_SMALLER(int(m_active_device_info[i].pos)));
        return false;
    }
    for (uint32_t i = 0; i < m_active_device_count; ++i)
    {
        const FIDQ_ACTIVE_DEVICE_INFO& info = m_active_device_info[i];
        const uint32_t active = info.pos - 1;
        // A device without fault-injection support takes its design all
        // the same (it is only programmed); any other refusal ends here, as
        // does a device whose family injects faults but whose data is not
        // installed.
        const bool attached = m_manager->set_programming_file(int(active), info.programming_file);
        const std::string missing = FIDQ_MANAGER::missing_fid_data(chain[active]->get_device());
        if (!missing.empty())
        {
            fidq_cmd_post(MSG_FIDQ_CMD::E::MISSING_FAULT_INJECTION_DATA(chain[active]->get_device_name(), missing));
            return false;
        }
        if (!attached &&
            (chain[active]->get_filename() != info.programming_file.fullpath() ||
             FIDQ_MANAGER::fidq_is_device_supported(chain[active]->get_device())))
            return false;
    }
    for (uint32_t i = 0; i < chain.size(); ++i)
        chain[i]->set_position(i);
    if (!injections_supported())
        return false;
    for (uint32_t i = 0; i < m_active_device_count; ++i)
    {
        const FIDQ_ACTIVE_DEVICE_INFO& info = m_active_device_info[i];
        const std::string path = info.smh_file.fullpath();
        if (path.empty())
            continue;
        // A map given that cannot be used fails the run before anything
        // is programmed (the manager said why); a device without
        // fault-injection support takes none, so one given is another
        // device's.
        if (m_manager->set_smh(info.pos - 1, path) != FIDQ_SMH_OK)
            return false;
        std::vector<uint32_t> regions;
        if (info.smh_flag_n)
            regions.push_back(0);
        regions.push_back(info.smh_region);
        m_manager->get_assistant(info.pos - 1)->set_smh_targeted_region(regions, info.smh_flag_o);
    }
    if (!maps_fit_injections())
        return false;
    mark_chain_elements();
    return true;
}

uint32_t FIDQ_FRAMEWORK::injected_device_without_map() const
{
    for (uint32_t i = 0; i < m_active_device_count; ++i)
    {
        const FIDQ_ACTIVE_DEVICE_INFO& info = m_active_device_info[i];
        const PGM_DEVICE* device = m_manager->get_chain_element(info.pos - 1)->get_device();
        if ((info.operation & FIDQ_CMD_OP_INJECT) != 0 && FIDQ_MANAGER::fidq_is_device_supported(device) &&
            info.smh_file.fullpath().empty())
            return info.pos;
    }
    return 0;
}

std::string FIDQ_FRAMEWORK::missing_map_text(uint32_t position)
{
    const std::string at = std::to_string(position);
    return "Device " + at + " is injected (I) without its sensitivity map: give it with -s @" + at +
           "=<map>#<region mask>";
}

// Before anything is programmed: a counted or unlimited run has no bit to
// choose in a device without its map, nor in a map whose mask names none
// of the map's regions (the prompts may read and scrub without one).
bool FIDQ_FRAMEWORK::maps_fit_injections() const
{
    if (m_number != 0 && m_number != -2)
        if (const uint32_t position = injected_device_without_map())
        {
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(missing_map_text(position)));
            return false;
        }
    for (uint32_t i = 0; i < m_active_device_count; ++i)
    {
        const FIDQ_ACTIVE_DEVICE_INFO& info = m_active_device_info[i];
        const PGM_DEVICE* device = m_manager->get_chain_element(info.pos - 1)->get_device();
        if ((info.operation & FIDQ_CMD_OP_INJECT) == 0 || !FIDQ_MANAGER::fidq_is_device_supported(device) ||
            info.smh_file.fullpath().empty())
            continue;
        uint32_t held = 0;
        for (uint32_t mask : m_manager->get_assistant(info.pos - 1)->m_smh_region_list)
            held |= mask <= 0xFFFF ? mask : 0;
        if ((held & info.smh_region) != 0 || (info.smh_region == 0 && info.smh_flag_n))
            continue;
        char text[200];
        std::snprintf(text, sizeof(text),
                      "Option -s: region mask 0x%X of device %u names no region of its sensitivity map (regions of "
                      "the map: mask 0x%X)",
                      info.smh_region, info.pos, held);
        fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(text));
        return false;
    }
    return true;
}

// Whether a device is given the random-sequence test (letters that hold
// I with R inject instead).
bool FIDQ_FRAMEWORK::random_sequence_test_left() const
{
    if ((m_flags & FIDQ_CMD_FLAG_RANDOM_SEQUENCE_TEST) == 0)
        return false;
    for (uint32_t i = 0; i < m_active_device_count; ++i)
        if ((m_active_device_info[i].operation & FIDQ_CMD_OP_RANDOM_SEQUENCE_TEST) != 0)
            return true;
    return false;
}

// Before anything is programmed: an injection or a random-sequence test
// asked of a device without fault-injection support would be left out, and
// the run would end as if it had done what was asked. Each such device is
// warned of, and the run fails naming them.
bool FIDQ_FRAMEWORK::injections_supported() const
{
    const uint8_t injections = FIDQ_CMD_OP_INJECT | FIDQ_CMD_OP_RANDOM_SEQUENCE_TEST;
    std::string names;
    bool anything_else = false;
    for (uint32_t i = 0; i < m_active_device_count; ++i)
    {
        const FIDQ_ACTIVE_DEVICE_INFO& info = m_active_device_info[i];
        const PGM_CHAIN_ELEMENT* element = m_manager->get_chain_element(info.pos - 1);
        const bool left_out = (info.operation & injections) != 0 &&
                              !FIDQ_MANAGER::fidq_is_device_supported(element->get_device());
        if (left_out)
        {
            fidq_cmd_post(MSG_FIDQ_CMD::W::UNSUPPORTED_INJECTION_DEVICE(element->get_device_name()));
            names += (names.empty() ? "" : ", ") + element->get_device_name();
        }
        if (!left_out || (info.operation & FIDQ_CMD_OP_PROGRAM) != 0)
            anything_else = true;
    }
    if (names.empty())
        return true;
    if (anything_else)
        fidq_cmd_post(MSG_FIDQ_CMD::E::INJECTION_NOT_SUPPORTED(names));
    else
        fidq_cmd_post(MSG_FIDQ_CMD::E::NOTHING_LEFT_TO_RUN(names));
    return false;
}

void FIDQ_FRAMEWORK::mark_chain_elements()
{
    for (uint32_t i = 0; i < m_active_device_count; ++i)
    {
        const FIDQ_ACTIVE_DEVICE_INFO& info = m_active_device_info[i];
        PGM_CHAIN_ELEMENT* element = m_manager->get_chain_element(info.pos - 1);
        uint32_t mask = 0;
        if ((info.operation & FIDQ_CMD_OP_PROGRAM) != 0)
        {
            mask = OP_PROGRAM;
            m_flags |= FIDQ_CMD_FLAG_PROGRAM;
        }
        if ((info.operation & FIDQ_CMD_OP_INJECT) != 0)
        {
            mask |= OP_INJECT;
            m_flags |= FIDQ_CMD_FLAG_INJECT;
        }
        element->set_operation_mask(mask);
    }
}
