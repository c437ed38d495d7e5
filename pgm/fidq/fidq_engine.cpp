// The fault-injection engine's data model: operation bits and the user
// fault under their locks, the timing stack, the per-device records and the
// bit helpers.
#include "fidq_engine.h"

#include "genutil.h"
#include "messaging.h"

namespace {

// Each reset of a record kind needs its records to exist.
template <class RECORD>
void reset_each(std::vector<RECORD>& records, bool allocated, const char* condition, void (*reset)(RECORD&))
{
    if (!allocated)
        MSG_INTERNAL_ERROR::report(condition, "FIDQ_COMMON", "fidq_engine", __LINE__);
    for (RECORD& record : records)
        reset(record);
}

}  // namespace

FIDQ_ENGINE::FIDQ_ENGINE()
{
    // Taken once, so a lock that cannot work shows itself here.
    {
        std::lock_guard<std::mutex> hold(m_engine_operation_lock);
    }
    std::lock_guard<std::mutex> hold(m_user_fault_lock);
}

FIDQ_ENGINE::~FIDQ_ENGINE()
{
    mem_delete_member();
}

// ---------------------------------------------------------------- shared state

void FIDQ_ENGINE::set_engine_operation(bool on, uint32_t mask)
{
    std::lock_guard<std::mutex> hold(m_engine_operation_lock);
    m_engine_operation = on ? (m_engine_operation | mask) : (m_engine_operation & ~mask);
}

bool FIDQ_ENGINE::get_engine_operation(uint32_t mask)
{
    std::lock_guard<std::mutex> hold(m_engine_operation_lock);
    return (m_engine_operation & mask) != 0;
}

uint32_t FIDQ_ENGINE::get_engine_operation()
{
    std::lock_guard<std::mutex> hold(m_engine_operation_lock);
    return m_engine_operation;
}

void FIDQ_ENGINE::set_user_fault(uint32_t frame, uint32_t bit, uint32_t sector, uint8_t type)
{
    std::lock_guard<std::mutex> hold(m_user_fault_lock);
    m_user_fault_frame = frame;
    m_user_fault_bit = bit;
    m_user_fault_sector = sector;
    m_user_fault_type = type;
}

void FIDQ_ENGINE::get_user_fault(uint32_t& frame, uint32_t& bit, uint32_t& sector, uint8_t& type)
{
    std::lock_guard<std::mutex> hold(m_user_fault_lock);
    frame = m_user_fault_frame;
    bit = m_user_fault_bit;
    sector = m_user_fault_sector;
    type = m_user_fault_type;
}

// ---------------------------------------------------------------- timing

void FIDQ_ENGINE::register_progress_start_time()
{
    m_start_progress_times.push_back(gen_get_seconds());
}

uint32_t FIDQ_ENGINE::get_overlap_time()
{
    FIDQ_ENGINE_ASSERT(m_start_progress_times.size() > 0);
    const time_t start = m_start_progress_times.back();
    m_start_progress_times.pop_back();
    return uint32_t(gen_get_seconds()) - uint32_t(start);
}

void FIDQ_ENGINE::record_process_current_time(uint32_t device)
{
    FIDQ_ENGINE_ASSERT(device < m_sld_info.size());
    m_sld_info[device].changed = true;
    m_sld_info[device].process_time_us = gen_get_tick_count_us();
}

// ---------------------------------------------------------------- per-device memory

bool FIDQ_ENGINE::members_allocated() const
{
    return m_device_chain != nullptr && !m_sld_info.empty() && m_sld_info.size() == m_device_chain->size();
}

void FIDQ_ENGINE::mem_new_member()
{
    FIDQ_ENGINE_ASSERT(m_device_chain != NULL);
    FIDQ_ENGINE_ASSERT(m_sld_info.empty());
    const size_t n = m_device_chain->size();
    FIDQ_ENGINE_ASSERT(n > 0);
    m_sld_info.assign(n, FIDQ_SLD_INFO());
    m_ip_info.assign(n, FIDQ_IP_INFO());
    m_emr_info.assign(n, FIDQ_EMR_INFO());
    m_ip_status.assign(n, FIDQ_IP_STATUS());
    m_pr_info.assign(n, FIDQ_PR_INFO());
    m_data.assign(n, FIDQ_DATA_BUFFER());
    m_error_info.assign(n, FIDQ_ERROR_INFO());
    m_backup_error_info.assign(n, FIDQ_ERROR_INFO());
}

void FIDQ_ENGINE::mem_delete_member()
{
    m_data.clear();
    m_error_info.clear();
    m_backup_error_info.clear();
    m_sld_info.clear();
    m_ip_info.clear();
    m_emr_info.clear();
    m_ip_status.clear();
    m_pr_info.clear();
}

