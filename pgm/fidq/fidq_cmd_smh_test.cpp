// The hidden test aids of zentrel_fid, which need no cable (compare_database
// excepted): the frame data of a design written beside it (sof_debug), one
// bit's region of a map (test_smh_region), a sector-based map against the
// device database (compare_database), and a map against a file of expected
// regions. A broken precondition of an aid is an internal error.
#include "fidq_cmd.h"
#include "fidq_common_msgs.h"

#include "filepaths.h"
#include "pgm_common_export.h"

#include <iostream>

namespace {

// Splits the aids by the kind of map: a map of revision 4 is addressed by sector, frame and bit,
// an older one by frame and bit alone. run_hidden_test_aid picks one aid, and the map aids first
// load m_smh through load_regtest_smh, since the revision and region lookups are answered from
// that map. The database comparison also builds the chain, because the database side of each bit
// comes from a device's assistant.
const uint32_t SECTOR_MAP_REVISION = 4;
const uint16_t SECTOR_BASED_DATA = 3;
const FIO_LINE_LIMITS EXPECTED_REGIONS_LIMITS = {16u << 20, 2048};

}  // namespace

// The return value says whether an aid ran, and result, written only then, says how it ended;
// execute goes on to the cable work on false. m_sof_debug wins over m_smh_test, and text in
// m_smh_test that is neither of the two names is taken as the path of an expected-regions file.
bool FIDQ_FRAMEWORK::run_hidden_test_aid(bool& result)
{
    if (!m_sof_debug.empty())
        result = run_sof_debug();
    else if (m_smh_test == "test_smh_region")
        result = run_smh_region_test();
    else if (m_smh_test == "compare_database")
        result = run_compare_database();
    else if (!m_smh_test.empty())
        result = run_expected_regions_test();
    else
        return false;
    return true;
}

bool FIDQ_FRAMEWORK::run_sof_debug()
{
    FIDQ_CMD_ASSERT(FIO_FILE_SYSTEM::exists(m_sof_debug.c_str()));
    FIDQ_CMD_ASSERT(m_smh_frame != FIDQ_NEG_DWORD);
    FIDQ_CMD_ASSERT(m_smh_bit != FIDQ_NEG_DWORD);
    // The call inside the assertion does the work of this aid, so the macro has to evaluate its
    // argument in every build; the same holds in load_regtest_smh.
    FIDQ_CMD_ASSERT(m_manager->set_debug_sof(m_sof_debug, m_number_string, m_smh_frame, m_smh_bit));
    return true;
}

void FIDQ_FRAMEWORK::load_regtest_smh()
{
    FIDQ_CMD_ASSERT_TEXT(m_manager->set_regtest_smh(m_smh) == FIDQ_SMH_OK,
                         "m_manager->set_regtest_smh(m_smh) == FIDQ_SMH_NO_ERROR");
}

bool FIDQ_FRAMEWORK::run_smh_region_test()
{
    load_regtest_smh();
    const uint32_t revision = m_manager->get_smh_revision();
    // A revision outside 1 to 4 ends the aid as a success with nothing printed.
    if (revision < 1 || revision > SECTOR_MAP_REVISION)
        return true;
    std::cout << "SMH Test\n\n";
    uint32_t region = 0;
    if (revision == SECTOR_MAP_REVISION)
    {
        std::cout << "    Sector : " << m_smh_sector << "\n";
        // The sector lookup fills both flags, but this aid prints the region alone.
        bool cram_bit = false, sensitive = false;
        region = m_manager->get_smh_region(m_smh_sector, m_smh_frame, m_smh_bit, cram_bit, sensitive);
    }
    else
        region = m_manager->get_smh_region(m_smh_frame, m_smh_bit);
    std::cout << "    Frame  : " << m_smh_frame << "\n"
              << "    Bit    : " << m_smh_bit << "\n"
              << "    Region : " << region << "\n"
              << std::flush;
    return true;
}

bool FIDQ_FRAMEWORK::run_compare_database()
{
    load_regtest_smh();
    // An older map has no sectors to compare, so the aid succeeds here before the chain is
    // touched.
    if (m_manager->get_smh_revision() != SECTOR_MAP_REVISION)
        return true;
    if (!create_chain() || m_active_device_count == 0)
        return false;
    // Different, map configuration and database configuration bits.
    uint64_t totals[3] = {0, 0, 0};
    // The totals add up over the devices, so they are printed once, after the last one.
    for (uint32_t i = 0; i < m_active_device_count; ++i)
        if (!compare_device_database(m_active_device_info[i], totals))
            return false;
    std::cout << "Different count:\t" << totals[0] << "\n"
              << "Total SMH CRAM Count:\t" << totals[1] << "\n"
              << "Total Database CRAM Count:\t" << totals[2] << "\n"
              << std::flush;
    // Differences show in the printed counts only; they do not fail the run.
    return true;
}

