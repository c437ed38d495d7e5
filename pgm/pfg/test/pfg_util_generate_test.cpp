// Generation of a project's outputs end to end, checked through the files
// written and against programs nobody here wrote: the raw binary and STAPL
// files are the ones zentrel_cpf writes, OpenOCD plays the SVF through simbitbang into
// a board of the FPGA alone (simboard shows the image), srec_cat makes the
// raw data file the flash image carries.
#include "pfg_key_file_assistant.h"
#include "pfg_project_test_support.h"
#include "pfg_util.h"

#include "pgm_programming_data.h"
#include "simbitbang_openocd.h"
#include "zentrel_program_test.h"

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A board of one SRAM FPGA (the sample board's ZT1A) alone.
const char* const LONE_FPGA_BOARD = R"({
  "name": "lone_zt1a",
  "cable": {"name": "ByteLancer II", "port": "USB-0", "id": 1, "jtag_clock": 24000000, "clocks": [24000000]},
  "devices": [
    {"name": "ZT1A", "model": "sram_fpga", "boundary_length": 64, "config_bits": 1048576, "prepad_bits": 32,
     "conf_done_cell": 37, "chain_pad_bits": 0, "startup_clocks": 200, "init_wait_us": 1000}
  ]
})";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector instead of an error, so tests that need content check the size or the program's status as
// well.
std::vector<uint8_t> bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Binary mode again, so line endings take part in a comparison of two text files. A missing file
// reads as an empty string.
std::string text_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The tests work in one folder, m_dir: the programs started through tool() are given bare file
// names there, and the projects reach the same files through their full paths.
class PfgUtilGenerate : public ZENTREL_BOARD_TEST
{
protected:
    PfgUtilGenerate() : ZENTREL_BOARD_TEST("pfg_gen_", "sample") {}

    // An SRAM object file of ZT1A; its checksum as pgmfile gives it.
    std::string make_sof(const std::string& name, const char* seed)
    {
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", {"make", "--device", "ZT1A", "--seed", seed, "-o", name});
        EXPECT_EQ(made.status, 0) << made.err;
        // The checksum is the last word of the program's output, cut to eight characters so that
        // the line end stays out. It is later searched for behind "CRC-32 0x" in what simboard
        // shows.
        return made.out.substr(made.out.rfind(' ') + 1, 8);
    }
    std::string at(const std::string& name) const { return (m_dir / name).string(); }
    // The stream lives for this one statement, so the file is flushed and closed when the method
    // returns and a program may read it at once.
    void write(const std::string& name, const std::string& text) const { std::ofstream(m_dir / name) << text; }
    // The project of the body inside <pfg>, "@D@" standing for the folder.
    PFG_PROJECT project(std::string body)
    {
        // Searches from the start again after each replacement, which ends because the folder's
        // path does not hold the placeholder itself. The body is taken by value since it is
        // rewritten in place.
        for (size_t where; (where = body.find("@D@")) != std::string::npos;)
            body.replace(where, 3, m_dir.string());
        write("project.pfg", "<pfg version=\"1\">" + body + "</pfg>");
        // Stays null if parsing produces nothing; the returned PFG_PROJECT is then empty, which
        // callers can test for before they generate.
        PGM_COMMON_XML_PFG_PFG* object = nullptr;
        EXPECT_TRUE(PFG_UTIL::parse(&object, at("project.pfg")));
        return PFG_PROJECT(object);
    }
    // A project file names one bitstream of an output; the tree may name
    // more, as the file assistant adds them.
    static void name_more_bitstreams(PGM_COMMON_XML_PFG_PFG* object, const std::vector<std::string>& ids)
    {
        PGM_COMMON_XML_PFG_OUTPUT_FILE* output = PFG_FILE_ASSISTANT::get_output_file_elements(object)[0];
        for (const std::string& id : ids)
        {
            // The element is not released here, since it belongs to the tree once it has been
            // added.
            auto* element = new PGM_COMMON_XML_PFG_BITSTREAM_ID(PGM_COMMON_XML_ENUM_BITSTREAM_ID);
            element->value = id;
            output->add_child(element);
        }
        // The one bitstream the project file named plus the added ones: {"b2", "b3"} must give 3.
        // It also shows that add_child files the element in the typed list that the generation
        // walks.
        ASSERT_EQ(output->bitstream_id.size(), ids.size() + 1);
    }
};

// Gives a single output_file without the surrounding list, so several can be joined into one
// project. The attributes follow the type's closing quote and must begin with a space.
std::string output(const std::string& name, const std::string& type, const std::string& inside,
                   const std::string& attributes = "")
{
    return "<output_file name=\"" + name + "\" directory=\"@D@\" type=\"" + type + "\"" + attributes + ">" + inside +
           "</output_file>";
}

