// The algorithm base: participation counts, the stub slots, progress,
// reshaping of the per-element arrays, the family mask.
#include "pgme_algorithm.h"

#include "messaging.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

class TEST_ALGORITHM : public PGME_ALGORITHM
{
public:
    TEST_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* chain, const char* name,
                   std::vector<unsigned> families)
        : PGME_ALGORITHM(programmer, chain, nullptr, name, "test algorithm", "1.0", false)
    {
        for (unsigned family : families)
            set_family_mask(family);
    }
};

// The internal-error condition that a call reports ("" when it returns).
std::string internal_error_of(const std::function<void()>& call)
{
    MSG_CAPTURE capture;
    if (msg_run_guarded(call))
        return "";
    const auto errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    return errors.empty() ? "?" : errors[0].text;
}

class PgmeAlgorithm : public ::testing::Test
{
protected:
    PGM_CHAIN_ELEMENT* add(const char* device, unsigned mask)
    {
        m_owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device(std::string(device))));
        PGM_CHAIN_ELEMENT* element = m_owned.back().get();
        element->set_operation_mask(mask);
        element->set_position(uint32_t(m_chain.size()));
        m_chain.push_back(element);
        return element;
    }

    // A chain with an element for each rule of the count.
    void build_rule_chain()
    {
        add("ZB3032A", 0x1);                                      // 0 plain CPLD
        add("ZB3032A", 0x800);                                    // 1 trace only
        add("ZD5A20", 0x0)->setup_child_device("ZS16", 0x2, false);  // 2 serial flash child
        add("ZD5A20", 0x1)->handled_by_unified = true;            // 3 handled by the library bridge
        PGM_CHAIN_ELEMENT* ufp = add("ZM2P32", 0x0);              // 4 soft-CPU flash element
        ufp->setup_child_device("CFI_128Mb", 0x1, false);
        ufp->ufp_element = true;
        add("ZM2P32", 0x0)->setup_child_device("CFI_128Mb", 0x1, false);  // 5 children count
        PGM_CHAIN_ELEMENT* pfl = add("ZD5A20", 0x1);              // 6 parallel-loader child, no page
        pfl->has_pfl_child = true;
        pfl->setup_child_device("CFI_128Mb", 0x1, false);
        add("ZQ02SA", 0x1);                                       // 7 flash FPGA image
        add("ZQ02SA", 0x1)->set_filename("key.ekp");              // 8 flash FPGA key file
        add("ZD5A20", 0x1)->set_filename("key.ekp");              // 9 key file
    }

    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> m_owned;
    std::vector<PGM_CHAIN_ELEMENT*> m_chain;
};

struct COUNT_CASE
{
    const char* name;
    std::vector<unsigned> families;
    unsigned mask;
    unsigned index;
    bool qpfl;
    unsigned expected;
};

