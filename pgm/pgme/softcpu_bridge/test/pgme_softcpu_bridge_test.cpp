// The engine's soft-CPU flash bridge on the simulated board "softcpu_flashes":
// a chain element marked as soft-CPU flash, its children handed one by one
// to the soft-CPU flash programmer inside one engage run, and the order of
// the passes of the algorithm-library bridge around them.
#include "pgme_family_step.h"
#include "pgme_sim_fixture.h"
#include "pgme_softcpu_bridge_step.h"
#include "pgme_softcpu_flash_bridge.h"
#include "pgme_unified_algorithm.h"

#include "memarea.h"
#include "messaging.h"
#include "tova2_flash_programmer_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr unsigned BOARD_ID = 13;
constexpr uint32_t SERIAL_BASE = 0x300000;  // the SPI controller is found at base + 0x200
constexpr uint32_t SERIAL_SECTORS = 32;

std::vector<std::string> g_passes;
unsigned g_failing_type = 0xFFFFFFFF;

// Records the passes it is asked for; the pass of g_failing_type fails.
class RECORDING_BRIDGE : public PGME_UNIFIED_ALGORITHM
{
public:
    RECORDING_BRIDGE(PGME_PROGRAMMER* engine, PGME_CHAIN* chain) : PGME_UNIFIED_ALGORITHM(engine, chain, nullptr) {}
    bool init(unsigned) override
    {
        g_passes.push_back("init");
        return true;
    }
    int program(unsigned type, bool*, unsigned) override
    {
        g_passes.push_back(std::to_string(type));
        return type == g_failing_type ? 0 : 1;
    }
    void remove_pgmalgo_elements() override { g_passes.push_back("remove"); }
};

PGME_UNIFIED_ALGORITHM* make_recording_bridge(PGME_PROGRAMMER* engine, PGME_CHAIN* chain)
{
    return new RECORDING_BRIDGE(engine, chain);
}

size_t count(const std::vector<std::string>& texts, const std::string& text)
{
    return size_t(std::count_if(texts.begin(), texts.end(),
                                [&](const std::string& t) { return t.find(text) != std::string::npos; }));
}

std::vector<unsigned char> pattern(size_t size, unsigned seed)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 29 + seed + i / 509);
    return bytes;
}

class PgmeSoftCpuBridge : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SIM_FIXTURE::SetUp();
        use_boards("softcpu_flashes");
        ASSERT_TRUE(m_engine.set_hardware(BOARD_ID));
        g_passes.clear();
        g_failing_type = 0xFFFFFFFF;
        make_chain({"ZQ02SA"}, 0);
        element().ufp_element = true;
        element().set_ufp_instance(0);
        element().set_ufp_flash_base(SERIAL_BASE);
    }
    void TearDown() override
    {
        pgme_set_unified_algorithm_factory(nullptr);
        m_engine.set_user_stop(false);
        TOVA2_PROGRAMMER_ENGINE::set_user_stop(false);
        PGME_SIM_FIXTURE::TearDown();
    }

    PGM_CHAIN_ELEMENT& element() { return *m_chain.front(); }

    // A serial flash child with the image at offset (none when empty).
    void add_child(uint32_t mask, const std::string& file_name, uint32_t offset = 0,
                   const std::vector<unsigned char>& image = {}, const std::string& display = "Kelso flash")
    {
        ASSERT_TRUE(element().setup_child_device("QSPI_512Mb", mask, false));
        const unsigned i = element().get_n_children(7) - 1;
        const std::string path = m_dir.string() + "/" + file_name;
        if (!image.empty())
        {
            MEMAREA area;
            area.insert_data(offset, image.data(), uint32_t(image.size()));
            area.write_file(path.c_str());
        }
        element().set_child_filename(i, path);
        element().set_child_user_display_name(i, display);
    }

    bool engage() { return m_engine.engage(PGM_JTAG, &m_chain, false, nullptr); }
};

}  // namespace

TEST_F(PgmeSoftCpuBridge, ChildrenAreProgrammedAndReadBackInOneRun)
{
    const std::vector<unsigned char> image = pattern(0x12345, 3);
    add_child(PGM_OP_PROGRAM | PGM_OP_VERIFY, "serial.srec", 0x100, image);
    add_child(PGM_OP_EXAMINE, "serial.srec");
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    ASSERT_TRUE(engage());
    const auto debug = capture.texts(MSG_KIND_DEBUG);
    EXPECT_EQ(count(debug, "Performing Tova II Flash Programming..."), 1u);
    EXPECT_EQ(count(debug, "Read filename = " + (m_dir / "tmp/untitled.flash").string()), 1u);
    EXPECT_EQ(count(capture.texts(MSG_KIND_INFO), "Using cable \"ByteLancer II [USB-30]\", device 1, instance 0x00"), 2u);

    // The read covers the whole flash: the image where it was programmed,
    // erased bytes around it.
    MEMAREA back;
    ASSERT_EQ(back.read_file((m_dir / "tmp/untitled.flash").c_str()), MEMAREA_OK);
    EXPECT_EQ(back.total(), uint64_t(SERIAL_SECTORS) * 0x10000);
    std::vector<unsigned char> read;
    while (read.size() < 0x100 + image.size())
    {
        uint32_t found = 0, length = 0;
        const unsigned char* bytes = nullptr;
        ASSERT_TRUE(back.extract_data(uint32_t(read.size()), 0x10000, found, length, bytes));
        ASSERT_EQ(found, read.size());
        read.insert(read.end(), bytes, bytes + length);
    }
    EXPECT_TRUE(std::all_of(read.begin(), read.begin() + 0x100, [](unsigned char b) { return b == 0xFF; }));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), read.begin() + 0x100));
}

