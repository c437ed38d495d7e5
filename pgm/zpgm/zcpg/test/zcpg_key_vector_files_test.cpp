// SVF and STAPL files of key-programming files (.ekp) whose keys take
// passes (kind 5) or that ask for the exclusive-secure fuse, written by
// zentrel_cpf (a child process): OpenOCD plays the SVF through simbitbang
// on a board of the device alone, zentrel_pgm plays the .jbc, and the
// key state the board shows is the one zentrel_pgm leaves when it
// programs the same .ekp itself. A key state read back wrong fails the
// file at its compare.
#include "simbitbang_openocd.h"
#include "zcpg_test_files.h"
#include "zentrel_program_test.h"

#include <algorithm>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using zcpg_test::lines_with;

const char* const KEY_FILE = "key1 000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n";

// A board of the device alone with its key storage, clocked at 1 MHz as
// the files are written.
std::string lone_key_board(const std::string& device, unsigned kind)
{
    std::ostringstream board;
    board << R"({"name": "lone_)" << device << R"(",
  "cable": {"name": "ByteLancer II", "port": "USB-10", "id": 101, "jtag_clock": 1000000, "clocks": [1000000],
            "tck_control": true},
  "devices": [{"name": ")" << device << R"(", "model": "sram_fpga", "boundary_length": 864, "config_bits": 4194304,
               "conf_done_cell": 123, "chain_pad_bits": 3, "startup_clocks": 200, "init_wait_us": 1000,
               "key": {"kind": )" << kind << "}}]}";
    return board.str();
}

class ZcpgKeyVectorFiles : public ZENTREL_BOARD_TEST
{
protected:
    ZcpgKeyVectorFiles() : ZENTREL_BOARD_TEST("zcpg_keyvec_", "ekp") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        zcpg_test::write_text(m_dir / "nv.txt", "non_volatile_key=ON\n");
    }

    // Boards of the device alone from here on.
    void use_board(const std::string& device, unsigned kind)
    {
        m_board = (m_dir / (device + ".json")).string();
        zcpg_test::write_text(m_board, lone_key_board(device, kind));
        ::setenv("ZENTREL_SIM_BOARDS", m_board.c_str(), 1);
    }
    ZENTREL_PROGRAM_RUN cpf(const std::vector<std::string>& arguments) const { return tool("zentrel_cpf", arguments); }
    // The SVF of the .ekp (nv: the option file's non-volatile key).
    void write_svf(const std::string& ekp, bool nv, const std::string& svf, const char* tck = "1MHz") const
    {
        std::vector<std::string> arguments = {"-c", ekp, svf, "-n", "p", "-g", "3.3", "-q", tck};
        if (nv)
            arguments.insert(arguments.begin() + 1, {"-o", "nv.txt"});
        const ZENTREL_PROGRAM_RUN run = cpf(arguments);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
    }
    void write_jbc(const std::string& ekp, bool nv, const std::string& jbc) const
    {
        std::vector<std::string> arguments = {"-c", ekp, jbc};
        if (nv)
            arguments.insert(arguments.begin() + 1, {"-o", "nv.txt"});
        const ZENTREL_PROGRAM_RUN run = cpf(arguments);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
    }
    bool svf_plays(const std::string& svf, std::string* played = nullptr) const
    {
        std::string output;
        const bool plays = simbitbang_svf_plays(m_board, (m_dir / svf).string(), &output);
        if (played != nullptr)
            *played = output;
        return plays;
    }
    ZENTREL_PROGRAM_RUN pgm(const std::string& operation, bool nv = false) const
    {
        std::vector<std::string> arguments = {"-c", "1", "-m", "JTAG", "-o", operation};
        if (nv)
            arguments.push_back("--non_volatile_key");
        return tool("zentrel_pgm", arguments);
    }
    // The key lines simboard shows for the board (the key state, the keys
    // as CRCs, the data scans of the last key), one space between words.
    std::string key_shown() const
    {
        std::istringstream shown(tool("simboard", {"show", m_board}).out);
        std::string line, lines;
        while (std::getline(shown, line))
            for (const char* name : {"key state", "volatile key", "non-volatile key", "key scans"})
                if (line.rfind(std::string("  ") + name + " ", 0) == 0)
                {
                    std::istringstream words(line);
                    for (std::string word; words >> word;)
                        lines += word + " ";
                    lines += "\n";
                }
        return lines;
    }
    // What zentrel_pgm leaves on a fresh board from the .ekp.
    std::string zentrel_pgm_leaves(const std::string& ekp, bool nv)
    {
        fresh_board();
        const ZENTREL_PROGRAM_RUN run = pgm("p;" + ekp, nv);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const std::string shown = key_shown();
        fresh_board();
        return shown;
    }
    void fresh_board() const { fs::remove_all(m_dir / "state"); }
    // A .ekp of pgmfile's with the device type and key TCK given.
    void make_ekp(const std::string& device, const std::string& device_type, const std::string& name,
                  const std::string& tck = "0") const
    {
        ASSERT_EQ(tool("pgmfile", {"make", "--kind", "ekp", "--device", device, "--seed", "2", "--device-type",
                                   device_type, "--tck", tck, "-o", name})
                      .status,
                  0);
    }
    void fault(const std::string& device, const std::string& name, const std::string& value) const
    {
        ASSERT_EQ(tool("simboard", {"fault", m_board, device, name, value}).status, 0);
    }

    std::string m_board;
};

}  // namespace