TEST_F(PgmeAlgorithm, ParticipationFollowsTheRulesInOrder)
{
    build_rule_chain();
    const unsigned all = PGME_ALL_DEVICES;
    const COUNT_CASE cases[] = {
        {"CPLD", {38}, 0x1, 0, false, 1},
        {"CPLD", {38}, 0x1, 1, false, 0},  // the trace bit alone asks for nothing
        {"CPLD", {38}, 0xFFFFFFFF, all, false, 1},
        {"CPLD", {38}, 0x2, all, false, 0},
        {"SFL", {10}, 0x2, 2, false, 1},
        {"SFL", {10}, 0x1, 2, false, 0},
        {"SRAM", {19}, 0x1, 2, false, 0},  // no serial family: the element's own mask
        {"SRAM", {19}, 0x1, 3, false, 0},  // handled by the library bridge
        {"SRAM", {19}, 0x1, 6, false, 1},
        {"SRAM", {19}, 0x1, 9, false, 0},
        {"OTHER", {23}, 0x1, 4, false, 0},  // soft-CPU flash: own mask only
        {"OTHER", {23}, 0x1, 5, false, 1},  // children's masks count
        {"PFL", {37}, 0x1, 6, false, 0},    // no flash page behind the loader
        {"PFL", {37}, 0x1, 6, true, 0},
        {"Brelk 10", {67}, 0x1, 7, false, 1},
        {"Brelk 10", {}, 0x1, 7, false, 0},
        {"SRAM", {67}, 0x1, 7, false, 0},
        {"Brelk 10 EKP", {67}, 0x1, 7, false, 0},
        {"Brelk 10 EKP", {67}, 0x1, 8, false, 1},
        {"EKP", {19}, 0x1, 9, false, 1},
        {"EKP", {19}, 0x1, 6, false, 0},  // an ordinary element counts 0 for the key family
        {"SRAM", {19, 67}, 0x1, all, false, 1},
    };
    for (const COUNT_CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " index " + std::to_string(c.index));
        TEST_ALGORITHM algorithm(nullptr, &m_chain, c.name, c.families);
        EXPECT_EQ(algorithm.n_active(c.mask, c.qpfl, false, c.index), c.expected);
    }
}

TEST_F(PgmeAlgorithm, ParticipationErrorsAreReported)
{
    std::vector<PGM_CHAIN_ELEMENT*> empty;
    TEST_ALGORITHM none(nullptr, &empty, "CPLD", {38});
    EXPECT_EQ(none.n_active(1, false, false, PGME_ALL_DEVICES), 0u);
    // A position past the chain is reported through the messages.
    EXPECT_EQ(internal_error_of([&] { none.n_active(1, false, false, 0); }), "index < device_chain()->size()");

    PGM_CHAIN_ELEMENT* two = add("ZD5A20", 0x1);
    two->setup_child_device("ZS16", 0x1, false);
    two->setup_child_device("ZS16", 0x1, false);
    TEST_ALGORITHM sfl(nullptr, &m_chain, "SFL", {10});
    EXPECT_EQ(internal_error_of([&] { sfl.n_active(1, false, false, 0); }), "element->get_n_children() == 1");

    std::vector<PGM_CHAIN_ELEMENT*> holes{nullptr};
    TEST_ALGORITHM null_element(nullptr, &holes, "CPLD", {38});
    EXPECT_EQ(internal_error_of([&] { null_element.n_active(1, false, false, 0); }), "element != NULL");
}

TEST_F(PgmeAlgorithm, OperationSlotsOfTheBaseAreNotDefined)
{
    build_rule_chain();
    TEST_ALGORITHM a(nullptr, &m_chain, "CPLD", {38});
    const std::vector<std::function<void()>> stubs = {
        [&] { a.init(0); }, [&] { a.read_silicon_id(0); }, [&] { a.read_id_code(0, true, true); },
        [&] { a.read_user_code(0); }, [&] { a.erase(0); }, [&] { a.program(0); }, [&] { a.configure(0); },
        [&] { a.blank_check(0); }, [&] { a.verify(0); }, [&] { a.exam(0); }, [&] { a.secure(0); },
        [&] { a.status(0); }, [&] { a.end(0); }, [&] { a.read_jic_silicon_id(0); },
        [&] { a.get_jic_device_name_from_id(m_chain, 0); }, [&] { a.get_cfi_string(0); },
        [&] { a.set_active_device(0, 1); }, [&] { a.reset_flags(); },
    };
    for (size_t i = 0; i < stubs.size(); ++i)
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded(stubs[i])) << i;
        const auto errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        ASSERT_EQ(errors.size(), 1u) << i;
        EXPECT_EQ(errors[0].text, "virtual function not defined");
        EXPECT_EQ(errors[0].module, "PGME");
    }
    EXPECT_EQ(a.device_chain(), &m_chain);
    EXPECT_STREQ(a.get_name(), "CPLD");
    EXPECT_EQ(internal_error_of([&] { a.get_id_index(3); }), "Illegal tap position");
}

