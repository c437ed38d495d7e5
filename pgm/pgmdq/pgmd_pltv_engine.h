// PGMD_PLTV_ENGINE, the JTAG engine of the board-test rig. It reaches the
// rig through two cables of the JTAG client: the rig side (dut false), the
// rig board's own FPGA that carries the rig IP, and the DUT side (dut
// true), the chain of the devices under test that the rig connects.
//
// A side goes from no hardware, to selected (set_vji_hardware), to locked
// (lock_hardware: the whole chain opened as one device and that device
// locked), back to selected (unlock_hardware). The engine unlocks what it
// still holds when it is destroyed, and an internal error that unwinds
// through one of its operations leaves no chain lock held and no device open.
#pragma once

#include "jtaglink.h"
#include "pgmd_common.h"

#include <string>

class PGME_PROGRAMMER;

class PGMD_PLTV_ENGINE
{
public:
    PGMD_PLTV_ENGINE();
    ~PGMD_PLTV_ENGINE();
    PGMD_PLTV_ENGINE(const PGMD_PLTV_ENGINE&) = delete;
    PGMD_PLTV_ENGINE& operator=(const PGMD_PLTV_ENGINE&) = delete;

    // m_hardware_error bits, ORed in by the operations.
    enum : uint32_t
    {
        HARDWARE_ERROR_REQUEST = 1,   // a side's chain lock was refused
        HARDWARE_ERROR_LOCK = 2,      // opening or locking a side's chain failed
        HARDWARE_ERROR_NO_IP = 4,     // the rig IP node was not found
        HARDWARE_ERROR_DUT_ID = 8     // reading the DUT JTAG ids failed
    };

    // Selects a side's hardware; the result is the programmer engine's.
    bool set_vji_hardware(bool dut, unsigned hardware_id);
    bool set_vji_hardware(bool dut, const std::string& hardware_name);

    bool request_hardware(VJI_HARDWARE* hardware);
    bool release_hardware(bool dut);
    bool lock_hardware(bool dut);
    bool unlock_hardware(bool dut);

    void display_hardware_error(bool dut);
    void decode_error(VJI_ERROR code);

    // The devices of a side's chain, a new array the caller deletes, or
    // null; error holds the client's last result.
    VJI_DEVICE* scan_chain(bool dut, unsigned& count, VJI_ERROR& error);

    void set_dut_count(unsigned count);
    void mem_new_pellam(bool create);
    void mem_new_member();
    void mem_delete_member();
    void check_null_dut_data();
    void check_null_pellam_data();

    std::string m_slot_power[4];
    PGME_PROGRAMMER* m_programmer = nullptr;
    std::string m_dut_hardware_name;
    std::string m_pellam_hardware_name;
    bool m_hardware_set = false;
    uint32_t m_hardware_error = 0;
    VJI_HARDWARE* m_pellam_hardware = nullptr;
    VJI_HARDWARE* m_dut_hardware = nullptr;
    uint32_t m_pellam_hardware_id = 0;
    uint32_t m_dut_hardware_id = 0;
    VJI_CHAIN* m_pellam_chain = nullptr;
    VJI_CHAIN* m_dut_chain = nullptr;
    VJI_OPEN* m_pellam_device = nullptr;
    VJI_OPEN* m_dut_device = nullptr;
    uint32_t m_dut_count = 0;
    PGMD_PLTV_MANAGER_DATA* m_pellam_data = nullptr;
    PGMD_PLTV_MANAGER_DATA* m_dut_data = nullptr;
    bool m_dut_locked = false;
    bool m_pellam_locked = false;

private:
    VJI_HARDWARE*& side_hardware(bool dut) { return dut ? m_dut_hardware : m_pellam_hardware; }
    VJI_OPEN*& side_device(bool dut) { return dut ? m_dut_device : m_pellam_device; }
    bool& side_locked(bool dut) { return dut ? m_dut_locked : m_pellam_locked; }
    // The side's chain: the hardware record's, null when none is selected.
    VJI_CHAIN* side_chain(bool dut);
    static std::string display_name(const VJI_HARDWARE& hardware);
    VJI_DEVICE* read_chain(VJI_CHAIN* chain, unsigned& count, VJI_ERROR& error);
    static void release_record(PGMD_PLTV_MANAGER_DATA& record);
};
