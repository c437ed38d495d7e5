// The SVF and STAPL writers against files they wrote before (test/data/
// vector_files): every byte of a chain's file stays as it was, so players
// and scripts that read them see no change. The designs are made by the file
// maker from fixed seeds; the chains cover an ID check over a device without
// IDCODE, pre-pad ones, the I/O configuration reload, long values broken over
// lines and the byte code.
#include "pgmio_jam.h"
#include "pgmio_svf.h"
#include "progdata.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = std::filesystem;

class VectorFileGolden : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = scratch_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ZU4", PGM_JTAG_INFO(4, 0x12345EFD, 0xFFFFFFFF, 0, 0, 0)));
    }
    void TearDown() override { PGM_DEVICE_INDEX::clear_user_devices(); }

    // A device of the chain, configured from a design of the seed (0: no
    // design, the device only takes part in the scans).
    PGM_CHAIN_ELEMENT* device(const std::string& name, unsigned seed)
    {
        m_elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device(name)));
        PGM_CHAIN_ELEMENT* element = m_elements.back().get();
        if (seed == 0)
            return element;
        const std::string sof = (m_folder / (name + "_" + std::to_string(seed) + ".sof")).string();
        EXPECT_EQ(run_pgmfile("make --device " + name + " --seed " + std::to_string(seed) + " -o " + sof), 0);
        element->set_filename(sof);
        EXPECT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(element, true, nullptr, true, PGMIO_CONFIG_SCHEME(0),
                                                            false, false));
        element->set_operation_mask(PGM_OP_PROGRAM);
        return element;
    }

    void expect_golden(const std::string& name) const
    {
        const std::vector<uint8_t> written = read_bytes(m_folder / name);
        const std::vector<uint8_t> golden = read_bytes(fs::path(progdata_test_data()) / "vector_files" / name);
        ASSERT_FALSE(golden.empty()) << name;
        const auto differ = std::mismatch(written.begin(), written.end(), golden.begin(), golden.end());
        EXPECT_TRUE(differ.first == written.end() && differ.second == golden.end())
            << name << " differs from byte " << (differ.first - written.begin()) << " of " << written.size()
            << " (golden " << golden.size() << ")";
    }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    fs::path m_folder;
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> m_elements;
};

}  // namespace

TEST_F(VectorFileGolden, SvfFilesStayByteForByte)
{
    struct CASE
    {
        const char* file;
        int operation;
        bool blank_check;
        int voltage_code;
        bool iocsr;
        const char* frequency;
    };
    const CASE cases[] = {
        {.file = "chain.svf", .operation = SVFE_PROGRAM, .blank_check = false, .voltage_code = 3, .iocsr = true,
         .frequency = "10MHz"},
        {.file = "chain_plain.svf", .operation = SVFE_PROGRAM, .blank_check = true, .voltage_code = -1,
         .iocsr = false, .frequency = ""},
    };
    // Nearest TDI first: a small FPGA, a device without IDCODE, and one with
    // pre-pad ones and an I/O configuration register.
    const std::vector<PGM_CHAIN_ELEMENT*> chain = {device("ZT4A016", 1), device("ZU4", 0), device("HV1SGXA", 2)};
    for (const CASE& c : cases)
    {
        PGMIO_SVF writer(c.operation, c.blank_check, 1000000, c.voltage_code, c.iocsr);
        writer.set_note("Made for the golden test\r\nsecond line");
        ASSERT_TRUE(writer.create_output_file(&chain, c.frequency, FIO_PATH(path(c.file)))) << c.file;
        expect_golden(c.file);
    }
}

TEST_F(VectorFileGolden, StaplTextAndByteCodeStayByteForByte)
{
    const std::vector<PGM_CHAIN_ELEMENT*> chain = {device("HV1SGXA", 3), device("ZU4", 0), device("ZT4A016", 4)};
    for (const char* file : {"chain.jam", "chain.jbc"})
    {
        ASSERT_TRUE(PGMIO_JAM().create_output_file(&chain, FIO_PATH(path(file)), false)) << file;
        expect_golden(file);
    }
}