TEST_F(PfgUtilGenerate, OneProjectWritesItsRbfJicMapSvfAndJam)
{
    // Kept for the end of the test, where the board must report the same checksum after the SVF
    // has been played.
    const std::string checksum = make_sof("in.sof", "5");
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.sof", "reference.rbf"}).status, 0);
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 13 + 1);
    std::ofstream(m_dir / "data.bin", std::ios::binary).write(reinterpret_cast<const char*>(data.data()), 300);
    // The file's own addresses start at 0x1000; the partition places it.
    ASSERT_EQ(zentrel_run_in(m_dir, {"srec_cat", "data.bin", "-binary", "-offset", "0x1000", "-o", "data.hex", "-i"})
                  .status,
              0);
    // One project carries five results: four outputs, and the map as a secondary file of the flash
    // image. P1 begins at 0 and DATA at 0x00400000, both with an automatic end, so the ends in the
    // map must come from the data placed there.
    const PFG_PROJECT object = project(
        R"(<raw_files><raw_file type="HEX" id="r1">@D@/data.hex</raw_file></raw_files>)"
        R"(<bitstreams><bitstream id="b1"><path>@D@/in.sof</path></bitstream></bitstreams>)"
        R"(<assignments><assignment partition_id="P1"><bitstream_id>b1</bitstream_id></assignment>)"
        R"(<assignment partition_id="DATA"><raw_file_id>r1</raw_file_id></assignment></assignments>)"
        R"(<flash_devices><flash_loader>ZT1A</flash_loader><flash_device type="MT25QU512" id="F1">)"
        R"(<partition id="P1" s_addr="0x00000000" e_addr="auto"/><partition id="DATA" s_addr="0x00400000" e_addr="auto"/>)"
        R"(</flash_device></flash_devices><output_files>)" +
        output("image", "RBF", "<bitstream_id>b1</bitstream_id>") +
        output("flash", "JIC", "<secondary_file type=\"MAP\" name=\"flash\"/><flash_device_id>F1</flash_device_id>") +
        output("prog", "SVF",
               R"(<file_options operation="P" frequency="10MHz" voltage="3_3V"/><bitstream_id>b1</bitstream_id>)") +
        output("prog", "JAM", "<bitstream_id>b1</bitstream_id>") + "</output_files>");
    ASSERT_NE(object, nullptr);
    MSG_CAPTURE capture;
    // The captured errors are printed if this fails, since the return value alone would not tell
    // which of the outputs was refused.
    ASSERT_TRUE(PFG_UTIL::generate(object.get())) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));

    const std::vector<uint8_t> rbf = bytes_of(m_dir / "image.rbf");
    // Byte equality with the converter's file also makes rbf a sound measure for the flash image
    // and the map further down.
    EXPECT_EQ(rbf, bytes_of(m_dir / "reference.rbf"));

    PGMIO_BITFIELD jic;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file(at("flash.jic"), jic));
    EXPECT_EQ(jic.get_flash_device_name(), "MT25QU512");
    const PGMIO_SECTION* flash = nullptr;
    // The container holds sections of several kinds and just the flash block is wanted. The
    // pointer refers into jic, which has to outlive its use.
    for (unsigned i = 0; i < jic.get_n_sections(); ++i)
        if (jic.get_section(i)->kind == PGM_POF_BLOCK_FLASH)
            flash = jic.get_section(i);
    ASSERT_NE(flash, nullptr);
    const std::vector<uint8_t> image(flash->data.get_data(), flash->data.get_data() + flash->data.n_bits() / 8);
    // Makes sure that the image reaches past the raw data before the comparisons below read from
    // it: 0x400000 + 300 bytes.
    ASSERT_GE(image.size(), 0x400000u + data.size());
    EXPECT_TRUE(std::equal(rbf.begin(), rbf.end(), image.begin())) << "the bitstream page at 0";
    EXPECT_TRUE(std::equal(data.begin(), data.end(), image.begin() + 0x400000)) << "the raw data at its offset";

    char expected_map[200];
    // End addresses are inclusive. The 300 bytes of DATA are 0x12C, so they end at 0x00400000 +
    // 0x12C - 1 = 0x0040012B, and the page ends at the size of the raw binary less one.
    std::snprintf(expected_map, sizeof expected_map,
                  "BLOCK\tSTART ADDRESS\tEND ADDRESS\nP1\t0x00000000\t0x%08X\nDATA\t0x00400000\t0x0040012B\n",
                  unsigned(rbf.size() - 1));
    EXPECT_EQ(text_of(m_dir / "flash.map"), expected_map);

    write("lone.json", LONE_FPGA_BOARD);
    std::string played;
    // Playing comes before the look at the board, because what simboard shows afterwards is the
    // state the SVF left behind.
    EXPECT_TRUE(simbitbang_svf_plays(at("lone.json"), at("prog.svf"), &played)) << played;
    const std::string shown = tool("simboard", {"show", at("lone.json")}).out;
    EXPECT_NE(shown.find("configuration  user mode"), std::string::npos) << shown;
    // User mode shows that the FPGA started, and the checksum shows that it was this design which
    // arrived.
    EXPECT_NE(shown.find("CRC-32 0x" + checksum), std::string::npos) << shown;

    // The STAPL file of the one device is the converter's for the same input.
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.sof", "reference.jam"}).status, 0);
    // The whole text is compared, so a change to the writer of either side that alters a single
    // character shows up here.
    EXPECT_EQ(text_of(m_dir / "prog.jam"), text_of(m_dir / "reference.jam"));
}

// A chain description's SVF configures the FPGA of its row from the row's
// file, the other devices in bypass: OpenOCD plays it into the sample board.
TEST_F(PfgUtilGenerate, TheSvfOfAChainDescriptionConfiguresItsFpgaThroughOpenOcd)
{
    const std::string checksum = make_sof("design.sof", "7");
    // The UserDevice lines give the instruction register length and ID code of the two other
    // devices. Their Device rows are empty, without file and operation, so ZT1A alone has
    // something to be programmed with.
    write("chain.cdf", "ChainDescriptionFile 1;\nMode JTAG;\n"
                       "UserDevice \"ZC2B\" IR 6 ID 0x1A2B3EFD/0xFFFFFFFF;\n"
                       "UserDevice \"ZS3C\" IR 8 ID 0x0C0D4EFD/0xFFFFFFFF;\n"
                       "Device \"ZT1A\" {\n    File \"" + at("design.sof") + "\";\n    Operation 0x00000001;\n}\n"
                       "Device \"ZC2B\" {\n}\nDevice \"ZS3C\" {\n}\n");
    // The chain description takes the place of the SRAM object file as the path of the bitstream,
    // and the output refers to it by id as usual.
    const PFG_PROJECT object = project(
        R"(<bitstreams><bitstream id="b1"><path>@D@/chain.cdf</path></bitstream></bitstreams><output_files>)" +
        output("chain", "SVF",
               R"(<file_options operation="P" frequency="10MHz" voltage="3_3V"/><bitstream_id>b1</bitstream_id>)") +
        "</output_files>");
    MSG_CAPTURE capture;
    ASSERT_TRUE(PFG_UTIL::generate(object.get())) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
    std::string played;
    // The board is given by the name sample here, not by a description file, and has the chain's
    // three devices.
    EXPECT_TRUE(simbitbang_svf_plays("sample", at("chain.svf"), &played)) << played;
    // Asks for ZT1A alone, so the mode and checksum found in the text cannot belong to another
    // device of the chain.
    const std::string shown = tool("simboard", {"show", "sample", "ZT1A"}).out;
    EXPECT_NE(shown.find("configuration  user mode"), std::string::npos) << shown;
    EXPECT_NE(shown.find("CRC-32 0x" + checksum), std::string::npos) << shown;
}

