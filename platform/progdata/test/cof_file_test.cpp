// Conversion setup files: a setup written with write_cof reads back with
// read_cof to the same setup (pages, chains with their files and keys,
// outputs, options, levels), and relative paths are the file's folder's.
#include "pgmio_ccf.h"
#include "progdata_util.h"
#include "test_files.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

// One setup with its records, as a converter makes them.
struct SETUP
{
    // The converter is given pointers to options and advanced, so both are declared before it:
    // they are built before ccf and destroyed after it.
    PGMIO_FILE_OPTIONS options;
    PGMIO_CPF_ADVANCED_OPTIONS advanced;
    PGMIO_CCF ccf{FIO_PATH(""), "", &options, 1, 0, false, 10.0, 1.0, false, true};
    SETUP() { ccf.set_cpf_advanced_options(&advanced); }
};

// Everything a setup file carries, as one comparable text.
std::string contents(SETUP& setup)
{
    // The text holds only what is printed here. A setting left out, such as the page addresses, is
    // checked only through the rewritten file's bytes at the end of the first test.
    PGMIO_CCF& ccf = setup.ccf;
    const PGMIO_FILE_OPTIONS& o = setup.options;
    std::ostringstream text;
    // The five output flags run together as digits: the first one set and the rest clear prints
    // outputs=10000.
    text << "out=" << ccf.get_output_path().fullpath() << " level=" << ccf.get_format_level() << " outputs="
         << o.m_rbf_output << o.m_rbf_variant_output << o.m_ttf_output << o.m_rpd_output << o.m_hexout_output
         << " start=" << o.m_hexout_start_address << " up=" << o.m_hexout_count_up
         << " scheme=" << unsigned(ccf.get_passive_prog_mode()) << " cvp=" << ccf.m_create_cvp
         << " hps=" << ccf.m_hps_iocsr << " pages=" << ccf.get_n_pages() << " width=" << ccf.get_width() << "\n";
    // Files are listed by page, position and device. Mind the argument order: get_n_sof_files,
    // get_device_keys and get_sof_path take the position before the page, get_device_chain takes
    // the page first.
    for (unsigned p = 0; p < ccf.get_n_pages(); ++p)
        for (unsigned w = 0; w < ccf.get_width(); ++w)
            for (unsigned d = 0; d < ccf.get_n_sof_files(w, p); ++d)
            {
                const PGMIO_CCF_DEVICE_KEYS& k = ccf.get_device_keys(d, w, p);
                // The bars keep empty key fields visible, so a key read back into the wrong field
                // changes the text.
                text << p << "/" << w << "/" << d << " " << ccf.get_sof_path(d, w, p) << " "
                     << ccf.get_device_chain(p, w)[d]->get_device_name() << " keys " << k.key_path << "|"
                     << k.key_name << "|" << k.key_file_1 << "|" << k.key_file_2 << "|" << k.key_id_1 << "|"
                     << k.key_id_2 << "\n";
            }
    // The lists below are printed in the order the setup gives them, so a changed order is a
    // difference too.
    for (const PGMIO_CCF_HEX_FILE& hex : ccf.get_hex_files())
        text << "hex " << hex.non_as << " " << hex.path << "\n";
    for (unsigned ranking : ccf.get_rankings())
        text << "rank " << ranking << "\n";
    for (const PGMIO_OPTION& option : o.m_numbered_options)
        text << "option " << unsigned(option.get_option()) << " " << option.is_on() << " " << option.get_count() << "\n";
    for (const auto& [name, value] : setup.advanced.get_values())
        text << "advanced " << name << "=" << value << "\n";
    return text.str();
}

