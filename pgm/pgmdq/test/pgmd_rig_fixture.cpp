/*
 * Puts the simulated rig into a known state before each test and gives tests a view of it from
 * other processes. The board state is shared with the programs a test starts, so an engine here,
 * the simboard tool and the programmer all act on the same rig. The engine used for preparation is
 * thrown away and only its effect on the boards remains. For the flash card, a test switches to
 * the extended board, makes the loader and content files, then programs them, in that order.
 */
#include "pgmd_rig_fixture.h"

#include "pgmd_pltv_engine.h"
#include "jtaglink_peer.h"
#include "threads.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

void PGMD_RIG_FIXTURE::SetUp()
{
    ZENTREL_SIM_TEST::SetUp();
    m_root = m_dir.string();
    // Comes after the base SetUp, which gives the test its own board state; otherwise the image
    // and DUT positions would not land on this test's boards.
    ready_rig();
}

// A failed assertion leaves only this function, before the rig record is made, and the calling
// test runs on unless it checks for a fatal failure. False selects the rig's cable, true the DUTs'
// cable.
void PGMD_RIG_FIXTURE::select_both_sides(PGMD_PLTV_ENGINE& engine)
{
    ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
    ASSERT_TRUE(engine.set_vji_hardware(true, duts_id));
    engine.mem_new_pellam(true);
}

void PGMD_RIG_FIXTURE::ready_rig()
{
    PGMD_PLTV_ENGINE engine;
    ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
    ASSERT_TRUE(engine.configure_pellam_image());
    engine.mem_new_pellam(true);
    // Indexed by slot, the value being the position on the DUT chain and 0 meaning not on it: slot
    // 0 is at 1, slot 1 is left out, slots 2 and 3 are at 2 and 3.
    const uint8_t positions[4] = {1, 0, 2, 3};
    ASSERT_TRUE(engine.pellam_set_active_dut(positions, false, true));
}

std::string PGMD_RIG_FIXTURE::write_board(const std::string& name, const std::string& text) const
{
    return write_file(name + ".json", text);
}

bool PGMD_RIG_FIXTURE::other_process_takes_chain()
{
    JTAGLINK_PEER peer({"hold-chain"});
    // Read before the release and kept, so that the release below runs even when the peer did not
    // get the chain.
    const bool ready = peer.line() == "ready";
    return peer.release() == 0 && ready;
}

std::string PGMD_RIG_FIXTURE::board_text(const std::string& board)
{
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    thr_run_process({std::string(ZENTREL_BINARY_DIR) + "/bin/simboard", "show", board}, options, result);
    return result.output;
}

std::string PGMD_RIG_FIXTURE::rig_ip(const std::string& key)
{
    const std::string shown = board_text("pltv_rig");
    // The two leading spaces and the node number are part of the match, and the first line that
    // begins this way wins. A key that is the start of a longer key can match that longer one.
    const std::string prefix = "  node 1 " + key;
    const size_t at = shown.find(prefix);
    if (at == std::string::npos)
        return "(no " + key + ")";
    // Skips the padding only: "  node 1 abc   7" gives "7" for the key abc, and a key followed
    // directly by its newline gives an empty string. On a last line without a newline, substr cuts
    // the huge count at the end of the text.
    const size_t start = shown.find_first_not_of(' ', at + prefix.size());
    return shown.substr(start, shown.find('\n', start) - start);
}

int PGMD_RIG_FIXTURE::run_program(const std::string& program, const std::vector<std::string>& words)
{
    std::vector<std::string> argv{std::string(ZENTREL_BINARY_DIR) + "/bin/" + program};
    argv.insert(argv.end(), words.begin(), words.end());
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    thr_run_process(argv, options, result);
    return result.status;
}

void PGMD_RIG_FIXTURE::use_flash_card_rig(uint64_t page1)
{
    std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/pltv_rig.json");
    nlohmann::json rig = nlohmann::json::parse(in);
    nlohmann::json& hub = rig["devices"][0]["hub"];
    hub["nodes"][0]["slots"][1] = 4;
    hub["nodes"][0]["flash_pages"] = {0, page1};
    // A braced list of string-keyed pairs becomes a JSON object, and the extra braces around the
    // flash make an array of one. The numbers agree: 2^25 addresses of 16 bits are 0x4000000
    // bytes, or 512 Mbit, the size of the CFI_512Mb flash the content file is made for.
    hub["nodes"].push_back({{"kind", "pfl"},
                            {"version", 6},
                            {"address_bits", 25},
                            {"option_address", "0x2000"},
                            {"flashes", {{{"width", 16}, {"size", "0x4000000"}, {"block_size", "0x20000"},
                                          {"command_set", 1}, {"manufacturer", "0x89"}, {"device", "0x8961"}}}}});
    use_boards(write_board("pltv_rig", rig.dump()) + ":pltv_duts");
}

void PGMD_RIG_FIXTURE::make_flash_card_files(const std::string& loader, const std::string& content)
{
    for (const std::string& file : {loader, content})
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    ASSERT_EQ(run_program("pgmfile", {"make", "--device", "PLTV_RIG", "--seed", "16", "--hub", "0x9", "--design",
                                      "loader", "-o", loader}),
              0);
    const std::string db = std::string(ZENTREL_BINARY_DIR) + "/unshipped/pgm_db/";
    const std::string raw[2] = {m_root + "/page0.rbf", m_root + "/page1.rbf"};
    ASSERT_EQ(run_program("zentrel_cpf", {"-c", db + "dut_HLCVD410X2.sof", raw[0]}), 0);
    ASSERT_EQ(run_program("zentrel_cpf", {"--option=" + db + "cmp_option.txt", "-c", db + "dut_HLCVD410X2_cmp.sof",
                                          raw[1]}),
              0);
    // Has to equal the page1 given to use_flash_card_rig, whose default is the same 0x10000, or
    // the loader looks for page 1 in the wrong place.
    const size_t page_bytes = 0x10000;
    // 0xFF is the erased state of NOR flash, so the space behind each image reads as unprogrammed.
    std::vector<char> pages(2 * page_bytes, char(0xFF));
    for (size_t page = 0; page < 2; ++page)
    {
        std::ifstream file(raw[page], std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty());
        // Checked before the copy: a longer page 0 would run into page 1, and a longer page 1 past
        // the end of the vector.
        ASSERT_LE(bytes.size(), page_bytes);
        std::copy(bytes.begin(), bytes.end(), pages.begin() + long(page * page_bytes));
    }
    const std::string image = m_root + "/pages.bin";
    // The temporary stream closes at the end of this statement, so the file is complete when
    // pgmfile reads it.
    std::ofstream(image, std::ios::binary).write(pages.data(), std::streamsize(pages.size()));
    ASSERT_EQ(run_program("pgmfile", {"make", "--kind", "pof", "--device", "PLTV_RIG", "--flash", "CFI_512Mb",
                                      "--size", std::to_string(pages.size()), "--input", image, "-o", content}),
              0);
}

void PGMD_RIG_FIXTURE::program_flash_card(const std::string& loader, const std::string& content)
{
    // The loader goes first because the card is reached through it; if that fails, the assertion
    // returns before the content is tried.
    for (const std::string& operation : {"p;" + loader + "@1", "pv;" + content + "@1"})
        ASSERT_EQ(run_program("zentrel_pgm", {"-c", rig_name, "-m", "JTAG", "-o", operation}), 0)
            << operation;
}