// Bit swap turns round the bit order of a raw programming data file: an
// output of its own (whose default swaps the bits of zentrel_cpf's raw
// binary file), and the secondary file of a flash image, which holds the
// image's flash data.
TEST_F(PfgUtilGenerate, BitSwapTurnsRoundTheBitsOfARawProgrammingDataFile)
{
    make_sof("in.sof", "7");
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.sof", "reference.rbf"}).status, 0);
    const std::vector<uint8_t> rbf = bytes_of(m_dir / "reference.rbf");
    // Appended to the project just for the flash image cases; the outputs of their own have no
    // flash device to describe.
    const std::string flash =
        R"(<flash_devices><flash_loader>ZT1A</flash_loader><flash_device type="ZS128" id="F1">)"
        R"(<partition id="P1" s_addr="0x00000000" e_addr="auto"/></flash_device></flash_devices>)"
        R"(<assignments><assignment partition_id="P1"><bitstream_id>b1</bitstream_id></assignment></assignments>)";
    struct CASE
    {
        const char* output;
        const char* file;
        bool swap;
    };
    // Two kinds of file, each without and with the swap. The flag in the last column is relative
    // to that kind's own starting point, which differs between the two and is worked out in the
    // loop.
    const CASE cases[] = {
        {R"(<file_options bitswap="0"/><bitstream_id>b1</bitstream_id>)", "out.rpd", false},
        {R"(<file_options bitswap="1"/><bitstream_id>b1</bitstream_id>)", "out.rpd", true},
        {R"(<secondary_file type="SEC_RPD" name="side"/><flash_device_id>F1</flash_device_id>)", "side.rpd", false},
        {R"(<secondary_file type="SEC_RPD" name="side"><file_options bitswap="1"/></secondary_file>)"
         R"(<flash_device_id>F1</flash_device_id>)",
         "side.rpd", true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.output);
        // Two cases share each file name, so the file of the case before must go, or it could be
        // taken for the result of this one.
        fs::remove(m_dir / c.file);
        // The file name decides the kind of case: side.rpd is the secondary file of a flash image,
        // out.rpd an output of its own.
        const bool jic = std::string(c.file) == "side.rpd";
        const PFG_PROJECT object =
            project(R"(<settings mode="ASX4"/><bitstreams><bitstream id="b1"><path>@D@/in.sof</path></bitstream>)"
                    R"(</bitstreams><output_files>)" +
                    output("out", jic ? "JIC" : "RPD", c.output) + "</output_files>" + (jic ? flash : ""));
        ASSERT_NE(object, nullptr);
        MSG_CAPTURE capture;
        ASSERT_TRUE(PFG_UTIL::generate(object.get())) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
        std::vector<uint8_t> expected = rbf;
        if (jic)
        {
            PGMIO_BITFIELD image;
            ASSERT_TRUE(PGMIO_CONTAINER::read_file(at("out.jic"), image));
            // From here on the measure is the flash data read back from the image just written,
            // not the converter's file.
            expected.clear();
            for (unsigned i = 0; i < image.get_n_sections(); ++i)
                if (const PGMIO_SECTION* section = image.get_section(i); section->kind == PGM_POF_BLOCK_FLASH)
                    expected.assign(section->data.get_data(), section->data.get_data() + section->data.n_bits() / 8);
            // The secondary file is compared with the image, which proves little if the image
            // itself were wrong. This ties the image to the converter's bytes first.
            ASSERT_TRUE(std::equal(rbf.begin(), rbf.end(), expected.begin())) << "the image holds the design";
        }
        else
            expected = zentrel_reversed(rbf);
        const std::vector<uint8_t> written = bytes_of(m_dir / c.file);
        // Compares inside EXPECT_TRUE, so a mismatch prints the size of the file and not two
        // complete images.
        EXPECT_TRUE(written == (c.swap ? zentrel_reversed(expected) : expected)) << written.size() << " bytes";
    }
}

// What a Quenby flash FPGA's .pof of this version cannot carry is refused,
// and no file is left: a design larger than CFM0, user flash data from a
// file, device options other than the defaults.
TEST_F(PfgUtilGenerate, AQuenbyPofRefusesWhatItsImageCannotCarry)
{
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZQ02SA", "--seed", "4", "-o", "q.sof"}).status, 0);
    write("u.hex", ":0400000001020304F2\n:00000001FF\n");
    // The first case turns compression off and trips over the size, 140800 bytes against 20464.
    // The other two turn it on, so that the refusal they meet is the one for their device options.
    const struct
    {
        const char* compression;
        const char* device;
        std::string reason;
    } cases[] = {
        {"0", "", "The configuration data (140800 bytes) is larger than the configuration flash of ZQ02SA (20464 bytes)."},
        {"1", R"( ufm_source="2" ufm_source_file="@D@/u.hex")",
         "User flash data from @D@/u.hex is not written into a .pof by this version."},
        {"1", R"( enable_verify_protect="1")",
         "Device options other than the defaults are not written into a .pof by this version."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        const PFG_PROJECT object = project(
            std::string(R"(<bitstreams><bitstream id="b1"><path compression=")") + c.compression +
            R"(">@D@/q.sof</path></bitstream></bitstreams><output_files>)" +
            output("q", "POF", "<flash_device_id>F1</flash_device_id>") +
            R"(</output_files><flash_devices><flash_device type="ZQ02SA" id="F1")" + c.device +
            R"(><partition id="CFM0" s_addr="auto" e_addr="auto"/></flash_device></flash_devices>)"
            R"(<assignments><assignment partition_id="CFM0"><bitstream_id>b1</bitstream_id></assignment>)"
            R"(</assignments>)");
        ASSERT_NE(object, nullptr);
        MSG_CAPTURE capture;
        EXPECT_FALSE(PFG_UTIL::generate(object.get()));
        std::string reason = c.reason;
        for (size_t where; (where = reason.find("@D@")) != std::string::npos;)
            reason.replace(where, 3, m_dir.string());
        // The whole list is compared, so the refusal must be the one error posted, with the
        // output's path and the reason in a single message.
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
                  std::vector<std::string>{"Can't generate programming file " + at("q.pof") + " - " + reason});
        EXPECT_FALSE(fs::exists(m_dir / "q.pof"));
    }
}

