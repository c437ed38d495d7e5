// I/O pin-state files against a device's boundary-scan description: the
// states a file sets, the clamp vector they give, the files refused whole,
// a written file that reads back, and the description a BSDL device gets.
#include "progdata.h"
#include "pgm_jtag_bsr.h"
#include "pgmio_bsdl.h"
#include "pgmio_ips.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// Follows pin states from text to the bits shifted into a device. PGMIO_IPS::parse checks a text
// against a device name and fills in a PGM_JTAG_BSR, whose make_bsr_vector then turns the states
// and a sampled vector into a clamp vector of three bits a cell. The chain element tests take the
// same route through read_ips_file and write_ips_file, which work on the element's own
// description. Throughout, a refused input must leave the description and the remembered file name
// as they were.
const char* const HEADER = "ZENTREL_IPS 1\nDEVICE ZB2C1270\n";

// Writes a clamp vector as one character a cell, so that a test can compare it with a string. The
// output enable is looked at first: when it is clear the pin is released and reads Z, whatever the
// output bit holds.
std::string clamp_levels(const PGM_JTAG_BSR& bsr, const PGM_BIT_ARRAY& vector)
{
    std::string levels;
    // Cell c owns bits 3c to 3c+2, and the description says which of them is the enable and which
    // the output. For cell 2 that is bits 6 to 8.
    for (unsigned c = 0; c < bsr.n_bsr_cells(); ++c)
        levels += !vector[3 * c + bsr.get_oe_offset(c)] ? 'Z' : vector[3 * c + bsr.get_output_offset(c)] ? '1' : '0';
    return levels;
}

TEST(IpsFile, TheFileSetsTheClampVectorPinByPin)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("ZB2C1270");
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->get_jtag_bsr(), nullptr);
    // A copy, because parse writes into the description it is given and the device record is
    // shared by every lookup.
    PGM_JTAG_BSR bsr = *device->get_jtag_bsr();
    EXPECT_TRUE(bsr.use_isp_clamp());
    ASSERT_EQ(bsr.n_bsr_cells(), 116u);
    std::string error;
    // The device name and the pin io2 are in the other case on purpose, as both are matched
    // without regard to case. What follows the state is the user name, cut at the # and trimmed,
    // so IO1 becomes "reset n".
    ASSERT_TRUE(PGMIO_IPS::parse(std::string(HEADER) + "PIN IO1 1 reset n # note\nPIN io2 0\nPIN IO3 z\n\n",
                                 "zb2c1270", bsr, error))
        << error;
    EXPECT_EQ(bsr.get_user_name(1), "reset n");
    // The copy already names IO1 "reset n", so reading "first" below shows that the new file
    // replaced it.
    PGM_JTAG_BSR other = bsr;
    ASSERT_TRUE(PGMIO_IPS::parse(std::string(HEADER) + "PIN IO1 1 first\rsecond\n", "ZB2C1270", other, error));
    EXPECT_EQ(other.get_user_name(1), "first") << "a carriage return ends the name as a written file ends it";
    // Sampled inputs: cells 0 and 5 read high. Unnamed pins keep them.
    PGM_BIT_ARRAY vector(3 * 116);
    vector[0] = true;
    vector[15] = true;
    vector[3 * 2 + 1] = true;  // an output bit the sample left set
    ASSERT_TRUE(bsr.make_bsr_vector(vector, false));
    // Cell by cell: 0 keeps its high sample, 1 is set high by the file, 2 is set low despite its
    // stale output bit, 3 is released, 4 keeps its low sample and 5 its high one. The other 110
    // cells were sampled low, which makes 116.
    EXPECT_EQ(clamp_levels(bsr, vector), "1" "1" "0" "Z" "0" "1" + std::string(110, '0'));
    EXPECT_TRUE(vector[0]) << "the sampled input bit is left as it was";
    // With true as the second argument every cell is released, including those the file set to 0
    // or 1.
    ASSERT_TRUE(bsr.make_bsr_vector(vector, true));
    EXPECT_EQ(clamp_levels(bsr, vector), std::string(116, 'Z'));
    // One cell short, 345 bits instead of 348: the size must match the description or nothing is
    // built.
    PGM_BIT_ARRAY short_vector(3 * 115);
    EXPECT_FALSE(bsr.make_bsr_vector(short_vector, false));
}

