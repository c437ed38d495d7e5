// TOVA2OCI: the connection to a soft CPU's debug core and the protocol of
// the debug-memory monitor programs. A monitor is loaded from its
// descriptor (image, initial registers, patch), started at debug-memory
// word 8, and handed commands through the mailbox described in
// tova2_core_link.h. Commands run one at a time: send_command writes the
// command and waits up to its time-out for the monitor to finish; reads of
// the debug memory queued with read_ocimem are taken in order at once and
// delivered by check_pending, so each result read sees the words its own
// command left.
#pragma once

#include "tova2_core_link.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class TOVA2OCI
{
public:
    // Monitor descriptor; the descriptors are data of their users.
    struct MONITOR_INFO
    {
        const uint32_t* code;
        uint32_t code_words;
        uint32_t reserved0;
        uint32_t reserved1;
        uint32_t reserved2;
        uint32_t buffer_start;
        uint32_t buffer_start2;
        uint32_t command_start;
        uint32_t command_words;
        const uint32_t* initial_command;
        const uint32_t* final_command;
        const uint32_t* initial_registers;  // 32 words or null
        const void* reserved3;
        // Changes the image copy before loading; returns (changed words << 12)
        // | first changed word.
        uint32_t (*patch)(TOVA2OCI* oci, uint32_t* image, const uint32_t* params);
        const uint32_t* patch_params;
    };

    // A queued read of debug-memory words.
    struct PENDING_OCIMEM
    {
        virtual ~PENDING_OCIMEM() = default;
        uint32_t first = 0;
        uint32_t words = 0;
        uint32_t sequence = 0;
        bool done = false;
        bool failed = false;
        std::unique_ptr<uint32_t[]> data;
        virtual void deliver() = 0;
    };
    struct PENDING_OCIMEM_DWORD : PENDING_OCIMEM
    {
        PENDING_OCIMEM_DWORD(uint32_t first_word, uint32_t count, uint32_t* destination);
        uint32_t* dest;
        void deliver() override;
    };
    struct PENDING_OCIMEM_BYTE : PENDING_OCIMEM
    {
        PENDING_OCIMEM_BYTE(uint32_t first_word, uint32_t count, unsigned char* destination,
                            uint32_t byte_count);
        unsigned char* dest;
        uint32_t bytes;
        void deliver() override;
    };

    // Time-out indication of the last wait and state of the monitor.
    enum { TIMEOUT_NONE = 0, TIMEOUT_COMMAND = 2 };
    enum { MONITOR_NONE = 0, MONITOR_RUNNING = 1, MONITOR_DEAD = 2 };

    TOVA2OCI();
    virtual void get_info(std::string& cable, int& device, int& instance) const;
    // Recursive; 0 when held, -1 when the target is held elsewhere or closed.
    virtual int lock();
    virtual void unlock();
    virtual ~TOVA2OCI();

    // Ends the session: stops a running monitor and drops the connection.
    void close();
    bool is_open() const;

    bool select_custom_monitor(const MONITOR_INFO* monitor);
    // The makers' aid of --internal-monitor-debug: kept, shown by nothing
    // here (the simulated monitors run natively).
    void set_monitor_debug(bool on) { m_monitor_debug = on; }
    bool monitor_debug() const { return m_monitor_debug; }
    // Writes the command's words into the mailbox and waits up to the
    // time-out (0: no wait) for the monitor to take and finish it; false on
    // a time-out (indication TIMEOUT_COMMAND) or a failed transaction.
    bool send_command(const uint32_t* words, uint32_t timeout_ms, uint32_t count);
    // Bytes (whole words, the last padded with zeros) or words into the
    // debug memory from the first word.
    bool write_ocimem(const void* data, uint32_t first_word, uint32_t words, bool as_words);
    // Queues the read; the object is owned by the connection from here.
    void read_ocimem(PENDING_OCIMEM* pending);
    // Delivers the reads that are done; false when one of them failed (the
    // destination is then left as it was).
    bool check_pending(bool wait);

    int get_timeout_indication() const;
    void clear_timeout_indication();
    int get_monitor_state() const;
    void set_monitor_state(int state);
    void link_delay(uint32_t microseconds);

    uint32_t get_log2_dwidth() const;
    bool get_big_endian() const;
    uint32_t get_dm_words() const;

protected:
    // Called by TOVA2DEBUG::open_internal.
    void attach(std::unique_ptr<TOVA2_CORE_LINK> link, const TOVA2_LINK_FOUND& found);
    TOVA2_CORE_LINK* link() const;
    bool wait_ready(uint32_t timeout_ms);
    // Ends a running monitor with its final command and pauses the core.
    bool stop_monitor();

private:
    std::unique_ptr<TOVA2_CORE_LINK> m_link;
    TOVA2_CORE_INFO m_core;
    TOVA2_LINK_FOUND m_found;
    int m_lock_depth = 0;
    const MONITOR_INFO* m_monitor = nullptr;
    int m_monitor_state = MONITOR_NONE;
    bool m_monitor_debug = false;
    int m_timeout = TIMEOUT_NONE;
    uint32_t m_sequence = 0;
    std::list<std::unique_ptr<PENDING_OCIMEM>> m_pending;
};
