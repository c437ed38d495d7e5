// Every flash kind on the simulated board "softcpu_flashes", reached through
// the JTAG client and the debug hub: found, identified, programmed,
// verified by a second run and read back.
#include "tova2_test_system.h"

#include "debughub.h"
#include "jtaglink.h"
#include "messaging.h"
#include "zentrel_sim_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The lines of a run, to show why it failed.
std::string lines(const MSG_CAPTURE& capture)
{
    std::string text;
    for (const MSG_CAPTURED& m : capture.messages())
        text += m.text + "\n";
    return text;
}

// The flashes keep what a run wrote: the state folder of the test's own
// starts them erased.
class BoardKinds : public ZENTREL_SIM_TEST
{
protected:
    BoardKinds() : ZENTREL_SIM_TEST("tova2_", "softcpu_flashes") {}
    void TearDown() override
    {
        sld_test_reset();
        ZENTREL_SIM_TEST::TearDown();
    }
    // A board of one FPGA whose soft-CPU system holds the on-chip flash, as a
    // file of the test's own; each board has a name of its own, since the
    // simulated boards keep their devices for the process.
    std::string onchip_board(const std::string& name, const char* idcode, const std::string& onchip_extra,
                             const char* sector_pages) const
    {
        std::ostringstream board;
        board << R"({"name": ")" << name << R"(", "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 14},
      "devices": [{"name": "FPGA", "model": "hub", "idcode": ")"
              << idcode << R"(", "ir_length": 10,
        "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
        "hub": {"nodes": [{"kind": "softcpu", "instance": 0, "memory": [
          {"type": "ram", "base": "0x0", "size": "0x10000"},
          {"type": "onchip", "base": "0x500000", "csr": "0x390000", "page_size": 2048,
           "sector_pages": )"
              << sector_pages << onchip_extra << "}]}]}}]}";
        return write_board(name + ".json", board.str());
    }
};

}  // namespace

TEST_F(BoardKinds, EachKindIsFoundProgrammedVerifiedAndReadBack)
{
    struct CASE
    {
        const char* name;
        TOVA2_RUN_SETTINGS settings;
        uint32_t image_size;
        const char* found;  // a debug line that shows the flash was identified
    };
    auto kind = [](uint32_t base, uint32_t csr, bool kelso, bool onchip, bool kelsq, bool host_mode = false) {
        TOVA2_RUN_SETTINGS s;
        s.host_mode = host_mode;
        s.cable = "USB-30";
        s.base = base;
        s.csr = csr;
        s.kelso = kelso;
        s.onchip = onchip;
        s.kelsq = kelsq;
        return s;
    };
    const CASE cases[] = {
        {"CFI parallel", kind(0x200000, 0xFFFFFFFF, false, false, false), 0x11000, "Device supports AMD style programming algorithm"},
        {"serial", kind(0x300000, 0xFFFFFFFF, true, false, false), 0x11000,
         "Using KELSO size information from section [KELSO-202015]"},
        {"quad serial", kind(0x1000000, 0x380000, false, false, true), 0x11000,
         "Using KELSQ size information from section [KELSQ-18]"},
        {"on-chip", kind(0x500000, 0x390000, false, true, false), 0x5000, "Device name is ZQ02SA"},
        // The host carries out erase and program itself, access by access.
        {"serial, host mode", kind(0x300000, 0xFFFFFFFF, true, false, false, true), 0x900,
         "Using KELSO size information from section [KELSO-202015]"},
        {"quad serial, host mode", kind(0x1000000, 0x380000, false, false, true, true), 0x900, "Program sequence:"},
        {"on-chip, host mode", kind(0x500000, 0x390000, false, true, false, true), 0x900, "Erase sequence:"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> image = tova2_pattern(c.image_size, c.image_size / 7);
        const std::string file = tova2_write_image("board_image.srec", 0x20, image);
        TOVA2_RUN_SETTINGS settings = c.settings;
        settings.file = file.c_str();
        {
            MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
            ASSERT_EQ(tova2_run(settings), 0u) << lines(capture);
            EXPECT_TRUE(has(capture.texts(MSG_KIND_DEBUG), c.found));
            EXPECT_TRUE(has(capture.texts(MSG_KIND_INFO), "Programmed"));
        }
        {
            // The second run checks the flash against the image and changes
            // nothing.
            MSG_CAPTURE capture;
            settings.verify = true;
            ASSERT_EQ(tova2_run(settings), 0u);
            EXPECT_TRUE(has(capture.texts(MSG_KIND_INFO), "Verified"));
            EXPECT_FALSE(has(capture.texts(MSG_KIND_INFO), "Programmed"));
        }
        const std::string out = (m_dir / "board_back.srec").string();
        {
            MSG_CAPTURE capture;
            TOVA2_RUN_SETTINGS read = c.settings;
            read.read_file = out.c_str();
            read.read_size = 0x20 + c.image_size;
            ASSERT_EQ(tova2_run(read), 0u);
        }
        EXPECT_EQ(tova2_read_image(out, 0x20, c.image_size), image);
    }
}

TEST_F(BoardKinds, OnChipFlashIdentificationAndRegisterChecks)
{
    struct CASE
    {
        const char* name;
        const char* idcode;
        std::string extra;
        uint32_t csr;
        unsigned status;
        std::vector<std::string> debug;
        const char* error;
        const char* sector_pages = "[2, 2, 5, 5, 10]";
        uint32_t read_size = 16;
    } cases[] = {
        {"sectors and their protection", "0x03100EFD", R"(, "read_only": 4)", 0x390000, 0,
         {"Device name is ZQ02SA", "  UFM1: Read and write", "  CFM2: Read only / Hidden", "Page size is 2048 bytes",
          "Device size is 48KByte (0Mbit)", "  offset        0:   2 x 2K", "  offset     7000:  10 x 2K",
          "  Valid registers found"},
         nullptr},
        {"another device family", "0x02A01EFD", "", 0x390000, 8, {},
         "On-chip flash programming is not supported for this device family"},
        {"device without a page size", "0x0310CEFD", "", 0x390000, 8, {"Device name is ZQ04X"},
         "Missing page size information"},
        {"status register that takes writes", "0x03100EFD", R"(, "writable_status": true)", 0x390000, 8,
         {"  Not here: Status register is not read-only"}, "No CSR found at address 0x00390000"},
        {"no register block given", "0x03100EFD", "", 0xFFFFFFFF, 0, {"  CFM0: Read and write"}, nullptr},
        // The window ends before the sectors the device's constants list: the
        // read fails there instead of passing unread bytes off as flash.
        {"window shorter than the sectors", "0x03100EFD", "", 0x390000, 4, {}, "Unable to read from address 0x00509000",
         "[2, 2, 5, 5, 5]", 0},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        sld_test_reset();
        const std::string board = "onchip" + std::to_string(&c - cases);
        use_boards(onchip_board(board, c.idcode, c.extra, c.sector_pages));
        TOVA2_RUN_SETTINGS s;
        s.cable = "USB-5";
        s.base = 0x500000;
        s.csr = c.csr;
        s.onchip = true;
        const std::string out = (m_dir / "onchip_read.srec").string();
        s.read_file = out.c_str();
        s.read_size = c.read_size;
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_EQ(tova2_run(s), c.status) << lines(capture);
        const auto debug = capture.texts(MSG_KIND_DEBUG);
        for (const std::string& line : c.debug)
            EXPECT_TRUE(has(debug, line)) << line;
        if (c.csr == 0xFFFFFFFF)
        {
            EXPECT_FALSE(has(debug, "Looking for control and status registers"));
        }
        if (c.error != nullptr)
        {
            EXPECT_TRUE(has(capture.texts(MSG_KIND_ERROR), c.error));
        }
    }
}