TEST(IpsFile, BrokenFilesAreRefusedWholeWithTheirLine)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"ZENTREL_IPS 2\n", "line 1: not an I/O pin-state file"},
        {"# only a comment\nPIN IO1 1\n", "line 2: not an I/O pin-state file"},
        {"ZENTREL_IPS 1\n", "line 2: expected DEVICE <device name>"},
        {"ZENTREL_IPS 1\nDEVICE ZB2C240\n", "line 2: the file is for device ZB2C240, not ZB2C1270"},
        {"ZENTREL_IPS 1\nDEVICE ZB2C1270\nPIN IO116 1\n", "line 3: device ZB2C1270 has no pin IO116"},
        {"ZENTREL_IPS 1\nDEVICE ZB2C1270\nPIN IO4 1\nPIN io4 0\n", "line 4: pin io4 is named twice"},
        {"ZENTREL_IPS 1\nDEVICE ZB2C1270\nPIN IO4 H\n", "line 3: state H of pin IO4 is not 0, 1, Z or S"},
        {"ZENTREL_IPS 1\nDEVICE ZB2C1270\nPIN IO4 10\n", "state 10 of pin IO4"},
        {"ZENTREL_IPS 1\nDEVICE ZB2C1270\nPIN IO4\n", "line 3: expected PIN <pin name> <state>"},
        {"ZENTREL_IPS 1\nDEVICE ZB2C1270\nDEVICE ZB2C1270\n", "line 3: expected PIN"},
    };
    for (const auto& c : cases)
    {
        // With 116 cells the last one is number 115, so IO116 is the first name past the end.
        PGM_JTAG_BSR bsr(116, true);
        bsr.set_bsr_setting(7, '1');
        bsr.set_user_name(7, "kept");
        std::string error;
        // The appended line is valid by itself. A parser that went on after the error, or applied
        // pins before the whole text was checked, could change cell 7 from '1' to '0'.
        EXPECT_FALSE(PGMIO_IPS::parse(std::string(c.text) + "PIN IO7 0\n", "ZB2C1270", bsr, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
        EXPECT_EQ(bsr.get_bsr_setting(7), '1') << "a refused file changes nothing: " << c.text;
        EXPECT_EQ(bsr.get_user_name(7), "kept");
    }
}

// The element reads and writes the files over its own copy of the
// description; a written file reads back, a failed write keeps the old file.
TEST(IpsFile, AnElementWritesAFileThatReadsBack)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ips_file_test";
    // The folder name is fixed, so whatever an interrupted run left behind is removed first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZB2C240"));
    // Points into the element, not to a copy: the states set through it are what write_ips_file
    // saves.
    PGM_JTAG_BSR* bsr = element.get_jtag_bsr();
    ASSERT_NE(bsr, nullptr);
    bsr->set_bsr_setting(0, '0');
    // Set in lower case, read back below as 'Z'.
    bsr->set_bsr_setting(39, 'z');
    // Both the # and the line break would end a name in the file, so only "cs_n" can come back,
    // without its trailing space.
    bsr->set_user_name(0, "cs_n # chip select\nsecond line");
    const std::string path = (dir / "pins.ips").string();
    ASSERT_TRUE(element.write_ips_file(path));
    EXPECT_EQ(element.get_device()->get_jtag_bsr()->get_bsr_setting(0), 'S') << "the device record is not changed";

    PGM_CHAIN_ELEMENT other(PGM_DEVICE_INDEX::lookup_device("ZB2C240"));
    std::string error;
    ASSERT_TRUE(other.read_ips_file(path, &error)) << error;
    EXPECT_EQ(other.get_ips_filename(), path);
    EXPECT_EQ(other.get_jtag_bsr()->get_bsr_setting(0), '0');
    EXPECT_EQ(other.get_jtag_bsr()->get_bsr_setting(39), 'Z');
    EXPECT_EQ(other.get_jtag_bsr()->get_bsr_setting(1), 'S');
    EXPECT_EQ(other.get_jtag_bsr()->get_user_name(0), "cs_n");

    // The file's DEVICE line names the smaller device, so it is refused for this one and no file
    // name is remembered.
    PGM_CHAIN_ELEMENT larger(PGM_DEVICE_INDEX::lookup_device("ZB2C1270"));
    EXPECT_FALSE(larger.read_ips_file(path, &error));
    EXPECT_NE(error.find("for device ZB2C240, not ZB2C1270"), std::string::npos) << error;
    EXPECT_TRUE(larger.get_ips_filename().empty());
    EXPECT_FALSE(larger.read_ips_file((dir / "missing.ips").string(), &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    {
        // The inner block closes the stream, so the whole file is on disk before it is read.
        std::ofstream big(dir / "big.ips");
        // The padding alone is as long as the limit and the two header lines push the file over
        // it. A run of # is a valid comment, so size is the only reason to refuse it.
        big << "ZENTREL_IPS 1\nDEVICE ZB2C240\n" << std::string(PGMIO_IPS::MAX_FILE_BYTES, '#');
    }
    EXPECT_FALSE(other.read_ips_file((dir / "big.ips").string(), &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_FALSE(element.write_ips_file((dir / "no_folder" / "pins.ips").string(), &error));

    // A device without a description gives a null pointer, which callers must check for, and
    // reading a file for it fails with a message.
    PGM_CHAIN_ELEMENT plain(PGM_DEVICE_INDEX::lookup_device("ZM2P32"));
    EXPECT_EQ(plain.get_jtag_bsr(), nullptr);
    EXPECT_FALSE(plain.read_ips_file(path, &error));
    EXPECT_NE(error.find("has no boundary-scan description"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// The pin-state records of the editor's CPLD families: their locked cells
// and the states written in the record's own characters survive a write and
// a read; a locked pin refuses any state but its own; the clamp drives 's'
// and 'z' as 'S' and 'Z' and releases a pin the record leaves undecided.
TEST(IpsFile, RecordCellsRoundTripAndLockedPinsKeepTheirState)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ips_record_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const char* name : {"ZB7096B", "ZBV100", "ZB2C100"})
    {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name);
        ASSERT_NE(device, nullptr) << name;
        EXPECT_TRUE(device->get_user_family_type() == 41 || device->get_user_family_type() == 44 ||
                    device->get_user_family_type() == 63)
            << name;
        PGM_CHAIN_ELEMENT element(device);
        PGM_JTAG_BSR* bsr = element.get_jtag_bsr();
        ASSERT_NE(bsr, nullptr) << name;
        std::string settings;
        for (unsigned c = 0; c < 10; ++c)
            settings += bsr->get_bsr_setting(c);
        // One character a cell: cell 6 is the undecided X and cell 7 the locked 1. Lower-case s
        // and z are kept as they are here, and the round trip below must preserve them.
        EXPECT_EQ(settings, "01SsZzX1ZS") << name;
        EXPECT_FALSE(bsr->get_is_editable(7));
        EXPECT_FALSE(bsr->set_bsr_setting(7, '0')) << "a locked cell keeps its state";
        // Naming the locked and the undecided cell makes the comparison below cover their names as
        // well as their states.
        bsr->set_user_name(7, "locked name");
        bsr->set_user_name(6, "undecided");
        const std::string path = (dir / (std::string(name) + ".ips")).string();
        ASSERT_TRUE(element.write_ips_file(path)) << name;

        PGM_CHAIN_ELEMENT other(device);
        // Moves cell 6 away from the record's X, so that finding X after the read proves it came
        // from the file and not from the device's starting state.
        other.get_jtag_bsr()->set_bsr_setting(6, '1');
        std::string error;
        ASSERT_TRUE(other.read_ips_file(path, &error)) << error;
        for (unsigned c = 0; c < bsr->n_bsr_cells(); ++c)
        {
            EXPECT_EQ(other.get_jtag_bsr()->get_bsr_setting(c), bsr->get_bsr_setting(c)) << name << " cell " << c;
            EXPECT_EQ(other.get_jtag_bsr()->get_user_name(c), bsr->get_user_name(c)) << name << " cell " << c;
        }
    }
    // A copy of the record's description; the two refused texts below must leave it unchanged for
    // the clamp check that follows.
    PGM_JTAG_BSR bsr = *PGM_DEVICE_INDEX::lookup_device("ZB2C100")->get_jtag_bsr();
    std::string error;
    const std::string header = "ZENTREL_IPS 1\nDEVICE ZB2C100\n";
    EXPECT_FALSE(PGMIO_IPS::parse(header + "PIN IO7 0\n", "ZB2C100", bsr, error));
    EXPECT_NE(error.find("pin IO7 is locked"), std::string::npos) << error;
    EXPECT_FALSE(PGMIO_IPS::parse(header + "PIN IO5 X\n", "ZB2C100", bsr, error)) << "X is only IO6's own";
    EXPECT_NE(error.find("state X of pin IO5"), std::string::npos) << error;

    PGM_BIT_ARRAY vector(3 * bsr.n_bsr_cells());
    vector[3 * 3] = true;  // IO3 ('s') sampled high
    ASSERT_TRUE(bsr.make_bsr_vector(vector, false));
    // Against the settings 01SsZzX1ZS: 0 and 1 are driven, S follows its low sample, s its high
    // one, Z and z are released, X is released too, the locked 1 is driven, and the last Z and S
    // give Z and 0.
    EXPECT_EQ(clamp_levels(bsr, vector).substr(0, 10), "0101ZZZ1Z0");
    std::filesystem::remove_all(dir);
}

// A BSDL device's description has a cell for each driven pin, which a file
// names by its port; it does not clamp.
TEST(IpsFile, ABsdlDeviceHasACellForEachOutputPin)
{
    PGMIO_BSDL reader;
    std::string error;
    ASSERT_TRUE(reader.read(progdata_test_data() + "/zb8x.bsd", error)) << error;
    std::unique_ptr<PGM_JTAG_BSR> bsr = PGM_JTAG_BSR::from_boundary_scan(reader.get_device().scan_info);
    ASSERT_NE(bsr, nullptr);
    EXPECT_FALSE(bsr->use_isp_clamp());
    ASSERT_EQ(bsr->n_bsr_cells(), 4u) << "CLK only observes, the control and internal cells drive no pin";
    // Cells run opposite to the port index: cell 0 is IO(3) and cell 3 is IO(0), so the line for
    // io(0) below changes cell 3.
    EXPECT_EQ(bsr->get_pin_name(0), "IO(3)");
    EXPECT_EQ(bsr->get_pin_name(3), "IO(0)");
    EXPECT_TRUE(PGMIO_IPS::parse("ZENTREL_IPS 1\nDEVICE ZB8X\nPIN io(0) 1\n", "ZB8X", *bsr, error)) << error;
    EXPECT_EQ(bsr->get_bsr_setting(3), '1');
    // CLK is a port of the device but has no cell here, so it is refused like an unknown pin.
    EXPECT_FALSE(PGMIO_IPS::parse("ZENTREL_IPS 1\nDEVICE ZB8X\nPIN CLK 1\n", "ZB8X", *bsr, error));
}

}  // namespace
// What stands at the name is not a file: a pipe would block the reader or
// the writer for ever, a folder or a device gives nothing to read. Each is
// refused at once and the description is left as it was.
TEST(IpsFile, ANameThatIsNoFileIsRefusedWithoutWaiting)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ips_no_file_test";
    std::filesystem::remove_all(dir);
    // Creates the scratch folder and, inside it, a folder that bears the name of a pin-state file.
    std::filesystem::create_directories(dir / "folder.ips");
    ASSERT_EQ(mkfifo((dir / "pipe.ips").c_str(), 0600), 0);
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZB2C240"));
    // A state set by hand, so that a refused read that reset or replaced the description would
    // show.
    element.get_jtag_bsr()->set_bsr_setting(0, '1');
    for (const std::string& path : {(dir / "pipe.ips").string(), (dir / "folder.ips").string(), std::string("/dev/null")})
    {
        std::string error;
        EXPECT_FALSE(element.read_ips_file(path, &error)) << path;
        EXPECT_NE(error.find(path + ": cannot be read"), std::string::npos) << error;
        EXPECT_EQ(element.get_jtag_bsr()->get_bsr_setting(0), '1') << path;
        EXPECT_TRUE(element.get_ips_filename().empty()) << path;
    }
    std::string error;
    EXPECT_FALSE(element.write_ips_file((dir / "pipe.ips").string(), &error)) << "no reader: the open would wait";
    EXPECT_NE(error.find("pipe.ips: cannot be written"), std::string::npos) << error;
    // The refused write must also leave the pipe in place and not put a regular file there.
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.ips"));
    std::filesystem::remove_all(dir);
}
