// The debug-hub-backed link: finds the soft CPU's debug-core node (node id
// 4 of manufacturer 110) on the cable, device and instance asked for, and
// carries each link call as scans of the node's registers:
//   1 ADDRESS (32 bits), 2 DM (33: word and a valid/write bit), 3 BUS (9:
//   byte and a valid/write bit), 4 REG (33), 5 CONTROL (32), 6 INFO (32),
//   7 DCR (33).
// A DM, BUS or REG scan captures the value at the address (bit 32 or 8 set
// when it could be read) and, with that bit shifted in set, writes the value
// shifted in; DM and BUS move on by one word or byte after each scan.
#include "tova2_hub_link.h"

#include "debughub.h"
#include "genutil.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned NODE_ID = 4;
constexpr unsigned LOCK_WAIT_MS = 10000;
enum : unsigned { IR_ADDRESS = 1, IR_DM = 2, IR_BUS = 3, IR_REG = 4, IR_CONTROL = 5, IR_INFO = 6, IR_DCR = 7, IR_BLOCK = 8 };
// JTAG errors that the engine turns into its messages.
constexpr int ERROR_SEVERAL_CABLES = 1;
constexpr int ERROR_NO_CABLE = 37;
constexpr int ERROR_NO_PROCESSOR = 256;
constexpr int ERROR_SEVERAL_PROCESSORS = 257;
constexpr int ERROR_BAD_CHAIN = int(VJI_BAD_JTAG_CHAIN);

class HUB_LINK : public TOVA2_CORE_LINK
{
public:
    HUB_LINK(SLD_HUB_HANDLE hub, SLD_NODE_HANDLE node) : m_hub(hub), m_node(node) {}
    ~HUB_LINK() override
    {
        if (m_locked)
            sld_node_unlock(m_node);
        sld_node_close(m_node);
        sld_hub_close(m_hub);
    }

    bool info(TOVA2_CORE_INFO& info) override
    {
        uint32_t word = 0;
        if (!scan_word(IR_INFO, 0, &word, 32))
            return false;
        info.dm_words = word & 0xFFFF;
        info.log2_dwidth = (word >> 16) & 0xFF;
        info.big_endian = (word >> 24) & 1;
        return true;
    }
    bool dm_read(uint32_t first, uint32_t count, uint32_t* words) override
    {
        return transfer(IR_DM, first, count, 32, words, nullptr);
    }
    bool dm_write(uint32_t first, uint32_t count, const uint32_t* words) override
    {
        return transfer(IR_DM, first, count, 32, nullptr, words);
    }
    bool reg_read(int n, uint32_t& value) override { return transfer(IR_REG, uint32_t(n), 1, 32, &value, nullptr); }
    bool reg_write(int n, uint32_t value) override { return transfer(IR_REG, uint32_t(n), 1, 32, nullptr, &value); }
    bool control(TOVA2_CONTROL action) override { return scan_word(IR_CONTROL, uint32_t(action), nullptr, 32); }
    bool state(uint32_t& state) override { return scan_word(IR_CONTROL, 0xFFFFFFFF, &state, 32); }
    // Whole blocks go as BLOCK scans, the rest byte by byte; when the map
    // does not hold a block whole (two memories side by side), all of it
    // goes byte by byte.
    bool bus_read(uint32_t address, unsigned char* bytes, uint32_t length) override
    {
        const uint32_t blocks = length / TOVA2_BLOCK_BYTES;
        const uint32_t in_blocks = blocks * TOVA2_BLOCK_BYTES;
        if (blocks > 0 && !blocks_read(address, bytes, blocks))
            return bytes_read(address, bytes, length);
        return bytes_read(address + in_blocks, bytes + in_blocks, length - in_blocks);
    }
    bool bus_write(uint32_t address, const unsigned char* bytes, uint32_t length) override
    {
        const uint32_t blocks = length / TOVA2_BLOCK_BYTES;
        const uint32_t in_blocks = blocks * TOVA2_BLOCK_BYTES;
        if (blocks > 0 && !blocks_write(address, bytes, blocks))
            return bytes_write(address, bytes, length);
        return bytes_write(address + in_blocks, bytes + in_blocks, length - in_blocks);
    }
    bool lock() override
    {
        const SLD_ERROR error = sld_node_lock_manual(m_node, LOCK_WAIT_MS);
        m_locked = error == SLD_NO_ERROR || error == SLD_ALREADY_LOCKED;
        return m_locked;
    }
    void unlock() override
    {
        if (m_locked)
            sld_node_unlock(m_node);
        m_locked = false;
    }
    void delay_us(uint32_t microseconds) override { gen_sleep_us(microseconds); }
    bool dcr_read(uint32_t n, uint32_t& value) override { return transfer(IR_DCR, n, 1, 32, &value, nullptr); }
    bool dcr_write(uint32_t n, uint32_t value) override { return transfer(IR_DCR, n, 1, 32, nullptr, &value); }

private:
    bool bytes_read(uint32_t address, unsigned char* bytes, uint32_t length)
    {
        std::vector<uint32_t> values(length);
        if (!transfer(IR_BUS, address, length, 8, values.data(), nullptr))
            return false;
        for (uint32_t i = 0; i < length; ++i)
            bytes[i] = static_cast<unsigned char>(values[i]);
        return true;
    }
    // The capture of each write scan tells whether the byte is in the map,
    // so a write to no memory fails instead of vanishing.
    bool bytes_write(uint32_t address, const unsigned char* bytes, uint32_t length)
    {
        std::vector<uint32_t> values(bytes, bytes + length);
        std::vector<uint32_t> captured(length);
        return length == 0 || transfer(IR_BUS, address, length, 8, captured.data(), values.data());
    }
    // count BLOCK scans from the address; each carries the block's bytes and
    // the valid/write bit after them.
    bool block_scans(uint32_t address, uint32_t count, unsigned char* out, const unsigned char* in)
    {
        constexpr unsigned BITS = TOVA2_BLOCK_BYTES * 8 + 1;
        constexpr unsigned SCAN_BYTES = TOVA2_BLOCK_BYTES + 1;
        std::vector<unsigned char> data_in(size_t(count) * SCAN_BYTES, 0);
        std::vector<unsigned char> data_out(size_t(count) * SCAN_BYTES, 0);
        for (uint32_t i = 0; in != nullptr && i < count; ++i)
        {
            std::copy_n(in + size_t(i) * TOVA2_BLOCK_BYTES, TOVA2_BLOCK_BYTES, data_in.data() + size_t(i) * SCAN_BYTES);
            data_in[size_t(i) * SCAN_BYTES + TOVA2_BLOCK_BYTES] = 1;
        }
        const bool ok = locked([&] {
            if (!select(address, IR_BLOCK))
                return false;
            for (uint32_t i = 0; i < count; ++i)
                if (sld_node_access_dr(m_node, BITS, data_in.data() + size_t(i) * SCAN_BYTES,
                                       data_out.data() + size_t(i) * SCAN_BYTES) != SLD_NO_ERROR)
                    return false;
            return true;
        });
        if (!ok)
            return false;
        // A write's capture tells too whether the map holds the block.
        for (uint32_t i = 0; i < count; ++i)
        {
            if ((data_out[size_t(i) * SCAN_BYTES + TOVA2_BLOCK_BYTES] & 1) == 0)
                return false;
            if (out != nullptr)
                std::copy_n(data_out.data() + size_t(i) * SCAN_BYTES, TOVA2_BLOCK_BYTES, out + size_t(i) * TOVA2_BLOCK_BYTES);
        }
        return true;
    }
    bool blocks_read(uint32_t address, unsigned char* bytes, uint32_t count)
    {
        return block_scans(address, count, bytes, nullptr);
    }
    bool blocks_write(uint32_t address, const unsigned char* bytes, uint32_t count)
    {
        return block_scans(address, count, nullptr, bytes);
    }