TEST_F(PgmeAlgorithm, FamilyMaskHoldsNumbersUpTo71)
{
    PGME_FAMILY_MASK mask;
    for (unsigned family : {0u, 7u, 8u, 37u, 67u, 71u, 72u, 200u})
        mask.set_family_mask(family);
    for (unsigned family = 0; family < 80; ++family)
    {
        const bool set = family == 0 || family == 7 || family == 8 || family == 37 || family == 67 || family == 71;
        EXPECT_EQ(mask.is_set(family), set) << family;
    }
}

std::vector<unsigned> reported;
void record(unsigned percent)
{
    reported.push_back(percent);
}

TEST_F(PgmeAlgorithm, ProgressReportsPercentOfTheTotalOncePerValue)
{
    reported.clear();
    build_rule_chain();
    PGME_PROGRAMMER engine;
    engine.set_progress_func(record);
    TEST_ALGORITHM a(&engine, &m_chain, "CPLD", {38});
    a.progress_indicator(10);  // no total yet: nothing to report against
    a.set_progress_total(200);
    a.progress_indicator(0);
    for (int i = 0; i < 8; ++i)
        a.progress_indicator(25);
    a.progress_indicator(0);
    EXPECT_EQ(reported, (std::vector<unsigned>{12, 25, 37, 50, 62, 75, 87, 100}));

    // Another engine's run keeps its own count.
    reported.clear();
    PGME_PROGRAMMER other;
    TEST_ALGORITHM b(&other, &m_chain, "CPLD", {38});
    b.set_progress_total(100);
    a.progress_indicator(0);
    b.progress_indicator(30);
    a.progress_indicator(100);
    b.progress_indicator(0);
    a.progress_indicator(100);
    EXPECT_EQ(reported, (std::vector<unsigned>{50, 100}));
}

TEST_F(PgmeAlgorithm, ArraysFollowElementsTakenOutAndPutBack)
{
    for (int i = 0; i < 4; ++i)
        add("ZB3032A", 0x1);
    TEST_ALGORITHM a(nullptr, &m_chain, "CPLD", {38});
    for (unsigned i = 0; i < 4; ++i)
        a.get_op_mask()[i].set(i + 1, true);  // entry i carries flag i + 1
    // Element 1 leaves the chain: positions count from 1.
    m_chain.erase(m_chain.begin() + 1);
    EXPECT_FALSE(a.shift_element_setting_by_index(0, true));
    ASSERT_TRUE(a.shift_element_setting_by_index(2, true));
    EXPECT_TRUE(a.get_op_mask()[0].get(1));
    EXPECT_TRUE(a.get_op_mask()[1].get(3));
    EXPECT_TRUE(a.get_op_mask()[2].get(4));
    // An element comes back at the front: a cleared entry takes its place.
    m_chain.insert(m_chain.begin(), m_owned[1].get());
    EXPECT_FALSE(a.shift_element_setting_by_index(3, false));
    ASSERT_TRUE(a.shift_element_setting_by_index(0, false));
    for (unsigned n = 0; n < 14; ++n)
        EXPECT_FALSE(a.get_op_mask()[0].get(n));
    EXPECT_TRUE(a.get_op_mask()[1].get(1));
    EXPECT_TRUE(a.get_op_mask()[3].get(4));
}

}  // namespace

namespace {

TEST_F(PgmeAlgorithm, PirNumbersComeBackAsTheKeyedStreamInHexadecimal)
{
    TEST_ALGORITHM a(nullptr, &m_chain, "CPLD", {38});
    const std::string first = a.encrypt_pir_number("PIR-0042");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, a.encrypt_pir_number("PIR-0043"));
    // The work file is gone again.
    const std::string folder = std::filesystem::path(cfg_get_user_ini_file_path()).parent_path().string();
    EXPECT_FALSE(std::filesystem::exists(folder + "/temppir"));
}

}  // namespace