// Kind 5 programs its fuse key in 264 data scans of which only the second
// carries the key, its volatile key in one: the SVF played by OpenOCD and
// the .jbc played by zentrel_pgm, both from a .ekp zentrel_cpf made, leave
// the key, and the scans, that zentrel_pgm leaves from the .ekp. A key the
// device does not keep fails both at the key-state compare.
TEST_F(ZcpgKeyVectorFiles, AKindFiveKeyTakesItsPassesAsZentrelPgmGivesThem)
{
    use_board("ZD10SX", 5);
    zcpg_test::write_text(m_dir / "keys.txt", KEY_FILE);
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZD10SX", "--seed", "5", "-o", "in.sof"}).status, 0);
    const ZENTREL_PROGRAM_RUN made = cpf({"-e", "-k", "keys.txt:key1", "in.sof", "key.ekp"});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const std::string fuse_key = zentrel_pgm_leaves("key.ekp", true);
    const std::string volatile_key = zentrel_pgm_leaves("key.ekp", false);
    EXPECT_NE(fuse_key.find("key scans 1 of 264 data scans carried a key"), std::string::npos) << fuse_key;
    EXPECT_NE(volatile_key.find("key state volatile key"), std::string::npos) << volatile_key;

    write_svf("key.ekp", true, "nv.svf");
    write_jbc("key.ekp", false, "v.jbc");
    std::string played;
    EXPECT_TRUE(svf_plays("nv.svf", &played)) << played;
    EXPECT_EQ(key_shown(), fuse_key);
    fresh_board();
    const ZENTREL_PROGRAM_RUN run = pgm("p;v.jbc");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(key_shown(), volatile_key);

    fresh_board();
    fault("ZD10SX", "key_not_kept", "1");
    EXPECT_FALSE(svf_plays("nv.svf", &played));
    const std::string svf = zcpg_test::read_text(m_dir / "nv.svf");
    ASSERT_FALSE(lines_with(svf, "MASK").empty());
    EXPECT_NE(played.find("tdo check error at line " + std::to_string(lines_with(svf, "MASK").back())),
              std::string::npos)
        << played;
    EXPECT_NE(pgm("p;v.jbc").status, 0);
}