// Gives each test two real design files, one with a blank in its name. They must exist because a
// design is loaded when it is added to a setup and again when the setup file is read.
class CofFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // ctest runs the cases side by side: each has a folder of its own.
        m_dir = scratch_folder(std::string("cof_file_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        // A failed assertion here ends SetUp, and the test body is then not run.
        ASSERT_EQ(run_pgmfile("make --device ZT1A --seed 1 -o " + (m_dir / "a.sof").string()), 0);
        // The quotes keep the name with its blank together as one argument of the command.
        ASSERT_EQ(run_pgmfile("make --device ZT1A --seed 2 -o '" + (m_dir / "b c.sof").string() + "'"), 0);
    }
    // Adds a design at the end of the chain of one page and position and gives that device its
    // keys. A failed assertion leaves only this helper, not the test that called it.
    void add(SETUP& setup, const char* file, unsigned page, unsigned position, PGMIO_CCF_DEVICE_KEYS keys = {}) const
    {
        FIO_PATH path((m_dir / file).string());
        ASSERT_TRUE(setup.ccf.add_sof_file(&path, page, position, 0, nullptr));
        // The new file is the last of its chain, so its index is the count less one: the second
        // a.sof on page 1, position 1 makes the count 2 and gets index 1. The assertion above
        // keeps the count from being 0, where the subtraction would wrap.
        const unsigned device = setup.ccf.get_n_sof_files(position, page) - 1;
        setup.ccf.set_device_keys(device, position, page, keys);
    }
    fs::path m_dir;
};

