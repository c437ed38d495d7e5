// Our stand-in for the suite's device-algorithm library (PGMALGO), the part
// that the engine's secure-device-manager queries and key provisioning call:
// "custom" engine objects of numbered engine types, created over a list of
// algorithm-library elements (one per chain element) and one chain
// position, that take named commands with parameter lists.
//
// The engines speak to the device's secure device manager through its
// mailbox over the JTAG client: two 34-bit data registers, the command
// register (instruction 0x00B, the device database's entry 57) and the
// response register (0x00A, entry 58). Each command scan carries one word
// in bits 0-31 and its tag in bits 32-33 (1: more words follow, 2: the
// last word); each response capture gives bit 0 valid, bit 1 the last word,
// bits 2-33 the word. A command is a header (bits 0-11 command code, bits
// 12-23 argument count, field a in bits 28-31 left 0) and its arguments;
// these engines' responses are a header (bits 0-10 error code, 0 for
// success, bits 12-22 data count) and the data. Their commands: 0x001
// GET_STATUS, 0x010-0x013 QSPI_OPEN, QSPI_STATUS, QSPI_READ_ID, QSPI_CLOSE,
// 0x020-0x022 SDMMC_OPEN, SDMMC_GET_SIZE, SDMMC_CLOSE. A response that
// does not end within 64 empty captures, or runs past 1024 words, fails; a
// capture with bit 1 set and bit 0 clear before any word is a response of
// no words (send_packet then gives a buffer of no words).
//
// Engine types, their start and their commands (a command's parameters are
// PGMALGO_PARAM objects the engine made; results come back in them):
//
//   0  PGMALGO_ENGINE_SDM_STATUS   start: open the device
//      "cb_status_check" (dword out: status word, dword: attempts,
//                         bool, bool): true when the status word is 0
//   2  PGMALGO_ENGINE_QSPI         start: open the device and the flash
//                                  access (fails when the flash firmware
//                                  does not answer)
//      "set_flash_detect_mode" (bool): before start only; these engines
//                         only identify flashes, so either mode does
//      "write_status_check" (dword out: status, bool): true when flash
//                         access answers with status 0
//      "get_flash_id" (dword out): the flash's 24-bit JEDEC id
//   13 PGMALGO_ENGINE_SDMMC        start: open the device and the card
//      "set_flash_detect_mode" (bool): before start only
//      "get_flash_size_bytes" (dword out: low half, dword out: high half)
//   14 PGMALGO_ENGINE_SDM_UTIL     start: open the device; an object of
//                                  PGMALGO_DO_SDM_UTIL, whose send_packet
//                                  passes raw packets to the manager
//
// create_custom_pgmalgo_object gives null for other types, for a position
// outside the list and for an element whose device has no secure device
// manager. Every failure of an engine returns false (or 1) and leaves a
// text in get_error(); the library posts no message of its own.
#pragma once

#include "jtaglink.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum PGMALGO_ENGINE_TYPE : unsigned
{
    PGMALGO_ENGINE_SDM_STATUS = 0,
    PGMALGO_ENGINE_QSPI = 2,
    PGMALGO_ENGINE_SDMMC = 13,
    PGMALGO_ENGINE_SDM_UTIL = 14,
};

// One chain element as the library sees it.
class PGMALGO_ELEMENT
{
public:
    PGMALGO_ELEMENT(std::string device_name, uint32_t idcode, unsigned ir_length, bool has_sdm);
    const std::string& get_device_name() const { return m_device_name; }
    uint32_t get_idcode() const { return m_idcode; }
    unsigned get_ir_length() const { return m_ir_length; }
    bool has_sdm() const { return m_has_sdm; }

private:
    std::string m_device_name;
    uint32_t m_idcode;
    unsigned m_ir_length;
    bool m_has_sdm;
};

class PGMALGO;

// A parameter of a named command: one 32-bit value or one bool, made by and
// owned by an engine object (made without one, it is the caller's).
class PGMALGO_PARAM
{
public:
    static PGMALGO_PARAM* alloc_dword(PGMALGO* engine, uint32_t value, bool flag, const std::string& name);
    static PGMALGO_PARAM* alloc_bool(PGMALGO* engine, bool value, bool flag, const std::string& name);

    bool is_bool() const { return m_is_bool; }
    // Index 0 is the parameter's value (the only one it holds).
    uint32_t get_dword(unsigned index) const;
    bool get_bool() const { return m_value != 0; }
    bool get_flag() const { return m_flag; }
    void set_dword(uint32_t value) { m_value = value; }

    PGMALGO_PARAM(bool is_bool, uint32_t value, bool flag, std::string name);

private:
    bool m_is_bool;
    uint32_t m_value;
    bool m_flag;
    std::string m_name;
};
using PGMALGO_PARAM_LIST = std::vector<PGMALGO_PARAM*>;