    // The ADDRESS scan, then the instruction of the scans that follow.
    bool select(uint32_t address, unsigned instruction)
    {
        unsigned char address_bytes[4];
        for (int b = 0; b < 4; ++b)
            address_bytes[b] = static_cast<unsigned char>(address >> (8 * b));
        return sld_node_access_ir(m_node, IR_ADDRESS) == SLD_NO_ERROR &&
               sld_node_access_dr(m_node, 32, address_bytes, nullptr) == SLD_NO_ERROR &&
               sld_node_access_ir(m_node, instruction) == SLD_NO_ERROR;
    }

    // Runs the scans under a lock of their own when the caller holds none.
    template <class BODY>
    bool locked(BODY&& body)
    {
        const bool own = !m_locked;
        if (own && !lock())
            return false;
        bool ok = body() && sld_node_flush(m_node) == SLD_NO_ERROR;
        if (own)
            unlock();
        return ok;
    }

    bool scan_word(unsigned instruction, uint32_t in, uint32_t* out, unsigned bits)
    {
        unsigned char data_in[4];
        unsigned char data_out[4] = {};
        for (int i = 0; i < 4; ++i)
            data_in[i] = static_cast<unsigned char>(in >> (8 * i));
        const bool ok = locked([&] {
            return sld_node_access_ir(m_node, instruction) == SLD_NO_ERROR &&
                   sld_node_access_dr(m_node, bits, data_in, data_out) == SLD_NO_ERROR;
        });
        if (ok && out != nullptr)
            *out = uint32_t(data_out[0]) | (uint32_t(data_out[1]) << 8) | (uint32_t(data_out[2]) << 16) |
                   (uint32_t(data_out[3]) << 24);
        return ok;
    }