// A .ekp whose device type asks for the exclusive-secure fuse: the files
// program the key and then the fuse (kind 5's security fuse; kind 4 reads
// the fuse step's status ahead of the state), and leave the key state
// zentrel_pgm leaves from the same file.
TEST_F(ZcpgKeyVectorFiles, AnExclusiveSecureFileProgramsTheFuseAsZentrelPgmDoes)
{
    const struct
    {
        const char* device;
        unsigned kind;
        bool nv;
        const char* state;
    } rows[] = {
        {"ZG7P12", 2, true, "non-volatile key, exclusive-secure (register 0xE)"},
        {"ZG7P12", 2, false, "volatile key, exclusive-secure (volatile) (register 0x11)"},
        {"ZO5E80", 4, true, "non-volatile key, exclusive-secure (register 0xE)"},
        {"ZO5E80", 4, false, "volatile key, exclusive-secure (volatile) (register 0x11)"},
        {"ZD10SX", 5, true, "non-volatile key, tamper protection (register 0x1A)"},
        {"ZD10SX", 5, false, "volatile key, tamper protection (register 0x11)"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + (row.nv ? " non-volatile" : " volatile"));
        use_board(row.device, row.kind);
        fresh_board();
        make_ekp(row.device, "0x80", "x.ekp");
        const std::string left = zentrel_pgm_leaves("x.ekp", row.nv);
        EXPECT_NE(left.find(std::string("key state ") + row.state), std::string::npos) << left;
        write_svf("x.ekp", row.nv, "x.svf");
        write_jbc("x.ekp", row.nv, "x.jbc");
        std::string played;
        EXPECT_TRUE(svf_plays("x.svf", &played)) << played;
        EXPECT_EQ(key_shown(), left);
        fresh_board();
        const ZENTREL_PROGRAM_RUN run = pgm("p;x.jbc");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(key_shown(), left);
    }
}

// The fuse has a compare of its own: a device whose register still shows
// the key alone after the fuse step fails the SVF at its last compare and
// the .jbc in zentrel_pgm.
TEST_F(ZcpgKeyVectorFiles, AFuseTheDeviceDoesNotShowFailsTheFile)
{
    const struct
    {
        const char* device;
        unsigned kind;
        const char* key_only;
    } rows[] = {{"ZG7P12", 2, "10"}, {"ZD10SX", 5, "10"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.device);
        use_board(row.device, row.kind);
        fresh_board();
        make_ekp(row.device, "0x80", "x.ekp");
        write_svf("x.ekp", true, "x.svf");
        write_jbc("x.ekp", true, "x.jbc");
        fault(row.device, "key_state_raw", row.key_only);
        std::string played;
        EXPECT_FALSE(svf_plays("x.svf", &played));
        // The ID codes', the key's and the fuse's compares, besides the
        // bypass scans that end OpenOCD's batch of compares after the first
        // two.
        const std::string svf = zcpg_test::read_text(m_dir / "x.svf");
        std::vector<size_t> compares;
        const std::vector<size_t> batch_ends = lines_with(svf, "SDR 1 TDI (0) TDO (0) MASK (0);");
        EXPECT_EQ(batch_ends.size(), 2u * 511u);
        for (const size_t line : lines_with(svf, "MASK"))
            if (!std::binary_search(batch_ends.begin(), batch_ends.end(), line))
                compares.push_back(line);
        ASSERT_EQ(compares.size(), 3u);
        EXPECT_EQ(played.find("tdo check error at line " + std::to_string(compares[1])), std::string::npos)
            << played;
        EXPECT_NE(played.find("tdo check error at line " + std::to_string(compares[2])), std::string::npos)
            << played;
        EXPECT_NE(pgm("p;x.jbc").status, 0);
    }
}

