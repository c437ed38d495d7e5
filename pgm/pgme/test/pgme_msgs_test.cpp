// The engine's message catalog: every message with its id and text, the id
// registration, the JTAG error decoding and the bounded copy.
#include "pgme_msgs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>

namespace {

// Arguments every catalog function is called with: ints 11, 22, ... and
// texts "t1", "t2", ... by position.
const int a1 = 11, a2 = 22, a3 = 33, a4 = 44, a5 = 55;
const std::string s1 = "t1", s2 = "t2", s3 = "t3";

#define TEST_ARGS_P0
#define TEST_ARGS_PI a1
#define TEST_ARGS_PS s1
#define TEST_ARGS_PII a1, a2
#define TEST_ARGS_PIS a1, s2
#define TEST_ARGS_PSI s1, a2
#define TEST_ARGS_PSS s1, s2
#define TEST_ARGS_PIII a1, a2, a3
#define TEST_ARGS_PISS a1, s2, s3
#define TEST_ARGS_PSII s1, a2, a3
#define TEST_ARGS_PIIIII a1, a2, a3, a4, a5

struct BUILT
{
    char kind;
    const char* name;
    unsigned id;
    const char* table_text;
    std::unique_ptr<MSG_BASE> message;
};

std::vector<BUILT> build_every_message()
{
    std::vector<BUILT> built;
#define TEST_X(kind, name, id, params, text) \
    built.push_back({#kind[0], #name, id, text, std::unique_ptr<MSG_BASE>(MSG_PGME::kind::name(TEST_ARGS_##params))});
    PGME_MESSAGE_TABLE(TEST_X)
#undef TEST_X
    return built;
}

// The table text with its placeholders filled from the arguments above.
std::string expected_text(const std::string& text)
{
    static const std::map<std::string, std::string> values = {
        {"1d", "11"}, {"2d", "22"}, {"3d", "33"}, {"4d", "44"}, {"5d", "55"},
        {"1s", "t1"}, {"2s", "t2"}, {"3s", "t3"}};
    std::string out;
    std::regex placeholder("%([0-9])!([ds])!");
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
    {
        out.append(last, text.cbegin() + it->position());
        out += values.at((*it)[1].str() + (*it)[2].str());
        last = text.cbegin() + it->position() + it->length();
    }
    out.append(last, text.cend());
    return out;
}

TEST(PgmeMessages, EveryMessageBuildsWithItsIdKindAndText)
{
    std::vector<BUILT> built = build_every_message();
    ASSERT_EQ(built.size(), 127u);
    std::map<char, int> per_kind;
    const std::map<char, MSG_KIND> kinds = {
        {'E', MSG_KIND_ERROR}, {'I', MSG_KIND_INFO}, {'W', MSG_KIND_WARNING}, {'O', MSG_KIND_OUTPUT}};
    for (const BUILT& b : built)
    {
        ++per_kind[b.kind];
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.message->get_id(), b.id);
        EXPECT_EQ(b.message->get_kind(), kinds.at(b.kind));
        EXPECT_EQ(b.message->get_text(), expected_text(b.table_text));
        EXPECT_EQ(b.message->get_key(), std::string(1, b.kind) + "PGME_" + b.name);
    }
    EXPECT_EQ(per_kind['E'], 84);
    EXPECT_EQ(per_kind['I'], 31);
    EXPECT_EQ(per_kind['W'], 11);
    EXPECT_EQ(per_kind['O'], 1);
}

TEST(PgmeMessages, TextsThatReorderOrRepeatPlaceholders)
{
    std::unique_ptr<MSG_E> idcode(MSG_PGME::E::DEVICE_IDCODE_ERROR(3, "AAAA", "BBBB"));
    EXPECT_NE(idcode->get_text().find("Expected JTAG ID code 0xAAAA for device 3, but found JTAG ID code 0xBBBB."),
              std::string::npos);
    std::unique_ptr<MSG_W> spi(MSG_PGME::W::PGME_SPI_SPECIAL_SUPPORT(64, 32, 1));
    EXPECT_NE(spi->get_text().find("64Mb, is larger than the Serial Flash device, 32Mb at device 1"),
              std::string::npos);
    EXPECT_NE(spi->get_text().find("Only the first 32Mb"), std::string::npos);
    std::unique_ptr<MSG_E> condone(MSG_PGME::E::DEVICE_CONDONE_ERROR(2));
    EXPECT_NE(condone->get_text().find("209014"), std::string::npos);
}

TEST(PgmeMessages, RegistrationListHoldsEveryPostedMessageWithItsType)
{
    std::map<unsigned, MSG_POST_TYPE> listed;
    for (unsigned i = 0; i < PGME_MSG_ID_COUNT; ++i)
        listed[pgme_msg_ids[i]] = pgme_msg_id_types[i];
    // Every row but the acknowledged ones is registered, each id once.
    ASSERT_EQ(listed.size(), PGME_MSG_ID_COUNT);
    unsigned posted_rows = 0;
    for (unsigned i = 0; i < pgme_msg_catalog_count; ++i)
        posted_rows += pgme_msg_catalog[i].kind != 'O';
    EXPECT_EQ(posted_rows, PGME_MSG_ID_COUNT);
    for (unsigned i = 0; i < pgme_msg_catalog_count; ++i)
    {
        const MSG_CATALOG_ENTRY& entry = pgme_msg_catalog[i];
        SCOPED_TRACE(entry.name);
        const std::string literal = entry.literal;
        const std::string key = std::string("/") + entry.kind + "PGME_" + entry.name;
        EXPECT_EQ(literal.substr(literal.size() - key.size()), key);
        if (entry.kind == 'O')
        {
            EXPECT_EQ(listed.count(entry.id), 0u);
            continue;
        }
        ASSERT_EQ(listed.count(entry.id), 1u);
        const MSG_POST_TYPE want =
            entry.kind == 'E' ? MSG_POST_TYPE_ERROR : entry.kind == 'I' ? MSG_POST_TYPE_INFO : MSG_POST_TYPE_WARNING;
        EXPECT_EQ(listed[entry.id], want);
        MSG_POST_TYPE registered;
        EXPECT_TRUE(MSG_INDEX::get_default_index().get_post_type(entry.id, registered));
        EXPECT_EQ(registered, want);
    }
}

TEST(PgmeMessages, SuppressedInformationAndWarningsGiveNullMessages)
{
    MSG_TEST_SUPPRESS suppress({209033, 16139, 209013});
    std::unique_ptr<MSG_I> info(MSG_PGME::I::SERVER_ERROR());
    EXPECT_NE(dynamic_cast<MSG_I_NULL*>(info.get()), nullptr);
    std::unique_ptr<MSG_W> warning(MSG_PGME::W::ENFORCE_FULLCHIP_OPERATION(1));
    EXPECT_NE(dynamic_cast<MSG_W_NULL*>(warning.get()), nullptr);
    // Errors are never looked up.
    std::unique_ptr<MSG_E> error(MSG_PGME::E::CONDONE_ERROR());
    EXPECT_EQ(error->get_id(), 209013u);
}

// Each JTAG client code and the message it turns into (id 0: none).
TEST(PgmeMessages, DecodeErrorMapsEveryClientCode)
{
    std::map<unsigned, unsigned> mapped = {
        {0, 0}, {80, 0}, {2, 209052}, {32, 209036}, {36, 209035}, {88, 209035}, {81, 209034}, {82, 209033},
        {83, 209032}, {85, 209041}, {86, 209037}, {87, 209040}, {90, 11098}};
    for (unsigned code = 0; code <= 300; ++code)
    {
        if (code == 43 || code == 50)
            continue;  // need the client's error text, below
        SCOPED_TRACE(code);
        MSG_CAPTURE capture;
        decode_error(code);
        const auto messages = capture.messages();
        const auto found = mapped.find(code);
        const unsigned want = found != mapped.end() ? found->second : 209053;
        if (want == 0)
        {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].id, want);
        EXPECT_EQ(messages[0].kind, code == 82 ? MSG_KIND_INFO : MSG_KIND_ERROR);
        if (want == 209053)
        {
            EXPECT_EQ(messages[0].text, "Unexpected error in JTAG server -- error code " + std::to_string(code));
        }
    }
}

TEST(PgmeMessages, DecodeErrorOfSuppressedServerErrorShowsNothing)
{
    MSG_TEST_SUPPRESS suppress({209033});
    MSG_CAPTURE capture;
    decode_error(82);
    EXPECT_TRUE(capture.messages().empty());
    decode_error(81);
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 209034));
}

