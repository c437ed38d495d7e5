// Passive-serial runs of the built zentrel_pgm on the shipped board of
// three FPGAs: a file sent after every device raised CONF_DONE reaches no
// device, so the run fails naming it (the first of them), while one file
// for each device still configures the chain.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::vector<std::string> BOARD_DEVICES = {"ZD5A20", "ZN1F40", "ZO2G60"};

const std::string REACHED_NO_DEVICE = " reached no device -- every device of the passive serial chain was "
                                      "configured (CONF_DONE high) before its data was sent";

struct ROW
{
    const char* name;
    std::vector<std::string> extra;  // devices of the files after the board's three
    int status;
    std::string shown;  // what the run prints
};

class ZpgmPassiveSerialRows : public ZENTREL_BOARD_TEST
{
protected:
    ZpgmPassiveSerialRows() : ZENTREL_BOARD_TEST("zpgm_passive_serial_rows_", "passive_serial") {}

    // One file of seeded data for each device, f1.sof on, in the folder.
    std::vector<std::string> make_files(const std::vector<std::string>& devices) const
    {
        std::vector<std::string> files;
        for (size_t i = 0; i < devices.size(); ++i)
        {
            files.push_back("f" + std::to_string(i + 1) + ".sof");
            const ZENTREL_PROGRAM_RUN made = tool(
                "pgmfile", {"make", "--device", devices[i], "--seed", std::to_string(5 + i), "-o", files.back()});
            EXPECT_EQ(made.status, 0) << made.err;
        }
        return files;
    }
    ZENTREL_PROGRAM_RUN configure(const std::vector<std::string>& devices) const
    {
        std::vector<std::string> arguments = {"-c", "1", "-m", "PS"};
        for (const std::string& file : make_files(devices))
            arguments.insert(arguments.end(), {"-o", file});
        return tool("zentrel_pgm", arguments);
    }
    void run_row(const ROW& row)
    {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(m_dir / "state");
        std::vector<std::string> devices = BOARD_DEVICES;
        devices.insert(devices.end(), row.extra.begin(), row.extra.end());
        const ZENTREL_PROGRAM_RUN r = configure(devices);
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        const std::string& stream = row.status == 0 ? r.out : r.err;
        const size_t at = stream.find(row.shown);
        EXPECT_NE(at, std::string::npos) << r.out << r.err;
        if (at != std::string::npos)
        {
            EXPECT_EQ(stream.find(row.shown, at + 1), std::string::npos) << "printed twice:\n" << stream;
        }
        if (row.status != 0)
        {
            EXPECT_FALSE(has(r, "Configuration succeeded")) << r.out;
            EXPECT_TRUE(has(r, "Error (209008): Configuration failed")) << r.err;
            // One file is named, the first that reached no device.
            EXPECT_EQ(r.err.find(REACHED_NO_DEVICE), r.err.rfind(REACHED_NO_DEVICE)) << r.err;
        }
        // The board's devices took their own files either way.
        for (size_t i = 0; i < BOARD_DEVICES.size(); ++i)
            EXPECT_NE(shown_on("passive_serial", std::to_string(i + 1), "configuration").find("CONF_DONE high"),
                      std::string::npos)
                << "device " << i + 1;
    }
};

TEST_F(ZpgmPassiveSerialRows, FilesAfterEveryDeviceIsConfiguredFailTheRun)
{
    const std::string fourth_named = "Error (209004): Programming error: f4.sof" + REACHED_NO_DEVICE;
    const ROW rows[] = {
        {"a fourth file", {"ZD5A20"}, 3, fourth_named},
        {"a fourth and a fifth file: the fourth is named", {"ZN1F40", "ZO2G60"}, 3, fourth_named},
        {"a file for each device", {}, 0, "Info (209007): Configuration succeeded -- 3 device(s) configured"},
    };
    for (const ROW& row : rows)
        run_row(row);
}

// A chain description in passive serial: each device takes its row's file,
// with no operation (the mode allows none), as the command line's files do.
TEST_F(ZpgmPassiveSerialRows, AChainDescriptionConfiguresEachDeviceFromItsRow)
{
    std::string cdf = "ChainDescriptionFile 1;\nMode PS;\n";
    const std::vector<std::string> files = make_files(BOARD_DEVICES);
    for (size_t i = 0; i < files.size(); ++i)
        cdf += "Device \"" + BOARD_DEVICES[i] + "\" {\n File \"" + files[i] + "\";\n}\n";
    std::ofstream(m_dir / "chain.cdf") << cdf;
    const ZENTREL_PROGRAM_RUN r = tool("zentrel_pgm", {"-c", "1", "chain.cdf"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r, "Configuration succeeded -- 3 device(s) configured")) << r.out << r.err;
    for (size_t i = 0; i < BOARD_DEVICES.size(); ++i)
        EXPECT_NE(shown_on("passive_serial", std::to_string(i + 1), "configuration").find("CONF_DONE high"),
                  std::string::npos)
            << "device " << i + 1;
}

}  // namespace