void FIDQ_ENGINE::reset_sld_info()
{
    reset_each<FIDQ_SLD_INFO>(m_sld_info, members_allocated(), "m_sld_info != NULL", [](FIDQ_SLD_INFO& info) {
        const bool japi_device_opened = info.japi_device_opened;
        info = FIDQ_SLD_INFO();
        info.japi_device_opened = japi_device_opened;
    });
}

void FIDQ_ENGINE::reset_ip_info()
{
    reset_each<FIDQ_IP_INFO>(m_ip_info, members_allocated(), "m_ip_info != NULL", [](FIDQ_IP_INFO& info) { info = FIDQ_IP_INFO(); });
}

void FIDQ_ENGINE::reset_emr_info()
{
    reset_each<FIDQ_EMR_INFO>(m_emr_info, members_allocated(), "m_emr_info != NULL", [](FIDQ_EMR_INFO& info) {
        std::string text = std::move(info.emr_text);
        info = FIDQ_EMR_INFO();
        info.emr_text = std::move(text);
    });
}

void FIDQ_ENGINE::reset_ip_status()
{
    reset_each<FIDQ_IP_STATUS>(m_ip_status, members_allocated(), "m_ip_status != NULL",
                               [](FIDQ_IP_STATUS& status) { status = FIDQ_IP_STATUS(); });
}

void FIDQ_ENGINE::reset_pr_info()
{
    reset_each<FIDQ_PR_INFO>(m_pr_info, members_allocated(), "m_pr_info != NULL", [](FIDQ_PR_INFO& info) { info = FIDQ_PR_INFO(); });
}

void FIDQ_ENGINE::reset_engine_write_data()
{
    reset_each<FIDQ_DATA_BUFFER>(m_data, members_allocated(), "m_data != NULL", [](FIDQ_DATA_BUFFER& data) {
        data.write_data.clear();
        data.write_data.shrink_to_fit();
        data.write_count = 0;
    });
}

void FIDQ_ENGINE::reset_engine_read_data()
{
    reset_each<FIDQ_DATA_BUFFER>(m_data, members_allocated(), "m_data != NULL", [](FIDQ_DATA_BUFFER& data) {
        data.read_data.clear();
        data.read_data.shrink_to_fit();
        data.read_count = 0;
    });
}

void FIDQ_ENGINE::reset_engine_data()
{
    reset_engine_write_data();
    reset_engine_read_data();
}

void FIDQ_ENGINE::reset_error_info(bool backup)
{
    reset_each<FIDQ_ERROR_INFO>(backup ? m_backup_error_info : m_error_info, members_allocated(),
                                backup ? "m_backup_error_info != NULL" : "m_error_info != NULL",
                                [](FIDQ_ERROR_INFO& info) { info = FIDQ_ERROR_INFO(); });
}

void FIDQ_ENGINE::initial_individual_engine_data(uint32_t device, uint32_t write_bits, uint32_t read_bits)
{
    FIDQ_ENGINE_ASSERT(device < m_data.size());
    FIDQ_DATA_BUFFER& data = m_data[device];
    data.write_data.assign((size_t(write_bits) + 7) / 8, 0);
    data.read_data.assign((size_t(read_bits) + 7) / 8, 0);
    data.write_count = write_bits;
    data.read_count = read_bits;
}

// ---------------------------------------------------------------- bit helpers

uint64_t FIDQ_ENGINE::extract_qword_from_byte_array(const uint8_t* bytes, uint32_t start, uint32_t size)
{
    FIDQ_ENGINE_ASSERT(size <= 64);
    uint64_t value = 0;
    for (uint32_t k = 0; k < size; ++k)
    {
        const uint32_t position = start + k;
        if ((bytes[position / 8] >> (position % 8)) & 1)
            value |= uint64_t(1) << k;
    }
    return value;
}

uint32_t FIDQ_ENGINE::extract_uint_from_byte_array(const uint8_t* bytes, uint32_t start, uint32_t size)
{
    FIDQ_ENGINE_ASSERT(size <= 32);
    return uint32_t(extract_qword_from_byte_array(bytes, start, size));
}

uint32_t FIDQ_ENGINE::extract_dword_bit(uint32_t value, uint32_t end_bit, uint32_t start_bit)
{
    FIDQ_ENGINE_ASSERT(end_bit >= start_bit);
    FIDQ_ENGINE_ASSERT(start_bit < 32);
    FIDQ_ENGINE_ASSERT(end_bit < 32);
    const uint32_t width = end_bit - start_bit + 1;
    const uint32_t mask = width == 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
    return (value >> start_bit) & mask;
}