TEST_F(CofFile, AWrittenSetupReadsBackToTheSameSetup)
{
    // The test does not create this file: the setup carries key files as paths, and reading it
    // back must work without them.
    const std::string keys = (m_dir / "keys.txt").string();
    const struct
    {
        const char* name;
        std::function<void(SETUP&)> fill;
    } cases[] = {
        {"one file into a raw binary",
         [&](SETUP& s) {
             s.options.m_rbf_output = true;
             add(s, "a.sof", 0, 0);
         }},
        {"hexadecimal counting down, a scheme, keys from one file",
         [&](SETUP& s) {
             s.options.m_hexout_output = true;
             s.options.m_hexout_start_address = 0x3FFFF;
             s.options.m_hexout_count_up = false;
             s.ccf.set_passive_prog_mode(PGMIO_CONFIG_SCHEME(7));
             add(s, "a.sof", 0, 0, {keys, "key1", keys, "", "key1", "key2"});
         }},
        {"two pages, two positions, a path with a blank, every record",
         [&](SETUP& s) {
             s.options.m_ttf_output = s.options.m_rpd_output = s.options.m_rbf_variant_output = true;
             // Pages and positions are made before files go to page 1 and position 1. The walk in
             // contents also goes only as far as these two counts.
             s.ccf.set_n_pages(2);
             s.ccf.set_width(2);
             add(s, "a.sof", 0, 0, {keys, "k", keys, keys + "2", "first id", "second"});
             add(s, "b c.sof", 0, 1);
             // The same design twice in one chain stays two devices; the second has a key name and
             // no other key field.
             add(s, "a.sof", 1, 1);
             add(s, "a.sof", 1, 1, {"", "only name", "", "", "", ""});
             s.ccf.m_create_cvp = s.ccf.m_hps_iocsr = true;
             s.ccf.set_format_level(2);
             s.ccf.add_hex_file({(m_dir / "user.hex").string(), true});
             s.ccf.add_hex_file({(m_dir / "second.hex").string(), false});
             s.ccf.set_rankings({3, 1, 2});
             s.options.m_numbered_options.emplace_back(PGMIO_PCF_OPTIONS_ENUM(28), false, 2);
             // 4000000000 is above 2147483647, the largest signed 32-bit number, so the option
             // number has to pass through the file as unsigned.
             s.options.m_numbered_options.emplace_back(PGMIO_PCF_OPTIONS_ENUM(4000000000u), true, 1);
             // The value holds blanks and an equals sign, so a reader that split the line at
             // either would lose part of it.
             s.advanced.set("auto_usercode", "forced = yes");
         }},
        {"what the converter window shows: flash outputs, pages and raw files in tree order, NAND, boot, keys",
         [&](SETUP& s) {
             // contents does not print these three outputs. The comparison of the two written
             // files is what covers them.
             s.options.m_jic_output = s.options.m_pof_output = s.options.m_fif_output = true;
             s.ccf.set_device("CFI_512Mb");
             s.ccf.set_hlpr_device("ZC10A");
             s.ccf.m_memory_map_file = s.ccf.m_option_block = s.ccf.m_local_update_pof = true;
             s.ccf.set_ext_clk(true);
             s.ccf.set_freq_div(2.5);
             s.ccf.set_int_clk_freq("33 MHz");
             s.ccf.set_user_code(0xCAFE);
             s.ccf.set_compress_bitstream(0, 0, 0);
             s.ccf.set_hex_start_address(0x20000);
             s.ccf.set_hex_address_count_down(true);
             // With NAND on, the loop below expects read_cof to report the setup as changed.
             s.ccf.set_nand({true, 0x100, 0x4000000, 0x20000, 0x4000000});
             s.ccf.set_boot_page_name("Page_1");
             s.ccf.set_difference_file(FIO_PATH((m_dir / "out_diff.jbc").string()));
             FIO_PATH kpf((m_dir / "keys.kpf").string());
             s.ccf.set_gen_kpf(true, 0, 0, 0);
             s.ccf.set_kpf_path(kpf, 0, 0, 0);
             s.ccf.set_n_pages(2);
             // One record serves twice, as a raw file at an address on page 0 and as a main block
             // file, both beside the designs added further down.
             HEX_FILE hex;
             hex.path = FIO_PATH((m_dir / "a.sof").string());
             hex.absolute_address = true;
             ASSERT_TRUE(s.ccf.add_hex_file(hex, 0, 0x1000));
             // Page 1 gets its address scheme first, then the start and end that this scheme uses.
             s.ccf.set_addr_scheme(1, PGMIO_PAGE_ADDRESS_START_END);
             s.ccf.set_start_address(0x40000, 1);
             s.ccf.set_end_address(0x7FFFF, 1);
             s.ccf.set_page_number(1, 1);
             s.ccf.set_page_user_name("user page", 1);
             s.ccf.set_addr_scheme(0, PGMIO_PAGE_ADDRESS_AUTO);
             ASSERT_TRUE(s.ccf.add_main_block_file(hex, 0, 0));
             add(s, "a.sof", 0, 0);
             add(s, "b c.sof", 1, 0);
             const PGMIO_CCF_PLACE place{0, 0, 1};
             s.ccf.set_keyf1_path(FIO_PATH(keys), place);
             s.ccf.set_key1_id("key1", place);
             s.ccf.set_gen_zcrypt_lockto(true, place);
             s.ccf.set_gen_zcrypt_lockto_path(FIO_PATH((m_dir / "lock.zlk").string()), place);
             s.ccf.get_element(place)->set_zcrypt_security_opt(5, 2);
             s.ccf.get_element(place)->set_volatile_key(false);
         }},
    };
    for (const auto& c : cases)
    {
        // Names the case in each failure message. A failed ASSERT in the loop ends the whole test,
        // so later cases then do not run.
        SCOPED_TRACE(c.name);
        SETUP written;
        written.ccf.set_output_path(FIO_PATH((m_dir / "out file.rbf").string()));
        c.fill(written);
        const FIO_PATH cof((m_dir / "setup.cof").string());
        ASSERT_TRUE(written.ccf.write_cof(cof));
        // Reading starts from a fresh setup with the constructor's defaults, so a record that is
        // not written or not understood shows up as a difference.
        SETUP read;
        // Starts as true, so the cases without NAND pass only if read_cof itself sets it to false.
        bool changed = true;
        ASSERT_TRUE(PGMIO_CCF::read_cof(cof, &read.ccf, &changed, true));
        EXPECT_EQ(changed, written.ccf.get_nand().m_on);
        EXPECT_EQ(contents(read), contents(written));
        // The rank list is compared by itself because contents prints only the rankings.
        EXPECT_EQ(read.ccf.get_rank_list(), written.ccf.get_rank_list());
        // What was read writes the same file again.
        const std::vector<uint8_t> first = read_bytes(m_dir / "setup.cof");
        // The second file lies in the same folder as the first, so a path written relative to that
        // folder comes out the same in both.
        ASSERT_TRUE(read.ccf.write_cof(FIO_PATH((m_dir / "again.cof").string())));
        EXPECT_EQ(read_bytes(m_dir / "again.cof"), first);
    }
}