// The device's mailbox over the JTAG client.
class PGMALGO_SDM_MAILBOX
{
public:
    PGMALGO_SDM_MAILBOX(VJI_CHAIN* chain, unsigned position);
    ~PGMALGO_SDM_MAILBOX();
    PGMALGO_SDM_MAILBOX(const PGMALGO_SDM_MAILBOX&) = delete;
    PGMALGO_SDM_MAILBOX& operator=(const PGMALGO_SDM_MAILBOX&) = delete;

    // Opens and locks the device (chain lock wait 10000 ms).
    bool open(std::string& error);
    void close();
    bool is_open() const { return m_open != nullptr; }
    // Sends the words and collects the whole response (header first).
    bool exchange(const std::vector<uint32_t>& command, std::vector<uint32_t>& response, std::string& error);
    // A command without arguments; its data words when the manager reports
    // success.
    bool command(uint32_t code, std::vector<uint32_t>& data, std::string& error);

private:
    bool select(unsigned instruction, std::string& error);
    bool scan(uint32_t word, unsigned tag, uint64_t& captured, std::string& error);

    VJI_CHAIN* m_chain;
    unsigned m_position;
    VJI_OPEN* m_open = nullptr;
};

// An engine object. Slots in order: the destructor, named_command,
// execute, start, finish.
class PGMALGO
{
public:
    virtual ~PGMALGO();
    virtual bool named_command(const std::string& name, PGMALGO_PARAM_LIST params);
    // Runs the engine's whole job; none of the custom engines has one.
    virtual bool execute();
    virtual bool start();
    // Ends the engine's work with the device; success tells whether the
    // caller's job succeeded. Called once, or again without effect.
    virtual bool finish(bool success);

    static PGMALGO* create_custom_pgmalgo_object(PGMALGO_ENGINE_TYPE type,
                                                 const std::vector<PGMALGO_ELEMENT*>& elements, unsigned index,
                                                 VJI_CHAIN* chain);

    PGMALGO_ENGINE_TYPE get_engine_type() const { return m_type; }
    const std::string& get_error() const { return m_error; }
    // Keeps a parameter made for this engine until the engine is deleted.
    PGMALGO_PARAM* adopt(PGMALGO_PARAM* param);

protected:
    PGMALGO(PGMALGO_ENGINE_TYPE type, VJI_CHAIN* chain, unsigned index);
    bool fail(const std::string& text);
    // A mailbox command without arguments; false (with the reason kept)
    // when it fails or its response has fewer data words than asked.
    bool command(uint32_t code, std::vector<uint32_t>& data, size_t data_words = 0);
    bool started() const { return m_started; }
    PGMALGO_SDM_MAILBOX& mailbox() { return m_mailbox; }
    // The engine's own part of start and finish, with the device open.
    virtual bool on_start() { return true; }
    virtual void on_finish() {}
    // True when the list is exactly these kinds ('d' dword, 'b' bool).
    static bool shaped(const PGMALGO_PARAM_LIST& params, const char* kinds);

private:
    PGMALGO_ENGINE_TYPE m_type;
    PGMALGO_SDM_MAILBOX m_mailbox;
    bool m_started = false;
    std::string m_error;
    std::vector<std::unique_ptr<PGMALGO_PARAM>> m_params;
};

// Engine type 0: the manager's status.
class PGMALGO_SDM_STATUS : public PGMALGO
{
public:
    PGMALGO_SDM_STATUS(VJI_CHAIN* chain, unsigned index);
    bool named_command(const std::string& name, PGMALGO_PARAM_LIST params) override;
};

// Engine types 2 and 13: the flash behind the manager.
class PGMALGO_SDM_FLASH : public PGMALGO
{
public:
    PGMALGO_SDM_FLASH(PGMALGO_ENGINE_TYPE type, VJI_CHAIN* chain, unsigned index);
    bool named_command(const std::string& name, PGMALGO_PARAM_LIST params) override;

protected:
    bool on_start() override;
    void on_finish() override;

private:
    bool write_status_check(const PGMALGO_PARAM_LIST& params);
    bool get_flash_id(const PGMALGO_PARAM_LIST& params);
    bool get_flash_size_bytes(const PGMALGO_PARAM_LIST& params);

    bool m_flash_open = false;
};

// Engine type 14: raw packets to the manager.
class PGMALGO_DO_SDM_UTIL : public PGMALGO
{
public:
    PGMALGO_DO_SDM_UTIL(VJI_CHAIN* chain, unsigned index);
    // Sends count words and gives the response words in a buffer of new[]
    // that the caller frees with delete[] (null and 0 when none came).
    // False (with the reason in error, when given) on failure.
    bool send_packet(const unsigned* words, uint32_t count, unsigned** response, unsigned long* response_count,
                     std::string* error);
};
