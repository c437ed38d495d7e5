// The JTAG UART layer against the built-in board "softcpu": what the host
// writes reaches the program's data register on the memory map, what the
// program writes there reaches the host. The program's end is driven here
// through the soft CPU's debug core (BUS scans of its hub node).
#include "debughub.h"
#include "jtagskerra.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t UART_BASE = 0x10020;
enum : unsigned { IR_ADDRESS = 1, IR_BUS = 3 };

class Jtagskerra : public ZENTREL_SIM_TEST
{
protected:
    Jtagskerra() : ZENTREL_SIM_TEST("jtagskerra_", "softcpu") {}
    void TearDown() override
    {
        sld_test_reset();
        ZENTREL_SIM_TEST::TearDown();
    }

    // Bytes of the memory map through the debug core's bus: each scan reads
    // one byte (returned) and, when `write` holds one, writes it.
    std::vector<int> bus(uint32_t address, size_t count, const std::vector<int>& write = {})
    {
        char* hardware = nullptr;
        unsigned devices_found = 0;
        char** devices = nullptr;
        SLD_HUB_HANDLE hub = 0;
        SLD_NODE_HANDLE node = 0;
        EXPECT_EQ(sld_get_hardware_name(13, &hardware), SLD_NO_ERROR);
        EXPECT_EQ(sld_get_device(hardware, &devices_found, &devices), SLD_NO_ERROR);
        EXPECT_EQ(sld_hub_open(hardware, devices[0], &hub), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_open(hub, 0, &node), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_lock_manual(node, 1000), SLD_NO_ERROR);
        unsigned char at[4] = {static_cast<unsigned char>(address), static_cast<unsigned char>(address >> 8),
                               static_cast<unsigned char>(address >> 16), static_cast<unsigned char>(address >> 24)};
        sld_node_access_ir(node, IR_ADDRESS);
        sld_node_access_dr(node, 32, at, nullptr);
        sld_node_access_ir(node, IR_BUS);
        std::vector<unsigned char> in(count * 2, 0), out(count * 2, 0);
        for (size_t i = 0; i < count; ++i)
        {
            if (i < write.size())
            {
                in[2 * i] = static_cast<unsigned char>(write[i]);
                in[2 * i + 1] = 1;
            }
            sld_node_access_dr(node, 9, &in[2 * i], &out[2 * i]);
        }
        EXPECT_EQ(sld_node_flush(node), SLD_NO_ERROR);
        sld_node_unlock(node);
        sld_hub_close(hub);
        std::vector<int> bytes;
        for (size_t i = 0; i < count; ++i)
            bytes.push_back(out[2 * i + 1] & 1 ? out[2 * i] : -1);
        return bytes;
    }
};

TEST_F(Jtagskerra, BytesGoBothWaysBetweenHostAndProgram)
{
    JTAGSKERRA* uart = jtagskerra_open(nullptr, -1, -1, "jtagskerra_test");
    ASSERT_NE(uart, nullptr) << jtagskerra_get_error(nullptr);
    const char* cable = nullptr;
    int device = 0, instance = -1;
    jtagskerra_get_info(uart, &cable, &device, &instance);
    EXPECT_STREQ(cable, "ByteLancer II [USB-3]");
    EXPECT_EQ(device, 1);
    EXPECT_EQ(instance, 0);
    EXPECT_EQ(jtagskerra_cable_warning(uart), 0);

    ASSERT_EQ(jtagskerra_write(uart, "hi", 2), 2);
    // Data register: the byte, bit 15 set for a valid read, then the bytes
    // still waiting; a third read finds the FIFO empty.
    EXPECT_EQ(bus(UART_BASE, 4), (std::vector<int>{'h', 0x80, 1, 0}));
    EXPECT_EQ(bus(UART_BASE, 4), (std::vector<int>{'i', 0x80, 0, 0}));
    EXPECT_EQ(bus(UART_BASE, 4), (std::vector<int>{0, 0, 0, 0}));

    // The program writes; the control register shows the space left.
    bus(UART_BASE, 1, {'o'});
    bus(UART_BASE, 1, {'k'});
    EXPECT_EQ(bus(UART_BASE + 4, 4), (std::vector<int>{0, 0, 62, 0}));
    char got[8] = {};
    EXPECT_EQ(jtagskerra_read(uart, got, sizeof(got)), 2);
    EXPECT_EQ(std::string(got, 2), "ok");
    EXPECT_EQ(jtagskerra_read(uart, got, sizeof(got)), 0);

    // A full FIFO takes no more: 64 bytes of 100.
    const std::string many(100, 'x');
    EXPECT_EQ(jtagskerra_write(uart, many.data(), many.size()), 64);
    EXPECT_EQ(jtagskerra_write(uart, many.data(), many.size()), 0);
    jtagskerra_close(uart);
}

TEST_F(Jtagskerra, OpenErrorsByCableAndUart)
{
    struct CASE
    {
        const char* cable;
        int device;
        int instance;
        int error;
    };
    const CASE cases[] = {{"no such cable", -1, -1, -3}, {nullptr, -1, 3, -8}, {nullptr, 2, -1, -8}};
    for (const CASE& c : cases)
    {
        EXPECT_EQ(jtagskerra_open(c.cable, c.device, c.instance, "t"), nullptr);
        const char* detail = nullptr;
        EXPECT_EQ(jtagskerra_get_error(&detail), c.error) << (c.cable ? c.cable : "") << c.instance;
        EXPECT_NE(detail, nullptr);
    }
    use_boards("softcpu:softcpu_flashes");
    EXPECT_EQ(jtagskerra_open(nullptr, -1, -1, "t"), nullptr);
    EXPECT_EQ(jtagskerra_get_error(nullptr), -2);
}

}  // namespace