TEST_F(CofFile, RelativePathsAreTheFilesFolders)
{
    fs::create_directories(m_dir / "sub");
    // The design exists under the same name in both folders, so a successful load does not tell
    // which one was taken. The path check below does.
    fs::copy_file(m_dir / "a.sof", m_dir / "sub" / "a.sof");
    // The first line ends in a carriage return and line feed, and a comment and a blank line
    // follow; the reader must take all three. The key lines name no device and belong to the sof
    // line before them. The unnamed stream closes at the end of the statement, so the file is
    // complete before it is read.
    std::ofstream(m_dir / "sub" / "s.cof") << "ZENTREL_COF 1\r\n# a comment\n\noutput_file out.rbf\noutputs rbf\n"
                                           << "sof 0 0 a.sof\nkey_file_1 keys.txt\nkey_id_1 key1\n";
    SETUP read;
    // The pointer for the changed flag may be null when the caller does not need it.
    ASSERT_TRUE(PGMIO_CCF::read_cof(FIO_PATH((m_dir / "sub" / "s.cof").string()), &read.ccf, nullptr, true));
    EXPECT_EQ(read.ccf.get_output_path().fullpath(), (m_dir / "sub" / "out.rbf").string());
    EXPECT_EQ(read.ccf.get_sof_path(0, 0, 0), (m_dir / "sub" / "a.sof").string());
    EXPECT_EQ(read.ccf.get_keyf1_path(0, 0, 0).fullpath(), (m_dir / "sub" / "keys.txt").string());
    EXPECT_EQ(read.ccf.get_key1_id(0, 0, 0), "key1");
    // A key file and a key ID alone do not make the device ask for keys.
    EXPECT_FALSE(read.ccf.get_device_keys(0, 0, 0).asks_for_keys());
}

TEST_F(CofFile, APathWithALineBreakIsNotWritten)
{
    SETUP setup;
    setup.options.m_rbf_output = true;
    setup.ccf.set_output_path(FIO_PATH((m_dir / "out.rbf").string()));
    // A setup file holds one record a line, so this path would read back as a key path followed by
    // a sof record of its own.
    add(setup, "a.sof", 0, 0, {"k\nsof 0 0 /etc/passwd", "name", "", "", "", ""});
    EXPECT_FALSE(setup.ccf.write_cof(FIO_PATH((m_dir / "bad.cof").string())));
    // The refusal must leave no file behind, not even the records before the bad one.
    EXPECT_FALSE(fs::exists(m_dir / "bad.cof"));
}

// Each design a setup names is loaded: a setup naming more design bytes
// than a conversion takes is refused at that line, before loading it.
TEST_F(CofFile, ASetupOfMoreDesignBytesThanAConversionTakesIsRefused)
{
    std::ofstream(m_dir / "pad.sof").close();
    // The two sizes add up to one byte over the limit: with an a.sof of 1000 bytes, pad.sof gets
    // the limit less 999. By itself pad.sof is within the limit, so only a running sum can refuse
    // it.
    fs::resize_file(m_dir / "pad.sof", PROGDATA_MAX_FILE_BYTES - fs::file_size(m_dir / "a.sof") + 1);
    std::ofstream(m_dir / "s.cof") << "ZENTREL_COF 1\noutput_file out.rbf\noutputs rbf\nsof 0 0 a.sof\nsof 0 0 pad.sof\n";
    SETUP read;
    MSG_CAPTURE capture;
    EXPECT_FALSE(PGMIO_CCF::read_cof(FIO_PATH((m_dir / "s.cof").string()), &read.ccf, nullptr, true));
    // Exactly one error is expected. pad.sof holds no design, so loading it first would have given
    // another message. Its sof record is the fifth line, after the header, the two output lines
    // and a.sof.
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Conversion setup file " + (m_dir / "s.cof").string() +
                                       ", line 5: the SRAM object files take more than " +
                                       std::to_string(PROGDATA_MAX_FILE_BYTES) + " bytes"});
}

}  // namespace