    // count scans of value_bits + 1 bits from the address; reads when out is
    // given, writes when in is given. False when a value could not be read.
    bool transfer(unsigned instruction, uint32_t address, uint32_t count, unsigned value_bits, uint32_t* out,
                  const uint32_t* in)
    {
        const unsigned bits = value_bits + 1;
        const unsigned bytes = (bits + 7) / 8;
        std::vector<unsigned char> data_in(size_t(count) * bytes, 0);
        std::vector<unsigned char> data_out(size_t(count) * bytes, 0);
        for (uint32_t i = 0; in != nullptr && i < count; ++i)
        {
            const uint64_t value = uint64_t(in[i]) | (uint64_t(1) << value_bits);
            for (unsigned b = 0; b < bytes; ++b)
                data_in[i * bytes + b] = static_cast<unsigned char>(value >> (8 * b));
        }
        const bool ok = locked([&] {
            if (!select(address, instruction))
                return false;
            for (uint32_t i = 0; i < count; ++i)
                if (sld_node_access_dr(m_node, bits, data_in.data() + i * bytes, data_out.data() + i * bytes) !=
                    SLD_NO_ERROR)
                    return false;
            return true;
        });
        if (!ok)
            return false;
        for (uint32_t i = 0; out != nullptr && i < count; ++i)
        {
            uint64_t value = 0;
            for (unsigned b = 0; b < bytes; ++b)
                value |= uint64_t(data_out[i * bytes + b]) << (8 * b);
            if (((value >> value_bits) & 1) == 0)
                return false;
            out[i] = static_cast<uint32_t>(value & ((uint64_t(1) << value_bits) - 1));
        }
        return true;
    }

    SLD_HUB_HANDLE m_hub;
    SLD_NODE_HANDLE m_node;
    bool m_locked = false;
};

struct CANDIDATE
{
    std::string device;
    int device_number;
    unsigned node_index;
    int instance;
};

}  // namespace

int tova2_open_hub_link(const TOVA2_LINK_REQUEST& request, std::unique_ptr<TOVA2_CORE_LINK>& link,
                        TOVA2_LINK_FOUND& found, int& jtag_error)
{
    VJI_HARDWARE hardware = {};
    const VJI_ERROR cable_error = vji_find_hardware(request.cable.c_str(), &hardware, 0);
    if (cable_error != VJI_NO_ERROR)
    {
        jtag_error = cable_error == VJI_MULTIPLE_HARDWARE ? ERROR_SEVERAL_CABLES : ERROR_NO_CABLE;
        return -10;
    }
    // A cable that is not plugged in (86) or a chain that does not read (87)
    // is told apart here, before the hub lists hide it.
    // Another program holding the chain or the cable's port is the in-use case.
    const VJI_ERROR chain_error = vji_scan_device_chain(hardware.chain_id);
    if (chain_error == VJI_CHAIN_IN_USE || chain_error == VJI_PORT_IN_USE)
    {
        jtag_error = 0;
        return -6;
    }
    if (chain_error != VJI_NO_ERROR)
    {
        jtag_error = int(chain_error);
        return -1;
    }
    char* hardware_name = nullptr;
    unsigned device_count = 0;
    char** devices = nullptr;
    if (sld_get_hardware_name(hardware.persistent_id, &hardware_name) != SLD_NO_ERROR)
    {
        jtag_error = 0;
        return -1;
    }
    if (const SLD_ERROR list_error = sld_get_device(hardware_name, &device_count, &devices))
    {
        jtag_error = list_error == SLD_JTAG_ERROR ? ERROR_BAD_CHAIN : 0;
        return list_error == SLD_CHAIN_IN_USE ? -6 : -1;
    }
    const SLD_NODE_SEARCH search =
        sld_find_nodes(hardware_name, devices, device_count, NODE_ID, request.device, request.instance);
    std::vector<CANDIDATE> candidates;
    for (const SLD_FOUND_NODE& node : search.found)
        candidates.push_back({node.device, node.device_number, node.node_index, int(node.info.instance)});
    const bool broken = search.chain_broken;  // a hub whose scans failed: the chain does not read
    if (candidates.empty() && broken)
    {
        jtag_error = ERROR_BAD_CHAIN;
        return -1;
    }
    if (candidates.size() != 1)
    {
        jtag_error = candidates.empty() ? ERROR_NO_PROCESSOR : ERROR_SEVERAL_PROCESSORS;
        return -10;
    }
    const CANDIDATE& chosen = candidates.front();
    SLD_HUB_HANDLE hub = 0;
    SLD_NODE_HANDLE node = 0;
    if (sld_hub_open(hardware_name, chosen.device.c_str(), &hub) != SLD_NO_ERROR ||
        sld_node_open(hub, chosen.node_index, &node) != SLD_NO_ERROR)
    {
        if (hub != 0)
            sld_hub_close(hub);
        jtag_error = 0;
        return -1;
    }
    // Another program holding the target shows at once, not at the first scan.
    const SLD_ERROR lock_error = sld_node_lock_manual(node, 0);
    if (lock_error == SLD_CHAIN_IN_USE)
    {
        sld_node_close(node);
        sld_hub_close(hub);
        jtag_error = 0;
        return -6;
    }
    sld_node_unlock(node);
    link = std::make_unique<HUB_LINK>(hub, node);
    found.cable = hardware_name;
    found.device = chosen.device_number;
    found.instance = chosen.instance;
    jtag_error = 0;
    return 0;
}
