// The generic device model ("model": "generic"): a standard IEEE 1149.1
// device with the IDCODE, IR length and instruction table of the board file
// (or of the device database when the board file leaves them out), plus
// optional registers of the board file's own:
//
//   "instructions": {
//     "IDCODE": "0x006", "USERCODE": "0x007", "SAMPLE": "0x005", "EXTEST": "0x00F",
//     "USER0": {"code": "0x00C", "length": 32},                  // a register that keeps what is shifted in
//     "CONFIG": {"code": "0x002", "stream": "config", "size": 65536}  // bits stored one after another
//   }
//
// Standard names: BYPASS, IDCODE, USERCODE, SAMPLE (also SAMPLE/PRELOAD and
// PRELOAD), EXTEST, CLAMP, HIGHZ. Other keys: "idcode", "ir_length",
// "usercode", "boundary_length", "core_pins" (what the pins show outside
// EXTEST, as a hexadecimal number), "faults".
#pragma once

#include "sim_model_registry.h"
#include "sim_stream_register.h"

#include <memory>
#include <string>
#include <vector>

class SIM_GENERIC_DEVICE : public SIM_TAP_DEVICE
{
public:
    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    SIM_GENERIC_DEVICE(const std::string& name, unsigned ir_length);

    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;

protected:
    // What models built on the generic device share: the IR length of the
    // entry, and the rest of the entry (IDCODE, USERCODE, boundary scan,
    // core pins and the instruction table).
    static bool read_ir_length(const SIM_MODEL_CONTEXT& context, unsigned& ir_length, std::string& error);
    bool read_entry(const SIM_MODEL_CONTEXT& context, std::string& error);

private:
    struct DATA_REGISTER
    {
        std::string name;
        size_t length;
        std::unique_ptr<SIM_SHIFT_REGISTER> reg;
        uint8_t* kept = nullptr;  // the last update, in the state store
        std::vector<uint8_t> local;
    };
    struct STREAM
    {
        std::string name;
        std::string memory;
        size_t size;
        std::unique_ptr<SIM_STREAM_REGISTER> reg;
        uint8_t* data = nullptr;
    };

    bool read_instruction(const std::string& key, const nlohmann::json& value, std::string& error);
    void add_register(const std::string& name, uint64_t code, size_t length);
    void add_stream(const std::string& name, uint64_t code, const std::string& memory, size_t size);

    std::vector<std::unique_ptr<DATA_REGISTER>> m_registers;
    std::vector<std::unique_ptr<STREAM>> m_streams;
};