// The key TCK of a .ekp: the SVF runs the key's steps at it where
// zentrel_pgm sets it (a fuse key; a volatile key of kinds 2 and 4 only
// with the device-type bit; never kind 5), with its waits counted in it,
// and goes back to the -q frequency after them; a STAPL file, which can't
// set a clock, is refused naming it. Volatile keys and families where the
// file's TCK is not applied keep the -q frequency. (OpenOCD's bit-bang
// cable keeps its clock, which simbitbang counts as 1 MHz: the key's TCK.)
TEST_F(ZcpgKeyVectorFiles, TheSvfRunsTheKeyAtTheFilesTck)
{
    use_board("ZG7P12", 2);
    const struct
    {
        const char* device;
        const char* device_type;
        bool nv;
        bool at_key_tck;
    } rows[] = {
        {"ZG7P12", "0", true, true},     {"ZG7P12", "0", false, false}, {"ZG7P12", "0x80", false, true},
        {"ZD10SX", "0", true, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " " + row.device_type + (row.nv ? " non-volatile" : " volatile"));
        fs::remove(m_dir / "t.jbc");
        make_ekp(row.device, row.device_type, "t.ekp", "1000000");
        write_svf("t.ekp", row.nv, "t.svf", "2MHz");
        const std::string svf = zcpg_test::read_text(m_dir / "t.svf");
        const std::vector<size_t> slow = lines_with(svf, "FREQUENCY 1.00E+06 HZ;");
        const std::vector<size_t> fast = lines_with(svf, "FREQUENCY 2.00E+06 HZ;");
        std::vector<std::string> arguments = {"-c", "t.ekp", "t.jbc"};
        if (row.nv)
            arguments.insert(arguments.begin() + 1, {"-o", "nv.txt"});
        const ZENTREL_PROGRAM_RUN stapl = cpf(arguments);
        if (!row.at_key_tck)
        {
            EXPECT_TRUE(slow.empty());
            EXPECT_EQ(fast.size(), 1u);
            EXPECT_EQ(stapl.status, 0) << stapl.err;
            continue;
        }
        ASSERT_EQ(slow.size(), 1u);
        ASSERT_EQ(fast.size(), 2u);
        const std::vector<size_t> section = lines_with(svf, "! Program the");
        ASSERT_EQ(section.size(), 1u);
        EXPECT_LT(section[0], slow[0]);
        EXPECT_LT(slow[0], fast[1]);
        EXPECT_LT(lines_with(svf, "SDR ").back(), fast[1]);
        // The access wait of 100 ms as clocks of 1 MHz, not of 2 MHz.
        EXPECT_NE(svf.find("RUNTEST 100000 TCK 1.00E-01 SEC;"), std::string::npos);
        EXPECT_EQ(svf.find("RUNTEST 200000 TCK 1.00E-01 SEC;"), std::string::npos);
        fresh_board();
        std::string played;
        EXPECT_TRUE(svf_plays("t.svf", &played)) << played;
        EXPECT_EQ(stapl.status, 3);
        EXPECT_NE(stapl.err.find("asks for a TCK of 1000000 Hz, which a STAPL file can't set"), std::string::npos)
            << stapl.err;
        EXPECT_FALSE(fs::exists(m_dir / "t.jbc"));
    }
}

// A volatile key that its family can't make exclusive-secure is refused,
// naming the device and why, and no file is left.
TEST_F(ZcpgKeyVectorFiles, AnExclusiveVolatileKeyItsFamilyDoesNotTakeIsRefused)
{
    make_ekp("ZK10M8", "0x80", "k.ekp");
    for (const char* output : {"k.svf", "k.jbc"})
    {
        SCOPED_TRACE(output);
        std::vector<std::string> arguments = {"-c", "k.ekp", output};
        if (std::string(output) == "k.svf")
            arguments.insert(arguments.end(), {"-n", "p", "-g", "3.3", "-q", "1MHz"});
        const ZENTREL_PROGRAM_RUN run = cpf(arguments);
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.err.find("can't program the key of device ZK10M8: the file asks for the exclusive-secure fuse, "
                               "which a volatile key of its family does not take"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(m_dir / output));
    }
}