TEST_F(PfgUtilGenerate, EveryBitstreamIndexIsConvertedAndAFailedOneLeavesNoFile)
{
    // Different seeds go with different file names, and the names are what the page messages are
    // searched for below.
    for (const char* seed : {"1", "2", "3"})
        make_sof(std::string("in") + seed + ".sof", seed);
    const std::string bitstreams = R"(<bitstreams><bitstream id="b1"><path>@D@/in1.sof</path></bitstream>)"
                                   R"(<bitstream id="b2"><path>@D@/in2.sof</path></bitstream>)"
                                   R"(<bitstream id="b3"><path>@D@/in3.sof</path></bitstream>)";
    // The project file names b1, and name_more adds b2 and b3 to the loaded tree, so the output
    // has three indexes to convert.
    const std::string ids = "<bitstream_id>b1</bitstream_id>";
    const auto name_more = [](PGM_COMMON_XML_PFG_PFG* object) { name_more_bitstreams(object, {"b2", "b3"}); };
    {
        const PFG_PROJECT object =
            project(bitstreams + "</bitstreams><output_files>" + output("out", "RBF", ids) + "</output_files>");
        name_more(object.get());
        // The page messages are debug output, so the generation runs inside the helper that
        // collects those lines.
        const std::vector<std::string> lines = debug_lines_of([&] { EXPECT_TRUE(PFG_UTIL::generate(object.get())); });
        std::vector<std::string> added;
        for (const std::string& line : lines)
            if (line.rfind("Successfully add page", 0) == 0)
                added.push_back(line);
        ASSERT_EQ(added.size(), 3u);
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_NE(added[i].find("in" + std::to_string(i + 1) + ".sof"), std::string::npos) << added[i];
    }
    // The second of three fails (its firmware source is missing): the
    // output fails and leaves no file, though the first and third converted.
    const std::string failing = R"(<bitstreams><bitstream id="b1"><path>@D@/in1.sof</path></bitstream>)"
                                R"(<bitstream id="b2"><path fw_source="@D@/none.zip">@D@/in2.sof</path></bitstream>)"
                                R"(<bitstream id="b3"><path>@D@/in3.sof</path></bitstream>)";
    // The run above succeeded and left this file, which would otherwise defeat the check at the
    // end that none exists.
    fs::remove(m_dir / "out.rbf");
    const PFG_PROJECT object =
        project(failing + "</bitstreams><output_files>" + output("out", "RBF", ids) + "</output_files>");
    name_more(object.get());
    MSG_CAPTURE capture;
    EXPECT_FALSE(PFG_UTIL::generate(object.get()));
    // The failure must be the settings error of the second bitstream, not just some failure of the
    // output.
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 19516));
    EXPECT_FALSE(fs::exists(m_dir / "out.rbf"));
}

