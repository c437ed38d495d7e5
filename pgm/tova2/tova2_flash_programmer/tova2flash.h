// TOVA2FLASH: the host side of the flash monitor programs. It loads a
// monitor into the soft CPU's debug memory, writes the data there, hands
// the monitor short commands and collects one result word per command, up
// to 256 commands in flight. In host mode the erase and program steps are
// carried out by the host itself through single debug-core accesses
// (tova2flash_host.cpp). Verify and checksums always use the checksum
// monitor, computed on the target.
#pragma once

#include "tova2debug.h"

#include <cstdint>

// Drives erase, program and check runs on flash memory through the debug access it inherits from
// TOVA2DEBUG. The CFI host sequences take the flash's geometry from m_flash_size, m_bus_width and
// m_write_buffer, so these must be set before one runs; the on-chip and quad serial sequences get
// their register base with each call instead. In host programming, host_program_loop() hands the
// remaining data to host_program_step(), which picks a sequence by family, and that sequence
// reports how far it got. bMode_1616 is static, so changing it changes the bus layout for all
// instances at once.
class TOVA2FLASH : public TOVA2DEBUG
{
public:
    struct SECTOR_INFO
    {
        uint32_t offset;
        uint32_t length;
    };
    struct SECTOR_STATE
    {
        uint32_t sum;
        bool erased;
    };

    TOVA2FLASH(const char* cable, int device, int instance);
    ~TOVA2FLASH() override;

    static int open(const char* cable, int device, int instance, TOVA2FLASH** flash, int* jtag_error);

    void set_host_mode(bool host_mode);
    bool get_host_mode() const;

    void select_onchip();
    void select_kelsq(bool second);
    bool select_cfi_flash(uint32_t base, uint32_t command_set, uint32_t bus_width,
                          uint32_t write_buffer, uint32_t flash_size, uint32_t word_program_us,
                          uint32_t buffer_program_us);

    int erase(uint32_t base, uint32_t block_offset);
    int program(uint32_t base, uint32_t sector_offset, uint32_t offset, const unsigned char* data,
                uint32_t length);
    int verify(uint32_t base, uint32_t offset, const unsigned char* data, uint32_t length);
    int checksum(uint32_t base, const SECTOR_INFO* sectors, SECTOR_STATE* states, uint32_t count);
    int onchip_erase(uint32_t csr_base, uint32_t offset);
    int onchip_program(uint32_t csr_base, uint32_t base, uint32_t offset, const unsigned char* data,
                       uint32_t length);
    int kelsq_erase(bool flag_status, uint32_t csr_base, uint32_t address);
    int kelsq_program(bool flag_status, uint32_t csr_base, uint32_t base, uint32_t offset,
                      const unsigned char* data, uint32_t length);
    int spi_command(uint32_t base, const unsigned char* send, uint32_t send_count,
                    unsigned char* receive, uint32_t receive_count, bool write_enable, bool wait);
    unsigned calibrate_orbisk(uint32_t base);

    void send_command(uint32_t code, uint32_t first, uint32_t second, uint32_t* result,
                      uint32_t timeout_ms);
    bool recover_if_timeout();
    void debug_spi(const unsigned char* sent, uint32_t sent_count, const unsigned char* received,
                   uint32_t received_count);

    static uint32_t modify_monitor_amd(TOVA2OCI* oci, uint32_t* image, const uint32_t* params);
    static uint32_t modify_monitor_orbisk(TOVA2OCI* oci, uint32_t* image, const uint32_t* params);
    static uint32_t modify_monitor_kelso(TOVA2OCI* oci, uint32_t* image, const uint32_t* params);

    // Host sequences.
    void debug_read(uint32_t address, unsigned char* buffer, uint32_t length);
    void debug_write(uint32_t address, const unsigned char* data, uint32_t length);
    // Returns 0 when the flash reports success and 1 otherwise, the opposite sense of the program
    // steps below, where 0 means failure.
    int host_erase_amd(uint32_t base, uint32_t offset);
    // One program step: returns the bytes taken, or 0 on failure. The last step may return more
    // than `remaining`, because a whole bus word is written; the caller has to clamp it.
    int host_program_amd_word(uint32_t base, uint32_t sector, uint32_t offset,
                              const unsigned char* data, uint32_t remaining);
    int host_program_amd_buffer(uint32_t base, uint32_t sector, uint32_t offset,
                                const unsigned char* data, uint32_t remaining);
    // `expected` is the first data byte written, or 0xFF after an erase; true means the flash
    // finally read back exactly that byte.
    bool host_program_amd_wait(uint32_t address, unsigned char expected);
    int host_erase_orbisk(uint32_t base, uint32_t offset);
    int host_program_orbisk_word(uint32_t base, uint32_t sector, uint32_t offset,
                                 const unsigned char* data, uint32_t remaining);
    // Leaves the flash in read mode on both outcomes, so the caller can read data again straight
    // away.
    bool host_program_orbisk_wait(uint32_t address);
    bool host_program_orbisk_clearlock(uint32_t address, uint32_t bytes_per_write);
    int host_erase_onchip(uint32_t csr, uint32_t offset);
    int host_program_onchip(uint32_t csr, uint32_t base, uint32_t offset, const unsigned char* data,
                            uint32_t length);
    // Reports no result: it returns the same way on ready, on a user stop and on the time limit,
    // so the caller reads the status register itself.
    void host_program_onchip_wait(uint32_t csr);
    void host_program_onchip_write_protect(uint32_t csr, bool protect);
    int host_erase_kelsq(bool flag_status, uint32_t csr, uint32_t address);
    int host_program_kelsq(bool flag_status, uint32_t csr, uint32_t base, uint32_t offset,
                           const unsigned char* data, uint32_t length);
    void host_program_kelsq_wait(bool flag_status, uint32_t csr);