TEST_F(PgmeSoftCpuBridge, EachChildRunsWithItsOwnFlagsAndData)
{
    // An Erase child, then a Program-only child: the second run erases only
    // what its image needs, not the whole flash again.
    add_child(PGM_OP_ERASE, "unused.srec");
    add_child(PGM_OP_PROGRAM, "b.srec", 0x40000, pattern(0x800, 9));
    {
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        ASSERT_TRUE(engage());
        // The erase child lists every sector once; no second full erase.
        EXPECT_EQ(count(capture.texts(MSG_KIND_DEBUG), "Already erased") +
                      count(capture.texts(MSG_KIND_DEBUG), "Needs erasing"),
                  size_t(SERIAL_SECTORS));
    }
    // A reading child, then a programming one: the read flag stays with the
    // first child. A quad serial child's name passes it as serial flash too.
    element().clear_children();
    add_child(PGM_OP_EXAMINE, "b.srec");
    add_child(PGM_OP_PROGRAM, "b.srec", 0x40000, pattern(0x800, 9), "Kelsq flash");
    {
        MSG_CAPTURE capture;
        EXPECT_TRUE(engage());
    }
    // Without a run the files are only loaded: each child's data alone is
    // left in the programmer, none of the children before it.
    element().clear_children();
    add_child(PGM_OP_PROGRAM, "a.srec", 0, pattern(0x1000, 1));
    add_child(PGM_OP_PROGRAM, "c.srec", 0x80000, pattern(0x300, 2));
    EXPECT_FALSE(PGME_SOFTCPU_FLASH_BRIDGE::do_ufp(m_engine, &element(), false));
    EXPECT_EQ(m_engine.get_tova2_engine()->get_memory_area().total(), 0x300u);
}

TEST_F(PgmeSoftCpuBridge, StopsAndFailuresEndTheElement)
{
    // A stop requested before a child starts is honoured, whichever flag
    // carries it.
    add_child(PGM_OP_PROGRAM, "a.srec", 0, pattern(0x100, 4));
    for (int carrier = 0; carrier < 2; ++carrier)
    {
        SCOPED_TRACE(carrier == 0 ? "engine's stop" : "programmer's stop");
        if (carrier == 0)
            m_engine.set_user_stop(true);
        else
            TOVA2_PROGRAMMER_ENGINE::set_user_stop(true);
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_FALSE(PGME_SOFTCPU_FLASH_BRIDGE::do_ufp(m_engine, &element(), true));
        EXPECT_EQ(count(capture.texts(MSG_KIND_INFO), "Using cable"), 0u);
        m_engine.set_user_stop(false);
        TOVA2_PROGRAMMER_ENGINE::set_user_stop(false);
    }
    // A failing first child leaves the second unrun and fails the run.
    element().clear_children();
    add_child(PGM_OP_PROGRAM, "a.srec", 0, pattern(0x100, 4), "Flash");  // no CFI flash at this base
    add_child(PGM_OP_PROGRAM, "a.srec", 0, pattern(0x100, 4));
    {
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_FALSE(engage());
        EXPECT_EQ(count(capture.texts(MSG_KIND_DEBUG), "TovaII Flash Programmer Return Code = "), 1u);
        EXPECT_EQ(count(capture.texts(MSG_KIND_INFO), "Using cable"), 1u);
    }
    // Children without operations run nothing.
    element().clear_children();
    add_child(0, "a.srec");
    MSG_CAPTURE capture;
    EXPECT_TRUE(PGME_SOFTCPU_FLASH_BRIDGE::do_ufp(m_engine, &element(), true));
    EXPECT_EQ(count(capture.texts(MSG_KIND_INFO), "Using cable"), 0u);
}

TEST_F(PgmeSoftCpuBridge, AlgorithmLibraryPassesSurroundTheSoftCpuFlash)
{
    pgme_set_unified_algorithm_factory(&make_recording_bridge);
    add_child(PGM_OP_PROGRAM, "a.srec", 0, pattern(0x100, 5));
    // Pass 1 follows the parallel flash loaders.
    const std::vector<std::string> all = {"init", "0", "2", "13", "11", "1", "6", "4",
                                          "8",    "10", "7", "5", "9",  "12", "3", "remove"};
    {
        MSG_CAPTURE capture;
        EXPECT_TRUE(engage());
        EXPECT_EQ(g_passes, all);
        EXPECT_EQ(count(capture.texts(MSG_KIND_INFO), "Using cable"), 1u);
    }
    // A failed pass before the soft-CPU flash skips it and the later passes;
    // the added elements are still removed.
    g_passes.clear();
    g_failing_type = 2;
    MSG_CAPTURE capture;
    EXPECT_FALSE(engage());
    EXPECT_EQ(g_passes, (std::vector<std::string>{"init", "0", "2", "remove"}));
    EXPECT_EQ(count(capture.texts(MSG_KIND_INFO), "Using cable"), 0u);

    // A failed pass after the parallel flash loaders skips the final passes.
    g_passes.clear();
    g_failing_type = 1;
    MSG_CAPTURE failed_late;
    EXPECT_FALSE(engage());
    EXPECT_EQ(g_passes, (std::vector<std::string>{"init", "0", "2", "13", "11", "1", "remove"}));
}