TEST_F(PfgUtilGenerate, OrderlyRefusals)
{
    make_sof("a.sof", "1");
    make_sof("b.sof", "2");
    // Each case is a project that must be refused: the message id and the full text it has to
    // post, and the file that must not be left behind.
    struct CASE
    {
        const char* name;
        std::string body;
        unsigned id;
        std::string text;
        const char* file;
    };
    // A valid header without a Device row, which gives a chain of no devices.
    write("empty.cdf", "ChainDescriptionFile 1;\nMode JTAG;\n");
    // A chain description's device keeps its own Operation: a file that
    // plays nothing of it would check the ID codes only.
    const auto chain_of = [this](const char* operation) {
        // One ZT1A with the design a.sof, so the chains built from this differ in nothing but the
        // Operation value.
        return "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT1A\" {\n    File \"" + at("a.sof") +
               "\";\n    Operation " + operation + ";\n}\n";
    };
    write("verify.cdf", chain_of("0x00000002"));
    write("nothing.cdf", chain_of("0x00000000"));
    // The middle part shared by two messages. Before it stands the chain description's path,
    // behind it the operations that were looked for and what the devices ask for instead.
    const std::string id_codes_only = " has an Operation holding ";
    const std::string svf_options = R"(<file_options operation="P" frequency="10MHz" voltage="3_3V"/>)";
    write("keys.fuse", "fuses\n");
    write("keys.txt", "k1 00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF\n");
    // No key is in this file. The SVF output must be refused for asking for a signature at all,
    // with no complaint about the key file.
    write("sign.pem", "read only by a writer that signs\n");
    const std::string one = R"(<bitstreams><bitstream id="b1"><path>@D@/a.sof</path></bitstream></bitstreams>)";
    // For the inputs that are the single path of their bitstream: chain descriptions and the fuse
    // file.
    const auto only = [](const std::string& file) {
        return "<bitstreams><bitstream id=\"b1\"><path>@D@/" + file + "</path></bitstream></bitstreams>";
    };
    // Two paths inside one bitstream make a chain of two devices, unlike two bitstreams, which
    // would be two indexes of the output.
    const std::string two = R"(<bitstreams><bitstream id="b1"><path>@D@/a.sof</path><path>@D@/b.sof</path>)"
                            R"(</bitstream></bitstreams>)";
    // The STAPL and SVF writers write configuration data as the input holds it.
    const auto secured = [](const std::string& attributes, const std::string& type, const std::string& options) {
        // The attributes go on the input's path, since encryption and signing are asked for per
        // input, while the options belong to the output.
        return "<bitstreams><bitstream id=\"b1\"><path " + attributes +
               ">@D@/a.sof</path></bitstream></bitstreams><output_files>" +
               output("secured", type, options + "<bitstream_id>b1</bitstream_id>") + "</output_files>";
    };
    const std::string dropped = "Can't generate programming file @D@/secured.";
    // Joined as dropped, the extension, this text and the closing word, for example "secured."
    // with "jam" and "encryption.".
    const std::string unencrypted =
        " - The STAPL and SVF writers of this version write configuration data unencrypted and unsigned, and a.sof "
        "asks for ";
    // The messages name chain files by full path but some inputs, such as empty.cdf and keys.fuse,
    // by file name alone, so the placeholder stands just where the folder is part of the text. The
    // CvP case is the one refused as a settings error, 19516; the others are refused as the file
    // is to be generated, 20809.
    const CASE cases[] = {
        {"SOF without boot loader", one + "<output_files>" + output("boot", "SOF", "<bitstream_id>b1</bitstream_id>") +
                                        "</output_files>",
         20809,
         "Can't generate programming file @D@/boot.sof - No supported option is specified, thus, no change on input "
         "file.",
         "boot.sof"},
        {"SOF over two inputs", two + "<output_files>" + output("boot", "SOF", "<bitstream_id>b1</bitstream_id>") +
                                    "</output_files>",
         20809, "Can't generate programming file @D@/boot.sof - An SRAM object file output takes exactly one input file, not 2.",
         "boot.sof"},
        {"CvP over a chain of two", two + "<output_files>" +
                                        output("cvp", "RBF", "<bitstream_id>b1</bitstream_id>", " cvp=\"true\"") +
                                        "</output_files>",
         19516,
         "Detected Vavarivurir Ivuz Edavivizi settings error: Fail to generate CVP programming files due to there are "
         "more than one devices in the chain",
         "cvp.rbf"},
        {"SVF of a chain without device", only("empty.cdf") + "<output_files>" +
                                               output("chain", "SVF", "<bitstream_id>b1</bitstream_id>") +
                                               "</output_files>",
         20809, "Can't generate programming file @D@/chain.svf - The chain of empty.cdf holds no device.", "chain.svf"},
        {"SVF of a chain description whose device verifies, asked to program",
         only("verify.cdf") + "<output_files>" +
             output("chain", "SVF", svf_options + "<bitstream_id>b1</bitstream_id>") + "</output_files>",
         20809,
         "Can't generate programming file @D@/chain.svf - no device of chain description @D@/verify.cdf" +
             id_codes_only + "Program (operation=P), so the file would check the ID codes only; device 1 ZT1A (@D@/a.sof) "
             "has Operation 0x00000002.",
         "chain.svf"},
        {"JAM of a chain description whose device asks for nothing",
         only("nothing.cdf") + "<output_files>" + output("chain", "JAM", "<bitstream_id>b1</bitstream_id>") +
             "</output_files>",
         20809,
         "Can't generate programming file @D@/chain.jam - no device of chain description @D@/nothing.cdf" +
             id_codes_only + "Program, Verify or Blank-Check, so the file would check the ID codes only; device 1 "
             "ZT1A (@D@/a.sof) has Operation 0x00000000.",
         "chain.jam"},
        {"JBC of a fuse file without device", only("keys.fuse") + "<output_files>" +
                                                  output("fuse", "JBC", "<bitstream_id>b1</bitstream_id>") +
                                                  "</output_files>",
         20809, "Can't generate programming file @D@/fuse.jbc - The input file keys.fuse needs the output's device.",
         "fuse.jbc"},
        {"JBC of a fuse file", only("keys.fuse") + "<output_files>" +
                                   output("fuse", "JBC", "<bitstream_id>b1</bitstream_id>", " device=\"ZC10A\"") +
                                   "</output_files>",
         20809,
         "Can't generate programming file @D@/fuse.jbc - The STAPL and SVF writers of this version take no key or "
         "fuse file such as keys.fuse.",
         "fuse.jbc"},
        {"JAM of an input to encrypt", secured(R"(encryption="true" key_file1="@D@/keys.txt" key1="k1")", "JAM", ""),
         20809, dropped + "jam" + unencrypted + "encryption.", "secured.jam"},
        {"SVF of an input to sign now",
         secured(R"(signing="ON" signing_pem_file="@D@/sign.pem")", "SVF",
                 R"(<file_options operation="P" frequency="10MHz" voltage="3_3V"/>)"),
         20809, dropped + "svf" + unencrypted + "signing.", "secured.svf"},
    };
    for (const CASE& c : cases)
    {
        const PFG_PROJECT object = project(c.body);
        MSG_CAPTURE capture;
        EXPECT_FALSE(PFG_UTIL::generate(object.get())) << c.name;
        std::string text = c.text;
        for (size_t where; (where = text.find("@D@")) != std::string::npos;)
            text.replace(where, 3, m_dir.string());
        EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, c.id)) << c.name;
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        // The exact text must be among the errors, but others may stand next to it, unlike the
        // checks elsewhere that compare the complete list.
        EXPECT_NE(std::find(errors.begin(), errors.end(), text), errors.end())
            << c.name << ": " << ::testing::PrintToString(errors);
        EXPECT_FALSE(fs::exists(m_dir / c.file)) << c.name;
    }
    // Nor is the file written over one a device of the chain reads.
    write("program.cdf", chain_of("0x00000001"));
    // The link's target is relative and resolves inside the folder. Writing link.svf would follow
    // it into a.sof, the design that the chain description reads.
    fs::create_symlink("a.sof", m_dir / "link.svf");
    // Read before the generation, so the last check can show that the design is unchanged.
    const std::vector<uint8_t> design = bytes_of(m_dir / "a.sof");
    const PFG_PROJECT object =
        project(only("program.cdf") + "<output_files>" +
                output("link", "SVF", svf_options + "<bitstream_id>b1</bitstream_id>") + "</output_files>");
    MSG_CAPTURE capture;
    EXPECT_FALSE(PFG_UTIL::generate(object.get()));
    // The message has to name both ends: the output as it was asked for, and the real file behind
    // the link.
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Can't generate programming file " + at("link.svf") +
                                       " - the output would be written over " + at("a.sof") +
                                       ", which the chain reads."});
    EXPECT_EQ(bytes_of(m_dir / "a.sof"), design);
}

