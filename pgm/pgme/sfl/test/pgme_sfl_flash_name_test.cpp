// The engine's stand-alone identification of the flash behind a loader
// (get_jic_device_name_from_id): the name the loader's flashes give, on
// boards of the test's own.
#include "debughub.h"
#include "genutil.h"
#include "messaging.h"
#include "pgme_programmer.h"

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr unsigned CABLE_ID = 63;

TEST(SflFlashName, TheLoadersFlashesNameThemselvesWithoutAMessage)
{
    const fs::path dir = zentrel_test_folder("sfl_name_");
    ::setenv("ZENTREL_SIM_STATE", (dir / "state").c_str(), 1);
    gen_clock_use_virtual(true);
    const std::string kelso16 = R"({"signature": "0x14"})";
    struct ROW
    {
        const char* flashes;
        std::string node;
        const char* name;
    } rows[] = {
        {"one", R"({"kind": "sfl", "version": 1, "flashes": [)" + kelso16 + "]}", "KELSO16"},
        {"two alike", R"({"kind": "sfl", "version": 1, "flashes": [)" + kelso16 + "," + kelso16 + "]}",
         "KELSO16*2"},
        {"two of a kind and another",
         R"({"kind": "sfl", "version": 3, "flashes": [)" + kelso16 + "," + kelso16 + R"(, {"signature": "0x16"}]})",
         ""},
        {"plain loader", R"({"kind": "sfl", "version": 0, "flashes": [)" + kelso16 + "]}", "KELSO16"},
        {"unknown", R"({"kind": "sfl", "version": 1, "flash": {"signature": "0x77", "id": "0x010203"}})", ""},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.flashes);
        const std::string board = (dir / "loader.json").string();
        std::ofstream(board) << R"({"name": "loader", "cable": {"name": "ByteLancer II", "port": "USB-63", "id": 63},
            "devices": [{"name": "ZT1A", "model": "hub", "idcode": "0x020B1EFD", "ir_length": 10,
                         "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
                         "hub": {"nodes": [)" << row.node << "]}}]}";
        ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        {
            PGME_PROGRAMMER engine;
            ASSERT_TRUE(engine.set_hardware(CABLE_ID));
            PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
            MSG_CAPTURE capture;
            EXPECT_EQ(engine.get_jic_device_name_from_id({&element}, 0), row.name);
            EXPECT_TRUE(capture.of_kind(MSG_KIND_ERROR).empty());
        }
        sld_test_reset();
        vji_test_reset();
    }
    fs::remove_all(dir);
}

}  // namespace