    static uint32_t byte_array_to_dword(const unsigned char* bytes, uint32_t count = 4);
    static void dword_to_byte_array(uint32_t value, unsigned char* bytes, uint32_t count = 4);

    // Two 16-bit CFI algorithm 1/3 flashes share a 32-bit bus.
    static bool bMode_1616;

    static const MONITOR_INFO s_monitor_amd_8, s_monitor_amd_8_mw, s_monitor_amd_16,
        s_monitor_amd_16_mw, s_monitor_amd_32, s_monitor_amd_32_mw, s_monitor_orbisk_8,
        s_monitor_orbisk_16, s_monitor_orbisk_32, s_monitor_orbisk_1616, s_monitor_orbisk_cal,
        s_monitor_kelso, s_monitor_kelsq, s_monitor_kelsq2, s_monitor_onchip, s_monitor_cksum;

    using HOST_ERASE = int (TOVA2FLASH::*)(uint32_t base, uint32_t offset);
    using HOST_PROGRAM = int (TOVA2FLASH::*)(uint32_t base, uint32_t sector, uint32_t offset,
                                              const unsigned char* data, uint32_t remaining);

    const MONITOR_INFO* get_selected_monitor() const;
    uint32_t get_time_per_byte() const;
    uint32_t get_timeout_loops() const;

private:
    // Decides how the shared program arguments are read: in host_program_step() `first` is the
    // register base for the on-chip and quad serial families and is not used for CFI, `sector`
    // matters to CFI alone, and `flag_status` to quad serial alone.
    enum FLASH_FAMILY { FAMILY_CFI, FAMILY_ONCHIP, FAMILY_KELSQ };
    int erase_with_monitor(const MONITOR_INFO* monitor, uint32_t first, uint32_t second,
                           uint32_t fail_bits);
    int program_operation(FLASH_FAMILY family, uint32_t first, uint32_t base, uint32_t sector, uint32_t offset,
                          const unsigned char* data, uint32_t length, bool flag_status);
    int program_pipeline(FLASH_FAMILY family, uint32_t first, uint32_t base, uint32_t offset,
                         const unsigned char* data, uint32_t length, bool flag_status);
    // Returns the bytes programmed from the start of `data`; a result below `length` means a step
    // failed or the user stopped the run.
    int host_program_loop(FLASH_FAMILY family, uint32_t first, uint32_t base, uint32_t sector,
                          uint32_t offset, const unsigned char* data, uint32_t length, bool flag_status);
    int host_program_step(FLASH_FAMILY family, uint32_t first, uint32_t base, uint32_t sector,
                          uint32_t offset, const unsigned char* data, uint32_t remaining, bool flag_status);
    // `begin` is a gen_get_tick_count() value taken when the wait started, so each wait has its
    // own full limit.
    bool host_wait_expired(unsigned long begin) const;
    uint32_t bus_word_bytes() const;
    void write_command_bytes(uint32_t address, unsigned char command, uint32_t bytes);

    bool m_host_mode = false;
    // Size in bytes. The AMD unlock addresses are masked with size - 1, which keeps them inside
    // the flash and works as a mask for powers of two.
    uint32_t m_flash_size = 0;
    const MONITOR_INFO* m_monitor = nullptr;
    bool m_block_addressed_program = false;
    // Base-2 logarithm of the bus width in bits: 3 is an 8-bit bus, 4 a 16-bit and 5 a 32-bit one.
    // bus_word_bytes() treats values below 3 as 3.
    uint32_t m_bus_width = 0;
    // Base-2 logarithm of the write buffer size in bytes, so 5 stands for 32 bytes.
    uint32_t m_write_buffer = 0;
    HOST_ERASE m_host_erase = nullptr;
    // Sequence for one CFI program step. While it is null, host_program_step() returns 0 and the
    // loop ends with nothing programmed.
    HOST_PROGRAM m_host_program = nullptr;
    uint32_t m_time_per_byte = 0;
    uint32_t m_timeout_loops = 0;
};