TEST_F(PfgUtilGenerate, KeysReachNoMessageAndAnIncompleteKeyWritesNothing)
{
    make_sof("in.sof", "4");
    // Its start, 0011223344, does not turn up in ordinary message text, so finding those digits
    // means that key material was printed.
    const std::string key = "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF";
    ASSERT_TRUE(PFG_KEY_FILE_ASSISTANT::write_key_file(at("keys.txt"), {{"k1", key}}));
    // The key's name in the key file is the single thing that changes: k1 exists there, absent
    // does not.
    const auto body = [](const std::string& name) {
        return R"(<bitstreams><bitstream id="b1"><path encryption="true" key_file1="@D@/keys.txt" key1=")" + name +
               R"(">@D@/in.sof</path></bitstream></bitstreams><output_files>)" +
               output("secret", "RBF", "<bitstream_id>b1</bitstream_id>") + "</output_files>";
    };
    {
        const PFG_PROJECT object = project(body("k1"));
        // Debug messages are captured too, since a key must not turn up in those either.
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_TRUE(PFG_UTIL::generate(object.get()));
        // Without this the loop could pass by having nothing to look at.
        ASSERT_FALSE(capture.messages().empty());
        for (const MSG_CAPTURED& message : capture.messages())
        {
            EXPECT_EQ(message.text.find(key.substr(0, 16)), std::string::npos) << message.text;
            // A shorter piece than the one above, so a message that shows just the first ten
            // digits is caught as well.
            EXPECT_EQ(message.text.find("0011223344"), std::string::npos) << message.text;
        }
        // The stream is encrypted, not the plain configuration data.
        const std::vector<uint8_t> secret = bytes_of(m_dir / "secret.rbf");
        ASSERT_GE(secret.size(), 4u);
        // An encrypted stream begins with this mark, and the size was checked first because four
        // bytes are read.
        EXPECT_EQ(std::string(secret.begin(), secret.begin() + 4), "ZENC");
    }
    // The first run's output has to go, or the last check would find it.
    fs::remove(m_dir / "secret.rbf");
    const PFG_PROJECT object = project(body("absent"));
    MSG_CAPTURE capture;
    EXPECT_FALSE(PFG_UTIL::generate(object.get()));
    const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
    ASSERT_FALSE(errors.empty());
    // The error must name what was looked up and where, the key's name in quotes and the key
    // file's path, so that the user can correct the project.
    EXPECT_NE(errors[0].find("\"absent\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(at("keys.txt")), std::string::npos) << errors[0];
    EXPECT_FALSE(fs::exists(m_dir / "secret.rbf"));
}

}  // namespace

namespace {

// The data of the boot-loader packet (tag 74) of an SRAM object file; empty
// without one.
std::vector<uint8_t> boot_loader_of(const fs::path& sof)
{
    const std::vector<uint8_t> bytes = bytes_of(sof);
    std::vector<PGMIO_PACKET> packets;
    std::string error;
    // Data that cannot be split into packets gives the same empty result as a file without a boot
    // loader, and so does a file that does not exist.
    if (!PGMIO_CONTAINER::split_packets(bytes.data(), bytes.size(), packets, error))
        return {};
    for (const PGMIO_PACKET& packet : packets)
        if (packet.tag == 74)
            return std::vector<uint8_t>(packet.data, packet.data + packet.length);
    return {};
}

// The boot loader has two ways to travel: an SOF output is itself the input with the loader added,
// while an RBF output first needs such a file and then builds its page from it.
TEST_F(PfgUtilGenerate, BootLoadersAreEmbeddedIntoSofOutputsAndPages)
{
    make_sof("in.sof", "6");
    const std::vector<uint8_t> loader = {0xB0, 0x07, 0x10, 0xAD, 0xE4};
    std::ofstream(m_dir / "boot.bin", std::ios::binary).write(reinterpret_cast<const char*>(loader.data()), 5);
    // The loader is handed over as a hex file, while the comparisons below use the plain bytes it
    // was made from.
    ASSERT_EQ(zentrel_run_in(m_dir, {"srec_cat", "boot.bin", "-binary", "-o", "boot.hex", "-i"}).status, 0);
    const std::string path = R"(<bitstreams><bitstream id="b1"><path hps_path="@D@/boot.hex">@D@/in.sof</path>)"
                             R"(</bitstream></bitstreams>)";
    // Compares just the last five bytes, as the packet may hold something in front of the loader.
    // The size check comes first, since stepping back from the end needs that many bytes.
    const auto ends_with_loader = [&](const fs::path& file) {
        const std::vector<uint8_t> packet = boot_loader_of(file);
        return packet.size() >= loader.size() && std::equal(loader.begin(), loader.end(), packet.end() - 5);
    };
    {
        const PFG_PROJECT object =
            project(path + "<output_files>" + output("boot", "SOF", "<bitstream_id>b1</bitstream_id>") +
                    "</output_files>");
        EXPECT_TRUE(PFG_UTIL::generate(object.get()));
        EXPECT_TRUE(ends_with_loader(m_dir / "boot.sof"));
        // The loader goes into the output alone; the input file must stay as it was made.
        EXPECT_TRUE(boot_loader_of(m_dir / "in.sof").empty());
    }
    const PFG_PROJECT object =
        project(path + "<output_files>" + output("image", "RBF", "<bitstream_id>b1</bitstream_id>") +
                "</output_files>");
    const std::vector<std::string> lines = debug_lines_of([&] { EXPECT_TRUE(PFG_UTIL::generate(object.get())); });
    // The intermediate file takes the input's name with _hps_auto added and stays in the folder
    // after the generation.
    EXPECT_TRUE(ends_with_loader(m_dir / "in_hps_auto.sof"));
    // The complete line is looked for, which shows that page 0 was built from the intermediate
    // file and not from in.sof.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Successfully add page 0 sof/pof/jic file " + at("in_hps_auto.sof")),
              lines.end())
        << ::testing::PrintToString(lines);
}

}  // namespace

