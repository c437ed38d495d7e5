// The input pre-check over files of every kind it tells apart: which kinds
// it reads for their device, what a raw binary file tells with and without
// its test, and the refusals of missing and broken files.
#include "pfg_util_test_support.h"

#include "pgmio_pr_interface.h"

namespace {

class PfgUtilInput : public PFG_UTIL_TEST
{
protected:
    // Mask-layout files of ZE7H50 (or of the named device), written by the layer's own writer.
    static std::string mask_file(const std::string& name, bool pmsf, const std::string& device = "ZE7H50")
    {
        PGMIO_PR_MASK_FILE file;
        file.device_name = device;
        file.mask = PGM_BIT_ARRAY(256);
        if (pmsf)
            file.data = PGM_BIT_ARRAY(256);
        const std::string path = folder() + "/" + name;
        EXPECT_TRUE(PGMIO_PR_INTERFACE::write_mask_file(path, pmsf, file));
        return path;
    }
};

TEST_F(PfgUtilInput, ProgrammingFilesTellTheirDevice)
{
    struct CASE
    {
        std::string file;
        bool check_rbf;
        bool passes;
        std::string device;  // empty: no device
        std::string error;   // "@NAME@" for input paths
    };
    const CASE cases[] = {
        {input("SOF"), false, true, "ZE7H50", ""},
        {input("RBF"), true, true, "ZE7H50", ""},
        {input("CPFRBF"), true, true, "ZE7H50", ""},  // the converter's raw binary file of an SRAM object
        {input("RBF"), false, true, "", ""},  // not read without its test
        {input("BADRBF"), false, true, "", ""},
        {mask_file("regions.msf", false), false, true, "ZE7H50", ""},
        {mask_file("kept.psm", false), false, true, "ZE7H50", ""},
        {mask_file("partial.pmsf", true), false, true, "ZE7H50", ""},
        {input("TXT"), true, true, "", ""},
        {input("ZKY"), true, true, "", ""},
        {input("BAD"), false, false, "",
         "Failed to parse @BAD@. The file is corrupted or the targeted device is not supported."},
        {input("BADRBF"), true, false, "",
         "Failed to parse @BADRBF@. The file is corrupted or the targeted device is not supported."},
        {input("SOF2") + ".rbf", true, false, "", "Cannot find '" + input("SOF2") +
                                                      ".rbf'. Make sure the file is located at the expected location "
                                                      "or update the setting."},
        {mask_file("stranger.msf", false, "NOPE"), false, false, "", "Failed to parse " + folder() +
                                                                        "/stranger.msf. The file is corrupted or the "
                                                                        "targeted device is not supported."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.file);
        const PGM_DEVICE* device = nullptr;
        std::string device_text = "old";
        std::string error = "old";
        EXPECT_EQ(PFG_UTIL::precheck_input_file(c.file, &device, device_text, error, c.check_rbf), c.passes);
        EXPECT_EQ(device != nullptr ? device->get_name() : "", c.device);
        // (A refusal of the programming-data layer leaves its own reason there.)
        if (c.passes)
        {
            EXPECT_EQ(device_text, c.device);
        }
        EXPECT_EQ(error, expand(c.error));
    }
}

TEST_F(PfgUtilInput, ARawBinaryFileOfAnotherSizeOrWithoutItsHeaderNamesNoDevice)
{
    // The configuration stream of the file cut short, and bytes without a stream.
    const std::string cut = folder() + "/cut.rbf";
    std::filesystem::copy_file(input("RBF"), cut);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 4);
    const std::string noise = folder() + "/noise.rbf";
    std::ofstream(noise, std::ios::binary) << std::string(64, '\x5A');
    for (const std::string& file : {cut, noise})
    {
        SCOPED_TRACE(file);
        const PGM_DEVICE* device = nullptr;
        std::string device_text;
        std::string error;
        EXPECT_FALSE(PFG_UTIL::precheck_input_file(file, &device, device_text, error, true));
        EXPECT_EQ(device, nullptr);
        EXPECT_EQ(error, "Failed to parse " + file + ". The file is corrupted or the targeted device is not supported.");
    }
}

}  // namespace