// A .ekp given through a chain description gets the key storage zentrel_pgm
// gives the same chain description (the volatile key): the SVF OpenOCD plays
// and the .jbc zentrel_pgm plays leave the key state zentrel_pgm -c 1 k.cdf
// leaves. The option file's non_volatile_key, which zentrel_pgm would not
// apply to the chain description, is refused naming it.
TEST_F(ZcpgKeyVectorFiles, AChainDescriptionsEkpTakesTheKeyStorageZentrelPgmGivesIt)
{
    use_board("ZG7P12", 2);
    make_ekp("ZG7P12", "0", "g7.ekp");
    zcpg_test::write_text(m_dir / "k.cdf", "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZG7P12\" {\n"
                                           "    File \"g7.ekp\";\n    Operation 0x00000001;\n}\n");
    fresh_board();
    const ZENTREL_PROGRAM_RUN programmed = tool("zentrel_pgm", {"-c", "1", "k.cdf"});
    ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
    const std::string left = key_shown();
    EXPECT_NE(left.find("key state volatile key"), std::string::npos) << left;
    fresh_board();

    const ZENTREL_PROGRAM_RUN svf = cpf({"-c", "k.cdf", "k.svf", "-n", "p", "-g", "3.3", "-q", "1MHz"});
    ASSERT_EQ(svf.status, 0) << svf.out << svf.err;
    EXPECT_EQ(zcpg_test::read_text(m_dir / "k.svf").find("non-volatile key"), std::string::npos);
    std::string played;
    EXPECT_TRUE(svf_plays("k.svf", &played)) << played;
    EXPECT_EQ(key_shown(), left);

    fresh_board();
    const ZENTREL_PROGRAM_RUN jbc = cpf({"-c", "k.cdf", "k.jbc"});
    ASSERT_EQ(jbc.status, 0) << jbc.out << jbc.err;
    const ZENTREL_PROGRAM_RUN run = pgm("p;k.jbc");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(key_shown(), left);

    const ZENTREL_PROGRAM_RUN refused = cpf({"-c", "-o", "nv.txt", "k.cdf", "nv.svf", "-n", "p", "-g", "3.3", "-q", "1MHz"});
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.err.find("non_volatile_key does not apply to a chain description"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(m_dir / "nv.svf"));

    // The .ekp alone takes the setting: no word that it does not apply.
    const ZENTREL_PROGRAM_RUN alone = cpf({"-c", "-o", "nv.txt", "g7.ekp", "nv.svf", "-n", "p", "-g", "3.3", "-q", "1MHz"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(alone.out.find("213056"), std::string::npos) << alone.out;

    // The generator's SVF and STAPL files of the chain description, and of
    // the .ekp alone, program the key where zentrel_pgm does.
    for (const char* input : {"k.cdf", "g7.ekp"})
    {
        SCOPED_TRACE(input);
        fresh_board();
        const ZENTREL_PROGRAM_RUN generated = tool("zentrel_pfg", {"-c", "-o", "frequency=1MHz", input, "g.svf"});
        ASSERT_EQ(generated.status, 0) << generated.out << generated.err;
        EXPECT_TRUE(svf_plays("g.svf", &played)) << played;
        EXPECT_EQ(key_shown(), left);
        fresh_board();
        const ZENTREL_PROGRAM_RUN stapl = tool("zentrel_pfg", {"-c", input, "g.jbc"});
        ASSERT_EQ(stapl.status, 0) << stapl.out << stapl.err;
        const ZENTREL_PROGRAM_RUN played_stapl = pgm("p;g.jbc");
        EXPECT_EQ(played_stapl.status, 0) << played_stapl.out << played_stapl.err;
        EXPECT_EQ(key_shown(), left);
        fs::remove(m_dir / "g.svf");
        fs::remove(m_dir / "g.jbc");
    }
}