namespace {

// Puts four bytes together with the lowest first, so 34 12 00 00 gives 0x1234. The casts come
// before the shifts because a byte of 0x80 or more, shifted by 24 as an int, would not fit. The
// caller has to make sure that four bytes are there.
uint32_t le32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The bytes before a signature section that starts at `at`, and the
// signature the section holds (its layout in pgmio_signature.h).
struct SIGNED_DATA
{
    // What the signature covers: the bytes from the start of the file or page up to the section,
    // without the section itself.
    std::vector<uint8_t> data;
    std::vector<uint8_t> signature;
};

// Returns false and leaves out untouched if no well-formed section starts at the given place, so a
// caller must not use out before testing the result.
bool split_signed(const std::vector<uint8_t>& bytes, size_t at, SIGNED_DATA& out)
{
    // 48 bytes are the section without its signature, 44 in front of it and 4 behind. Checking for
    // them first keeps the reads of the mark and of the length field inside the data.
    if (at + 48 > bytes.size() || std::string(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + 4)) != "ZSIG")
        return false;
    const size_t length = le32(&bytes[at + 8]);
    // The last four bytes repeat the size of the whole section. A signature of 70 bytes gives a
    // section of 118, with that number stored at offset 44 + 70 = 114.
    if (at + 48 + length > bytes.size() || le32(&bytes[at + 44 + length]) != 48 + length)
        return false;
    out.data.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(at));
    out.signature.assign(bytes.begin() + std::ptrdiff_t(at + 44), bytes.begin() + std::ptrdiff_t(at + 44 + length));
    return true;
}

// Adds a fresh key pair and the unsigned reference to the folder of the base fixture. Signatures
// are checked by openssl with the public half, so the code under test does not vouch for itself.
class PfgUtilSigning : public PfgUtilGenerate
{
protected:
    void SetUp() override
    {
        // The base class prepares the fixture first, since the steps below already run programs in
        // its folder.
        PfgUtilGenerate::SetUp();
        make_sof("in.sof", "8");
        ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.sof", "reference.rbf"}).status, 0);
        // A new P-256 key is made for every test. A failed ASSERT in SetUp keeps the test body
        // from running, so the tests can rely on these files.
        ASSERT_EQ(openssl({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", "key.pem"})
                      .status,
                  0);
        // Two uses: openssl verifies with this half, and a test offers it as a signing key, which
        // must be refused.
        ASSERT_EQ(openssl({"pkey", "-in", "key.pem", "-pubout", "-out", "pub.pem"}).status, 0);
    }
    ZENTREL_PROGRAM_RUN openssl(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {"openssl"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        // Runs in the test's folder, so the arguments can name the files without a path.
        return zentrel_run_in(m_dir, command);
    }
    // openssl's own check of a signature with the key's public half.
    bool openssl_verifies(const SIGNED_DATA& signed_data) const
    {
        const auto put = [this](const char* name, const std::vector<uint8_t>& bytes) {
            std::ofstream(m_dir / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        };
        // openssl reads the data and the signature from files, so both are written out first. A
        // second call overwrites the files of the first.
        put("signed.bin", signed_data.data);
        put("signature.der", signed_data.signature);
        const ZENTREL_PROGRAM_RUN run =
            openssl({"dgst", "-sha256", "-verify", "pub.pem", "-signature", "signature.der", "signed.bin"});
        // Asks for the exit status as well as the printed result, so neither can pass for a
        // verified signature alone.
        return run.status == 0 && run.out.find("Verified OK") != std::string::npos;
    }
    // A raw binary and a flash-image output of the one input, its path
    // carrying the attributes.
    PFG_PROJECT signed_project(const std::string& attributes)
    {
        // The attributes follow the element name path directly and must begin with a space. Both
        // outputs use the same bitstream, the flash image through the assignment to P1, so one
        // setting has to reach both.
        return project(
            "<bitstreams><bitstream id=\"b1\"><path" + attributes + ">@D@/in.sof</path></bitstream></bitstreams>"
            R"(<assignments><assignment partition_id="P1"><bitstream_id>b1</bitstream_id></assignment></assignments>)"
            R"(<flash_devices><flash_loader>ZT1A</flash_loader><flash_device type="MT25QU512" id="F1">)"
            R"(<partition id="P1" s_addr="0x00000000" e_addr="auto"/></flash_device></flash_devices><output_files>)" +
            output("image", "RBF", "<bitstream_id>b1</bitstream_id>") +
            output("flash", "JIC", "<flash_device_id>F1</flash_device_id>") + "</output_files>");
    }
    std::vector<uint8_t> flash_image() const
    {
        PGMIO_BITFIELD jic;
        EXPECT_TRUE(PGMIO_CONTAINER::read_file(at("flash.jic"), jic));
        for (unsigned i = 0; i < jic.get_n_sections(); ++i)
            if (const PGMIO_SECTION* section = jic.get_section(i); section->kind == PGM_POF_BLOCK_FLASH)
                return std::vector<uint8_t>(section->data.get_data(),
                                            section->data.get_data() + section->data.n_bits() / 8);
        return {};
    }
};

TEST_F(PfgUtilSigning, OpensslVerifiesTheSignedRbfAndJicPageAndSignLaterLeavesThemUnsigned)
{
    const std::vector<uint8_t> reference = bytes_of(m_dir / "reference.rbf");
    {
        const PFG_PROJECT object = signed_project(R"( signing="ON" signing_pem_file="@D@/key.pem")");
        MSG_CAPTURE capture;
        ASSERT_TRUE(PFG_UTIL::generate(object.get())) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
        const std::vector<uint8_t> rbf = bytes_of(m_dir / "image.rbf");
        // Shows that something was added and that the last four bytes can be read, which the next
        // step relies on.
        ASSERT_GT(rbf.size(), reference.size() + 4);
        SIGNED_DATA file;
        // The section is found from the back: the file's last four bytes are the section's size,
        // so a size of 118 puts its start 118 bytes before the end.
        ASSERT_TRUE(split_signed(rbf, rbf.size() - le32(&rbf[rbf.size() - 4]), file));
        // Cutting the section off must give back the unsigned file, so signing adds to the
        // configuration data but does not alter it.
        EXPECT_EQ(file.data, reference);
        EXPECT_TRUE(openssl_verifies(file));
        SIGNED_DATA page;
        // In the flash image the section is looked for by its start instead, directly behind the
        // configuration data, whose length is that of the reference.
        ASSERT_TRUE(split_signed(flash_image(), reference.size(), page)) << "the page ends with its section";
        EXPECT_EQ(page.data, reference);
        EXPECT_TRUE(openssl_verifies(page));
        // A changed byte is no longer the signer's.
        page.data[100] ^= 1;
        EXPECT_FALSE(openssl_verifies(page));
    }
    // Signing is still on and a key is named, but sign_later puts the signature off. Both files of
    // the signed run are still there, so finding them equal to the reference shows that they were
    // written anew.
    const PFG_PROJECT object = signed_project(R"( signing="ON" signing_pem_file="@D@/key.pem" sign_later="true")");
    ASSERT_TRUE(PFG_UTIL::generate(object.get()));
    EXPECT_EQ(bytes_of(m_dir / "image.rbf"), reference);
    EXPECT_EQ(flash_image(), reference);
}

TEST_F(PfgUtilSigning, AKeyThatCannotSignFailsTheOutputAndRemovesWhatItWrote)
{
    // Has the outline of a PEM file but no key inside, which must be told apart from a file that
    // holds the wrong half of a key.
    std::ofstream(m_dir / "notes.pem") << "-----BEGIN NOTES-----\nnot a key\n-----END NOTES-----\n";
    fs::create_directory(m_dir / "keys");
    struct CASE
    {
        const char* name;
        const char* attributes;
        unsigned id;
        const char* text;
    };
    // The path that does not exist is refused as a settings error, 19516. The other four get past
    // that and fail when the key is to be used, 210003, among them the folder, which exists but
    // cannot be opened as a file.
    const CASE cases[] = {
        {"missing", R"( signing_pem_file="@D@/none.pem")", 19516, "none.pem"},
        {"none named", "", 210003, "No key file is named"},
        {"public key only", R"( signing_pem_file="@D@/pub.pem")", 210003, "holds a public key only"},
        {"no key", R"( signing_pem_file="@D@/notes.pem")", 210003, "holds no PEM key"},
        {"a folder", R"( signing_pem_file="@D@/keys")", 210003, "Can't open key file"},
    };
    std::vector<std::string> key_lines;
    std::istringstream key(text_of(m_dir / "key.pem"));
    for (std::string line; std::getline(key, line);)
        if (line.rfind("-----", 0) != 0)
            key_lines.push_back(line);
    // With no lines collected the search through the messages would pass without having compared
    // anything.
    ASSERT_FALSE(key_lines.empty());
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first index writes the output unsigned; the second, signed
        // with the key, fails it, and the file goes.
        const PFG_PROJECT object = project(
            R"(<bitstreams><bitstream id="b1"><path>@D@/in.sof</path></bitstream><bitstream id="b2"><path signing="ON")" +
            std::string(c.attributes) + R"(>@D@/in.sof</path></bitstream></bitstreams><output_files>)" +
            output("image", "RBF", "<bitstream_id>b1</bitstream_id>") + "</output_files>");
        // Makes the signed bitstream the second index, after the one that converts without a
        // signature.
        name_more_bitstreams(object.get(), {"b2"});
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_FALSE(PFG_UTIL::generate(object.get()));
        EXPECT_FALSE(fs::exists(m_dir / "image.rbf"));
        EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, c.id));
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        // The text is a part of the message and may stand in any of the errors, since the cases
        // fail at different steps.
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                                [&](const std::string& text) { return text.find(c.text) != std::string::npos; }))
            << ::testing::PrintToString(errors);
        // Debug messages are included, and no line of the key's body may appear in any of them.
        for (const MSG_CAPTURED& message : capture.messages())
            for (const std::string& line : key_lines)
                EXPECT_EQ(message.text.find(line), std::string::npos) << message.text;
    }
}