// Compares the first sector of each sector type bit by bit and lets it stand for the others of its
// type. A device without sector-based data adds nothing and still passes.
bool FIDQ_FRAMEWORK::compare_device_database(const FIDQ_ACTIVE_DEVICE_INFO& info, uint64_t totals[3])
{
    std::cout << "SMH compare database\n\n";
    FIDQ_ASSISTANT* assistant = m_manager->get_assistant(info.pos - 1);
    FIDQ_CMD_ASSERT_TEXT(assistant != nullptr, "m_manager->get_assistant(m_active_device_info[i].pos - 1) != NULL");
    const FIDQ_FID* fid = assistant->get_fid();
    if (fid->algo_type != SECTOR_BASED_DATA || fid->type2 == nullptr)
        return true;
    for (uint32_t type = 0; type < fid->type2->sectors.size(); ++type)
    {
        const std::vector<FIDQ_SECTOR_INFO>& sectors = fid->type2->sectors[type].infos;
        uint32_t smh_frames = 0, smh_bits = 0;
        // A type with no sectors, or whose first sector the map cannot size, is left out of all
        // three totals.
        if (sectors.empty() || !m_manager->get_sector_info(sectors[0].index, smh_frames, smh_bits))
            continue;
        const FIDQ_SECTOR_INFO& database = sectors[0];
        std::cout << "    Sector Type   : " << type << "\n"
                  << "    Database Sector Size : " << database.frames << "\n"
                  << "    Database Frame Size  : " << database.bits_per_frame << "\n"
                  << "    SMH Sector Size : " << smh_frames << "\n"
                  << "    SMH Frame Size: " << smh_bits << "\n";
        uint64_t counts[3] = {0, 0, 0};
        // The database's dimensions bound the walk, not the map's; the sizes printed above show
        // where the two disagree.
        for (uint32_t frame = 0; frame < database.frames; ++frame)
            for (uint32_t bit = 0; bit < database.bits_per_frame; ++bit)
            {
                // Phantom means a position that holds no configuration bit.
                const bool database_phantom = !assistant->is_cram_bit(database.index, frame, bit, false);
                bool cram_bit = false, sensitive = false;
                const uint32_t region = m_manager->get_smh_region(database.index, frame, bit, cram_bit, sensitive);
                const bool smh_phantom = !cram_bit;
                if (database_phantom != smh_phantom)
                {
                    ++counts[0];
                    // Differences in every frame are counted, but only those of frames 0 and 1 are
                    // listed, to bound the output.
                    if (frame < 2)
                        std::cout << "Sector : " << database.index << ",\t" << "Frame  : " << frame << ",\t"
                                  << "Bit  :" << bit << ",\t" << "Database phantom: " << database_phantom << ",\t"
                                  << "Smh phantom  : " << smh_phantom << ",\t" << "Region : " << region << "\n";
                }
                counts[1] += smh_phantom ? 0 : 1;
                counts[2] += database_phantom ? 0 : 1;
            }
        // Scales the one compared sector to its whole type: 3 differences in a type of 10 sectors
        // add 30.
        for (int k = 0; k < 3; ++k)
            totals[k] += counts[k] * sectors.size();
    }
    return true;
}

// The expected regions are read as a regular file of bounded lines: a FIFO
// or a device once waited or read for ever.
bool FIDQ_FRAMEWORK::run_expected_regions_test()
{
    std::vector<std::string> lines;
    FIO_READ_ERROR error;
    if (!fio_read_lines(m_smh_test, EXPECTED_REGIONS_LIMITS, lines, error))
    {
        fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR("Expected regions: " + error.message));
        return false;
    }
    load_regtest_smh();
    // A group is sector, frame, bit, region for a revision 4 map, and frame, bit, region
    // otherwise.
    const uint32_t group_size = m_manager->get_smh_revision() == SECTOR_MAP_REVISION ? 4 : 3;
    uint32_t tested_size = 0;
    for (std::string line : lines)
    {
        line = fidq_cmd_trim(line);
        if (line.empty())
            continue;
        const PGM_DWORD_GROUPS groups = PGM_COMMON::get_dword_groups(line, group_size);
        // A line that is not blank must give 1 to 32 groups, so one that yields none is an error
        // and not skipped.
        FIDQ_CMD_ASSERT(groups.size() != 0 && groups.size() <= 32);
        std::cout << "Parsed count: " << groups.size() << "\n";
        for (const auto& group : groups)
        {
            bool cram_bit = false, sensitive = false;
            const uint32_t region = group_size == 4
                                        ? m_manager->get_smh_region(group[0], group[1], group[2], cram_bit, sensitive)
                                        : m_manager->get_smh_region(group[0], group[1]);
            // Counting from the end serves both layouts: the region is at index 3 of four values
            // or 2 of three, with the bit and the frame just before it.
            const uint32_t expected = group[group_size - 1];
            if (region != expected)
            {
                if (group_size == 4)
                    std::cout << "Sector: " << group[0] << ", ";
                std::cout << "Frame: " << group[group_size - 3] << ", Bit: " << group[group_size - 2] << " => "
                          << region << " (fid) vs " << expected << " (python)\n"
                          << std::flush;
                // The first mismatch is raised here, after its details have been flushed.
                FIDQ_CMD_ASSERT_TEXT(false, "Mismatch");
            }
            ++tested_size;
        }
    }
    // In this aid m_smh_region holds the number of groups the file must contain, not a region, so
    // a file cut short does not pass.
    FIDQ_CMD_ASSERT(tested_size == m_smh_region);
    return true;
}