TEST(PgmeMessages, DeviceInUseWithoutHolderIsAnInternalError)
{
    vji_test_reset();
    MSG_CAPTURE capture;
    const bool ran = msg_run_guarded([] { decode_error(43); });
    if (vji_get_error_info() == nullptr)
    {
        EXPECT_FALSE(ran);
        const auto errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text, "txt != NULL");
        EXPECT_EQ(errors[0].module, "PGME");
    }
}

TEST(PgmeMessages, CopyStrStopsAtTheStopCharacterAndTheSize)
{
    struct CASE
    {
        std::string source;
        int size;
        std::string expected;
    };
    const std::vector<CASE> cases = {
        {"abc\nxyz", 64, "abc"},
        {std::string(100, 'q'), 64, std::string(63, 'q')},
        {"abc", 1, ""},
        {"\nabc", 64, ""},
        {"abc", 3, "ab"},
    };
    for (const CASE& c : cases)
    {
        char buffer[128];
        std::fill(std::begin(buffer), std::end(buffer), 'X');
        pgme_copy_str(buffer, c.source.c_str(), '\n', c.size);
        EXPECT_EQ(std::string(buffer), c.expected) << c.source;
    }
}

TEST(PgmeMessages, DebugOutletsCarryTheModuleTag)
{
    std::unique_ptr<MSG_D> line(MSG_PGME::DEBUG_MSG("value %d", 5));
    EXPECT_EQ(line->get_text(), "value 5");
    EXPECT_EQ(line->get_module(), "PGME");
    EXPECT_EQ(line->get_level(), 2);
    std::unique_ptr<MSG_D> deep(MSG_PGME::DEBUG_MSG(4, "x"));
    EXPECT_EQ(deep->get_level(), 4);
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    pgme_msg_debug("trace %s", "here");
    const auto lines = capture.of_kind(MSG_KIND_DEBUG);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "trace here");
    EXPECT_EQ(lines[0].module, "PGME");
}

}  // namespace