TEST_F(PfgUtilGenerate, HelperImageOutputsWriteTheDevicesImageFromTheDeviceDatabase)
{
    make_sof("in.sof", "9");
    const std::string folder = PGM_CHAIN_ELEMENT::get_helper_folder();
    struct CASE
    {
        const char* subtype;
        const char* device;
        const char* image;  // empty: refused with the error
        std::string error;
    };
    // The first three devices have an image for their subtype. The last two differ in why they are
    // refused: ZT9B128 would take an image but its file is not there, while ZT1A has none for this
    // subtype.
    const CASE cases[] = {
        {"QSPI", "ZE7H50", "sfl_ze7h50.sof", ""},
        {"FUSE", "ZC10A", "sdm_helper_zc10a.sof", ""},
        {"SDMMC", "ZE7H50", "sdmmc_ze7h50.sof", ""},
        {"QSPI", "ZT9B128", "", "The helper image " + folder + "sfl_zt9b128.sof of device ZT9B128 is not installed."},
        {"FUSE", "ZT1A", "", "Device ZT1A takes no helper image of this subtype."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.subtype) + " " + c.device);
        // The cases write to the same name, so an earlier case's file must not be there when a
        // refusal is checked.
        fs::remove(m_dir / "helper.rbf");
        const PFG_PROJECT object =
            project(R"(<bitstreams><bitstream id="b1"><path>@D@/in.sof</path></bitstream></bitstreams><output_files>)" +
                    output("helper", "HELPER_RBF", "",
                           std::string(" subtype=\"") + c.subtype + "\" device=\"" + c.device + "\"") +
                    "</output_files>");
        MSG_CAPTURE capture;
        const bool generated = PFG_UTIL::generate(object.get());
        // An empty image name marks a case that must be refused; it ends with continue, as there
        // is no file to compare.
        if (*c.image == 0)
        {
            EXPECT_FALSE(generated);
            const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
            // The complete list is compared, so a refusal must post this one error and nothing
            // after it.
            EXPECT_EQ(errors, std::vector<std::string>{"Detected Vavarivurir Ivuz Edavivizi settings error: " + c.error});
            EXPECT_FALSE(fs::exists(m_dir / "helper.rbf"));
            continue;
        }
        ASSERT_TRUE(generated) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
        // The reference is made anew for each case, by the converter from the installed image
        // itself, so the output must equal a plain conversion of that image.
        ASSERT_EQ(tool("zentrel_cpf", {"-c", folder + c.image, "reference.rbf"}).status, 0);
        EXPECT_EQ(bytes_of(m_dir / "helper.rbf"), bytes_of(m_dir / "reference.rbf"));
    }
}

}  // namespace
