// The project to conversion setup, checked through what the setup stores:
// scheme, output requests and options, the flash device's partitions in
// the order of the walk, raw files, pages and their security settings.
#include "pfg_util_test_support.h"

#include "pfg_key_file_assistant.h"

#include "pgmio_ccf.h"

#include <functional>
#include <memory>

namespace {

// The setup reaches the tests through a raw out pointer, so this deleter gives it back by
// PFG_UTIL::delete_ccf rather than a plain delete. unique_ptr does not call it on null, so an
// empty CCF is a valid result of a conversion that never ran.
struct CCF_DELETER
{
    void operator()(PGMIO_CCF* setup) const { PFG_UTIL::delete_ccf(setup); }
};
using CCF = std::unique_ptr<PGMIO_CCF, CCF_DELETER>;

// The id b1 is what an output's bitstream_id and an assignment refer to. The path is a placeholder
// that is expanded before the project is read, as the one for the output directory is.
const std::string BITSTREAM = R"(<bitstreams><bitstream id="b1"><path>@SOF@</path></bitstream></bitstreams>)";
const std::string LOADER = "<flash_loader>ZE7H50</flash_loader>";

// Wraps one output as the whole output_files list, so it is element 0, the one convert() hands on.
// The name is fixed to out, and the file extension follows from the type, as in out.rbf for RBF.
std::string output(const std::string& type, const std::string& inside, const std::string& directory = "@DIR@")
{
    return "<output_files><output_file name=\"out\" directory=\"" + directory + "\" type=\"" + type + "\">" + inside +
           "</output_file></output_files>";
}

// The text in more lands directly behind the closing quote of e_addr, so it must begin with a
// space, as " size=\"4096\"" does.
std::string partition(const std::string& id, const std::string& s_addr, const std::string& e_addr,
                      const std::string& more = "")
{
    return "<partition id=\"" + id + "\" s_addr=\"" + s_addr + "\" e_addr=\"" + e_addr + "\"" + more + "/>";
}

// The device id is fixed to F1, so an output on this flash has to name F1 in its flash_device_id.
// The loader comes along with it and supplies the helper device of the setup.
std::string flash(const std::string& type, const std::string& partitions)
{
    return "<flash_devices>" + LOADER + "<flash_device type=\"" + type + "\" id=\"F1\">" + partitions +
           "</flash_device></flash_devices>";
}

// Each conversion loads its project into m_project, which keeps the tree alive while the test
// reads the setup. The next conversion replaces the tree, whereas a setup already returned stays
// with its caller.
class PfgUtilSetup : public PFG_UTIL_TEST
{
protected:
    // The setup of the project's first output (index 0) and the result.
    // edit changes the loaded tree first (what a project file cannot hold).
    CCF convert(const std::string& body, bool& result, unsigned index = 0,
                const std::function<void(PGM_COMMON_XML_PFG_PFG*)>& edit = nullptr)
    {
        m_project = load(project_file("convert", body));
        // An ASSERT macro returns without a value and so cannot stand in a function that returns a
        // CCF. The null case is carried by the two checks of m_project below instead.
        EXPECT_NE(m_project, nullptr);
        if (m_project && edit)
            edit(m_project.get());
        // Stays null if the project did not load, because the && below then skips the conversion.
        PGMIO_CCF* setup = nullptr;
        // The test of m_project comes first since the output list is read from the tree. Taking
        // element [0] means that the body must hold at least one output.
        result = m_project && PFG_UTIL::convert_pfg_to_ccf(m_project.get(),
                                                           PFG_FILE_ASSISTANT::get_output_file_elements(m_project.get())[0],
                                                           index, &setup);
        // Ownership is taken whatever the result is, so a test can look at a setup whose
        // conversion failed and it is still released.
        return CCF(setup);
    }
    // For projects that must convert: the expected result is checked here, and edit is passed on
    // to run between loading and converting.
    CCF converted(const std::string& body, const std::function<void(PGM_COMMON_XML_PFG_PFG*)>& edit = nullptr)
    {
        bool result = false;
        CCF setup = convert(body, result, 0, edit);
        EXPECT_TRUE(result);
        return setup;
    }
    PFG_PROJECT m_project;
};

TEST_F(PfgUtilSetup, SchemeOutputAndOptionsOfAnOutput)
{
    const CCF plain = converted(BITSTREAM + output("RBF", "<bitstream_id>b1</bitstream_id>"));
    // The project names no mode, so this is the scheme the conversion falls back on; the tests
    // with a settings element of mode ASX4 get PGMIO_AS_X4.
    EXPECT_EQ(plain->get_passive_prog_mode(), PGMIO_AVST_X8);
    EXPECT_TRUE(plain->get_file_options()->m_rbf_output);
    EXPECT_EQ(plain->get_output_file().fullpath(), folder() + "/out.rbf");
    EXPECT_EQ(plain->get_n_pages(), 1u);
    ASSERT_EQ(plain->get_device_chain(0, 0).size(), 1u);
    // Nothing in this project names a device, so the name must have come out of the SRAM object
    // file itself.
    EXPECT_EQ(plain->get_device_chain(0, 0)[0]->get_device_name(), "ZE7H50");

    const CCF hex = converted(BITSTREAM + output("HEX", R"(<file_options direction="DOWN" s_addr="0x100"/>)"
                                                        "<bitstream_id>b1</bitstream_id>"));
    EXPECT_TRUE(hex->get_file_options()->m_hexout_output);
    // DOWN clears the count-up flag, and the start address is read as hexadecimal: 0x100 becomes
    // 256.
    EXPECT_FALSE(hex->get_file_options()->m_hexout_count_up);
    EXPECT_EQ(hex->get_file_options()->m_hexout_start_address, 256u);

    struct SVF_CASE
    {
        const char* operation;
        int svf_operation;
        bool blank_check;
    };
    // The letter B adds a blank check without changing the operation number: P and PB both give 0,
    // and just the flag tells them apart, while V gives 3.
    for (const SVF_CASE& c : {SVF_CASE{"V", 3, false}, SVF_CASE{"PB", 0, true}, SVF_CASE{"P", 0, false}})
    {
        const CCF svf = converted(BITSTREAM + output("SVF", std::string("<file_options operation=\"") + c.operation +
                                                                "\" frequency=\"100KHz\" voltage=\"1_8V\"/>"
                                                                "<bitstream_id>b1</bitstream_id>"));
        const PGMIO_FILE_OPTIONS& options = *svf->get_file_options();
        EXPECT_TRUE(options.m_svf_output) << c.operation;
        EXPECT_EQ(options.m_svf_operation, c.svf_operation) << c.operation;
        EXPECT_EQ(options.m_svf_blank_check, c.blank_check) << c.operation;
        // The unit is resolved into plain hertz, 100KHz being 100 * 1000. The voltage below is
        // kept as a small code, 1 for 1_8V.
        EXPECT_EQ(options.m_svf_frequency, 100000u) << c.operation;
        EXPECT_EQ(options.m_svf_voltage, 1) << c.operation;
        EXPECT_FALSE(options.m_svf_iocsr) << c.operation;
    }
}

TEST_F(PfgUtilSetup, AMissingOutputDirectoryPostsAndSetsNothingOfTheTarget)
{
    MSG_CAPTURE capture;
    // Starts out true so that the check for false cannot pass on the starting value.
    bool result = true;
    const CCF setup = convert("<settings mode=\"ASX4\"/>" + BITSTREAM + flash("MT25QU512", partition("P1", "auto", "auto", " size=\"4096\"")) +
                                  output("JIC", "<flash_device_id>F1</flash_device_id>", "@DIR@/nowhere"),
                              result);
    EXPECT_FALSE(result);
    // A failed conversion still hands back the setup it had begun, which is what shows how far it
    // got.
    ASSERT_NE(setup, nullptr);
    const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
    // Exactly one error is wanted, so the bad directory must not set off further messages from
    // later steps.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 20760));
    // The text is compared in full, including its own wording and the slash added behind the
    // directory, so a change to the message has to be made here too.
    EXPECT_EQ(errors[0], "Output directory \"" + folder() + "/nowhere/\" doesn't exists. Please specify a valid "
                         "output directory.");
    // The scheme is stored before the directory is checked, so it is already there. The flash
    // device, helper device, partitions and output flags come after the check and keep their empty
    // values.
    EXPECT_EQ(setup->get_passive_prog_mode(), PGMIO_AS_X4);
    EXPECT_EQ(setup->get_device(), "");
    EXPECT_EQ(setup->get_hlpr_device(), "");
    EXPECT_TRUE(setup->get_partitions().empty());
    EXPECT_FALSE(setup->get_file_options()->m_jic_output);
}

TEST_F(PfgUtilSetup, FlashPartitionsWalkedLastToFirst)
{
    // The list mixes what the walk must tell apart: P1 is assigned and becomes a page, OPTIONS is
    // reserved and becomes the option area, and C has neither an end nor a size and is left out.
    // D, B and A remain, met in that order from the back.
    const std::string partitions =
        partition("P1", "0x00100000", "auto") + partition("A", "0x0", "0xFFFF") +
        partition("B", "0x10000", "0x1FFFF", " size=\"4096\"") + partition("C", "0x40000", "auto") +
        partition("D", "auto", "auto", " size=\"8192\"") + partition("OPTIONS", "auto", "auto", " reserved=\"true\"");
    const CCF setup = converted(
        "<settings mode=\"ASX4\"/>" + BITSTREAM +
        R"(<assignments><assignment partition_id="P1"><bitstream_id>b1</bitstream_id></assignment></assignments>)" +
        flash("MT25QU512", partitions) +
        output("JIC", "<secondary_file type=\"MAP\" name=\"m\"/><flash_device_id>F1</flash_device_id>"),
        // A memory map without name, as the file assistant may leave it.
        [](PGM_COMMON_XML_PFG_PFG* object) {
            // Clears just the name and leaves the MAP element in place. The setup must therefore
            // still ask for a memory map, but with an empty path.
            PFG_FILE_ASSISTANT::get_output_file_elements(object)[0]->secondary_file[0]->attribute.name.clear();
        });
    EXPECT_EQ(setup->get_device(), "MT25QU512");
    EXPECT_EQ(setup->get_hlpr_device(), "ZE7H50");
    EXPECT_TRUE(setup->get_file_options()->m_jic_output);
    EXPECT_TRUE(setup->m_memory_map_file);
    EXPECT_EQ(setup->get_memory_map_path().fullpath(), "");
    EXPECT_TRUE(setup->get_option_area());
    // The reserved partition has an automatic start, which is stored as address 0. It appears as
    // the option area and not among the partitions below.
    EXPECT_EQ(setup->get_option_start_address(), 0u);
    struct ROW
    {
        std::string name;
        PGMIO_PAGE_ADDRESS_MODE mode;
        uint32_t start, end, size;
    };
    // D has no addresses and gets the full range 0 to 0xFFFFFFFF with its own size. A has no size,
    // so it follows from the inclusive end: 0xFFFF - 0 + 1 = 0x10000. B has both, and its stated
    // 4096 wins over the 0x10000 its addresses would give.
    const std::vector<ROW> expected = {{"D", PGMIO_PAGE_ADDRESS_AUTO, 0, 0xFFFFFFFF, 8192},
                                       {"B", PGMIO_PAGE_ADDRESS_START_END, 0x10000, 0x1FFFF, 4096},
                                       {"A", PGMIO_PAGE_ADDRESS_START_END, 0, 0xFFFF, 0x10000}};
    // Must stop the test on a mismatch, because the loop indexes the setup's list by the expected
    // one.
    ASSERT_EQ(setup->get_partitions().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const PGMIO_CCF_PARTITION& got = setup->get_partitions()[i];
        EXPECT_EQ(got.m_name, expected[i].name);
        EXPECT_EQ(got.m_addr_scheme, expected[i].mode) << got.m_name;
        EXPECT_EQ(got.m_start, expected[i].start) << got.m_name;
        EXPECT_EQ(got.m_end, expected[i].end) << got.m_name;
        EXPECT_EQ(got.m_size, expected[i].size) << got.m_name;
    }
    // The assigned partition is the one page, placed from its start on.
    ASSERT_EQ(setup->get_n_pages(), 1u);
    const PGMIO_CCF_PAGE page = setup->get_page_settings(0);
    EXPECT_EQ(page.m_user_name, "P1");
    // A given start with an automatic end makes the page start-addressed, in contrast to the
    // start-and-end mode of A and B.
    EXPECT_EQ(page.m_addr_scheme, PGMIO_PAGE_ADDRESS_START);
    EXPECT_EQ(page.m_start, 0x100000u);
    EXPECT_TRUE(page.m_in_table);
}

TEST_F(PfgUtilSetup, RawHexFileTakesItsPartitionsAddress)
{
    const std::string hex = folder() + "/raw.hex";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the conversion opens it. Its data record carries an address of its own, 0x0100, which
    // differs from the partition's start on purpose of the check below.
    std::ofstream(hex) << ":04010000DEADBEEFC3\n:00000001FF\n";
    const CCF setup = converted(
        "<settings mode=\"ASX4\"/>" + BITSTREAM + "<raw_files><raw_file type=\"HEX\" id=\"r1\">" + hex +
        "</raw_file></raw_files>"
        R"(<assignments><assignment partition_id="P1"><bitstream_id>b1</bitstream_id></assignment>)"
        R"(<assignment partition_id="DATA"><raw_file_id>r1</raw_file_id></assignment></assignments>)" +
        flash("MT25QU512", partition("P1", "0x00100000", "auto") + partition("DATA", "0x20000", "auto")) +
        output("JIC", "<flash_device_id>F1</flash_device_id>"));
    ASSERT_EQ(setup->get_raw_files().size(), 1u);
    const HEX_FILE& file = setup->get_raw_files()[0].m_file;
    EXPECT_TRUE(setup->get_raw_files()[0].m_hex);
    EXPECT_EQ(file.path.fullpath(), hex);
    // The link runs from raw file r1 through the assignment to the partition that names it.
    EXPECT_EQ(file.partition_name, "DATA");
    EXPECT_FALSE(file.auto_address);
    // The start of DATA is what counts, and because that start is given, the automatic address is
    // off.
    EXPECT_EQ(file.address_offset, 0x20000u);
    EXPECT_TRUE(file.normal_bit_order);
}

TEST_F(PfgUtilSetup, AQuenbyFlashDropsItsUserFlashPartitions)
{
    // A user flash partition stands on either side of CFM0, so dropping has to work both before
    // and after the one that is kept, and the longer id UFM_DATA has to be recognised as well as
    // UFM.
    const std::string partitions = partition("UFM", "auto", "auto", " size=\"100\"") +
                                   partition("CFM0", "auto", "auto", " size=\"200\"") +
                                   partition("UFM_DATA", "auto", "auto", " size=\"300\"");
    const CCF setup = converted(BITSTREAM + flash("ZQ02SA", partitions) +
                                output("POF", "<flash_device_id>F1</flash_device_id>"));
    ASSERT_EQ(setup->get_partitions().size(), 1u);
    EXPECT_EQ(setup->get_partitions()[0].m_name, "CFM0");
}

TEST_F(PfgUtilSetup, BitstreamSecuritySettingsReachTheSetup)
{
    const std::string keys = folder() + "/keys.txt";
    // 64 hexadecimal digits whose halves differ, so a key cut or joined at the wrong place would
    // not compare equal.
    const std::string key = std::string(32, 'A') + std::string(32, '5');
    ASSERT_TRUE(PFG_KEY_FILE_ASSISTANT::write_key_file(keys, {{"k1", key}}));
    const std::string body =
        "<bitstreams><bitstream id=\"b1\"><path encryption=\"true\" key_file1=\"" + keys +
        "\" key1=\"k1\" security_opt_no_jtag=\"2\" signing=\"ON\" signing_pem_file=\"@PEM@\" zky_file=\"@ZKY@\""
        " password=\"@TXT@\">@SOF@</path></bitstream></bitstreams>" +
        output("RBF", "<bitstream_id>b1</bitstream_id>");
    const CCF setup = converted(body);
    const PGM_CHAIN_ELEMENT& element = *setup->get_device_chain(0, 0).at(0);
    // The key length is in bits and a hexadecimal digit holds four, so dividing by 4 gives the
    // digits to compare; a length of 256 would take the whole 64.
    EXPECT_EQ(element.get_key(PGM_AES_KEY_1), key.substr(0, element.get_key_length() / 4));
    // The attribute security_opt_no_jtag ends up as option number 5 of the chain element, with its
    // value unchanged.
    EXPECT_EQ(element.get_zcrypt_security_opt(5), 2u);
    EXPECT_EQ(setup->get_key1_id(0, 0, 0), "k1");
    EXPECT_EQ(setup->get_keyf1_path(0, 0, 0).fullpath(), keys);
    const PGMIO_CCF_FILE_SETTINGS& settings = setup->get_file_settings(0, 0);
    EXPECT_TRUE(settings.m_encrypted);
    // Signing is on and the path has no sign_later attribute, so the signature is due with this
    // conversion.
    EXPECT_TRUE(settings.m_signing.m_sign_now);
    EXPECT_EQ(settings.m_signing.m_pem_file, input("PEM"));
    EXPECT_EQ(settings.m_password_path.fullpath(), input("TXT"));
    // The settings spread over two places: the password and signing files sit in the file
    // settings, while the zky_file is the key file name of the chain element.
    EXPECT_EQ(element.get_key_filename(), input("ZKY"));
}

TEST_F(PfgUtilSetup, SettingsErrorsOfBitstreams)
{
    struct CASE
    {
        const char* name;
        std::string attributes;
        std::string text;
    };
    // The expected text may hold the same placeholders as the attributes; both are expanded, so a
    // missing path is looked for as the message shows it.
    const CASE cases[] = {
        {"missing key file", " encryption=\"true\" key_file1=\"@MISSING@\" key1=\"k\"", "@MISSING@"},
        {"missing firmware source", " fw_source=\"@MISSING@\"", "@MISSING@"},
        {"application image while the guarded setting is off", " app_image=\"@TXT@\"",
         "Found unsupported option: \"app_image\" or \"app_image_hps_path\" or \"app_image_only\"."},
    };
    for (const CASE& c : cases)
    {
        MSG_CAPTURE capture;
        bool result = true;
        const CCF setup = convert("<bitstreams><bitstream id=\"b1\"><path" + c.attributes +
                                      ">@SOF@</path></bitstream></bitstreams>" +
                                      output("RBF", "<bitstream_id>b1</bitstream_id>"),
                                  result);
        EXPECT_FALSE(result) << c.name;
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        // One fault must give one error, and the search below needs an element 0 to look in.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 19516)) << c.name;
        EXPECT_NE(errors[0].find(expand(c.text)), std::string::npos) << c.name << ": " << errors[0];
    }
}

TEST_F(PfgUtilSetup, HelperImagePagesTakeTheDevicesImageOfTheirSubtype)
{
    struct CASE
    {
        DWORD subtype;
        const char* image;
        unsigned kind;
    };
    const CASE cases[] = {
        {PGM_COMMON_XML_ENUM_QSPI, "sfl_ze7h50.sof", PGM_HELPER_KIND_QSPI},
        {PGM_COMMON_XML_ENUM_FUSE, "sdm_helper_ze7h50.sof", PGM_HELPER_KIND_FUSE},
        {PGM_COMMON_XML_ENUM_SDMMC, "sdmmc_ze7h50.sof", PGM_HELPER_KIND_SDMMC},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.image);
        // The output names no bitstream, so the page has to come from the helper image. Subtype
        // and device are set in the loaded tree, before the conversion looks at them.
        const CCF setup = converted(BITSTREAM + output("HELPER_RBF", ""), [&](PGM_COMMON_XML_PFG_PFG* object) {
            PGM_COMMON_XML_PFG_OUTPUT_FILE* out = PFG_FILE_ASSISTANT::get_output_file_elements(object)[0];
            out->attribute.subtype = c.subtype;
            out->attribute.device = "ZE7H50";
        });
        EXPECT_TRUE(setup->m_helper_image);
        EXPECT_EQ(setup->get_hlpr_device(), "ZE7H50");
        EXPECT_EQ(setup->get_n_pages(), 1u);
        ASSERT_EQ(setup->get_device_chain(0, 0).size(), 1u);
        const PGM_CHAIN_ELEMENT& element = *setup->get_device_chain(0, 0)[0];
        // The image name is appended directly, so the helper folder's path has to end with its
        // separator.
        EXPECT_EQ(element.get_filename(), PGM_CHAIN_ELEMENT::get_helper_folder() + c.image);
        EXPECT_EQ(element.get_helper_image_kind(), c.kind);
    }
}

}  // namespace
