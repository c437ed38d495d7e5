// Thread awareness of the GDB server: the symbol exchange of a description,
// thread lists walked through control blocks in target memory, the texts
// and registers of threads, and descriptions that leave support off.
#include "gdb_test_target.h"

namespace {

std::string hex_name(const std::string& name, bool upper)
{
    std::string out;
    char pair[3];
    for (char c : name)
    {
        std::snprintf(pair, sizeof(pair), upper ? "%02X" : "%02x", static_cast<unsigned char>(c));
        out += pair;
    }
    return out;
}

std::string target_hex(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF,
                  value >> 24);
    return text;
}

// Control blocks as the built-in description reads them: +0 saved stack
// pointer, +4 next block, +8 priority.
constexpr uint32_t CURRENT_POINTER = 0x5000, LIST_POINTER = 0x5004, BLOCKS = 0x6000, BLOCK_SIZE = 16;
constexpr uint32_t SWITCH = 0x2100, SWITCH_PC = 0x10;  // as ucos_tasks.s places them

struct SYMBOL
{
    const char* name;
    uint32_t value;
};

class GdbThreads : public GdbTarget
{
protected:
    // count blocks; block i has priority priority(i) and stack 0x8000 + 0x10 * i.
    void blocks(uint32_t count, uint32_t running, uint32_t (*priority)(uint32_t))
    {
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < count; ++i)
            words.insert(words.end(), {0x8000 + 0x10 * i, i + 1 < count ? BLOCKS + BLOCK_SIZE * (i + 1) : 0,
                                       priority(i), 0});
        load(BLOCKS, words);
        load(CURRENT_POINTER, {BLOCKS + BLOCK_SIZE * running, BLOCKS});
    }
    // Answers every "qSymbol:" request from the table; the names asked for.
    std::vector<std::string> exchange_symbols(RSP_CLIENT& gdb, const SYMBOL* symbols, size_t count)
    {
        std::vector<std::string> asked;
        std::string reply = gdb.exchange("qSymbol::");
        while (reply.rfind("qSymbol:", 0) == 0 && asked.size() < 20)
        {
            const std::string hex = reply.substr(8);
            std::string name;
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                name += char(std::stoi(hex.substr(i, 2), nullptr, 16));
            asked.push_back(name);
            std::string answer = "qSymbol::" + hex;
            for (size_t i = 0; i < count; ++i)
                if (name == symbols[i].name)
                {
                    char value[16];
                    std::snprintf(value, sizeof(value), "%x", symbols[i].value);
                    answer = std::string("qSymbol:") + value + ":" + hex;
                }
            reply = gdb.exchange(answer);
        }
        EXPECT_EQ(reply, "OK");
        return asked;
    }
};

TEST_F(GdbThreads, BuiltInDescriptionListsTheKernelsThreads)
{
    // The kernel's data from test/data/ucos_tasks.s; GDB's answers from its
    // symbol list.
    const std::map<std::string, uint32_t> listed = load_source("ucos_tasks.s");
    std::vector<SYMBOL> symbols;
    for (const auto& [name, value] : listed)
        symbols.push_back({name.c_str(), value});
    RSP_CLIENT gdb(m_port);
    serve(60, "ucosii:");
    const std::vector<std::string> asked = exchange_symbols(gdb, symbols.data(), symbols.size());
    EXPECT_EQ(asked, (std::vector<std::string>{"OSCtxSw", "OSCtxSw_SWITCH_PC", "OSTCBCur", "OSTCBList",
                                               "OSTCBNext_OFFSET", "OSTCBPrio_OFFSET", "OSTCBStkPtr_OFFSET",
                                               "__vmt_data_end"}));
    // Ids are the 8-bit priority plus one; block 1 runs.
    EXPECT_EQ(gdb.exchange("qfThreadInfo"), "m1,2,3");
    EXPECT_EQ(gdb.exchange("qsThreadInfo"), "l");
    EXPECT_EQ(gdb.exchange("qC"), "QC2");
    EXPECT_EQ(gdb.exchange("qThreadExtraInfo,2"), hex_name("Running", false));
    EXPECT_EQ(gdb.exchange("qThreadExtraInfo,3"), hex_name("Ready", false));
    EXPECT_EQ(gdb.exchange("qThreadExtraInfo,9"), "");
    EXPECT_EQ(gdb.exchange("T3"), "OK");
    EXPECT_EQ(gdb.exchange("T9"), "E00");
    EXPECT_EQ(gdb.exchange("Hc3"), "E00");
    // A thread that does not run shows its saved stack pointer, and the
    // switch PC for the PC; other registers are live.
    EXPECT_EQ(gdb.exchange("P5=0d0c0b0a"), "OK");
    EXPECT_EQ(gdb.exchange("Hg3"), "OK");
    EXPECT_EQ(gdb.exchange("p1b"), target_hex(0x8020));
    EXPECT_EQ(gdb.exchange("p1c"), target_hex(0x8020));
    EXPECT_EQ(gdb.exchange("p20"), target_hex(SWITCH + SWITCH_PC));
    EXPECT_EQ(gdb.exchange("p5"), "0d0c0b0a");
    EXPECT_EQ(gdb.exchange("G" + std::string(49 * 8, 'x')), "E01");
    EXPECT_EQ(gdb.exchange("Hg9"), "E00");
    EXPECT_EQ(gdb.exchange("Hg0"), "OK");
    EXPECT_EQ(gdb.exchange("p1b"), "00000000");
    // The stop reply names the running thread.
    EXPECT_EQ(gdb.exchange("?").substr(0, 12), "T05thread:2;");
}

uint32_t id_of_index(uint32_t i)
{
    return i + 1;
}

// Ids of eight digits, so 300 of them take three replies.
uint32_t long_id_of_index(uint32_t i)
{
    return 0x10000000 + i;
}

TEST_F(GdbThreads, ThreeHundredThreadsPageThroughTheList)
{
    blocks(300, 0, long_id_of_index);
    // fp=$sp: the saved stack pointer; pc=$sp->4: the word above it.
    load(0x8000 + 0x10 * 4 + 4, {0x2468});
    RSP_CLIENT gdb(m_port);
    const SYMBOL symbols[] = {{"cur", CURRENT_POINTER}, {"list", LIST_POINTER}};
    serve(60, "big:current=*cur,first=*list,next=$t->4,id=$t->8,sp=$t->0,fp=$sp,pc=$sp->4");
    exchange_symbols(gdb, symbols, std::size(symbols));
    std::string all;
    int pages = 0;
    for (std::string reply = gdb.exchange("qfThreadInfo"); reply != "l"; reply = gdb.exchange("qsThreadInfo"))
    {
        ASSERT_EQ(reply[0], 'm') << reply;
        ASSERT_LE(reply.size(), 1024u + 9u);
        all += (all.empty() ? "" : ",") + reply.substr(1);
        ++pages;
    }
    std::string expected;
    for (uint32_t i = 0; i < 300; ++i)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%s%x", i == 0 ? "" : ",", long_id_of_index(i));
        expected += text;
    }
    EXPECT_EQ(all, expected);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(gdb.exchange("Hg10000004"), "OK");
    EXPECT_EQ(gdb.exchange("p1c"), target_hex(0x8040));
    EXPECT_EQ(gdb.exchange("p20"), target_hex(0x2468));
}

TEST_F(GdbThreads, AnEmptyListStillNamesTheRunningThread)
{
    // The kernel's list is empty while a control block runs (a kernel still
    // starting): the running thread is the list's only entry.
    blocks(2, 1, id_of_index);
    load(LIST_POINTER, {0});
    RSP_CLIENT gdb(m_port);
    const SYMBOL symbols[] = {{"cur", CURRENT_POINTER}, {"list", LIST_POINTER}};
    serve(60, "x:current=*cur,first=*list,next=$t->4,id=$t->8,sp=$t->0");
    exchange_symbols(gdb, symbols, std::size(symbols));
    EXPECT_EQ(gdb.exchange("qfThreadInfo"), "m2");
    EXPECT_EQ(gdb.exchange("T2"), "OK");
    EXPECT_EQ(gdb.exchange("T1"), "E00");
}

TEST_F(GdbThreads, DescriptionsThatLeaveSupportOff)
{
    struct CASE
    {
        const char* description;
        const char* list;
        const char* refused = nullptr;  // a symbol whose answer turns support off
    };
    const CASE cases[] = {
        {"current=*cur,first=*list,next=$t->4,id=$t->8,sp=$t->0", "l"},  // no ':'
        {"x:current=*cur,first=*list,next=$t->4,id=$t->8,sp=$t->0", "m1,2"},
        {"x:current=*cur,first=*list,next=$t->4,id=$t->8,sp=$sp", "l"},
        {"x:current=*cur,first=*list,next=$t->4,id=$t->0x10,sp=$t->0", "l"},
        {"x:current=cur,first=*list,next=$t->4,id=$t->8,sp=$t->0", "l"},
        {"x:current=*cur,first=*list,next=$t->4,id=$t->8,sp=$t->0,fp=*cur", "l"},
        {"x:current=*cur,first=*list,next=$t->4,id=$t->8,sp=$t->0,memlimit=$t", "l"},
        {"x:current=*cur,first=*list,next=$t->4,id=$t->8,sp=$t->0,memlimit=4294967295", "l"},
        {"x:current=*cur,first=*list,next=$t->4,id=($t->8:8)+1,sp=$t->0,pc=cur+2", "m2,3"},
        {"x:current=*cur,first=*list,next=$t->4,id=$t->8,sp=$t->0,missing_symbol=unknown", "l", "unknown"},
        // All ones is the table's mark of a value still needed.
        {"x:current=*cur,first=*list,next=$t->4,id=$t->8,sp=$t->0,fp=ones", "l", "ones"},
    };
    blocks(2, 0, id_of_index);
    const SYMBOL symbols[] = {{"cur", CURRENT_POINTER}, {"list", LIST_POINTER}, {"ones", 0xFFFFFFFF}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.description);
        RSP_CLIENT gdb(m_port);
        testing::internal::CaptureStdout();
        serve(60, c.description);
        exchange_symbols(gdb, symbols, std::size(symbols));
        const std::string list = gdb.exchange("qfThreadInfo");
        gdb.close();
        join();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(list, c.list);
        if (c.refused != nullptr)
        {
            EXPECT_NE(out.find("Unable to get symbol \"" + std::string(c.refused) +
                               "\" from GDB - thread support disabled\n"),
                      std::string::npos)
                << out;
        }
        m_server.reset();
    }
}

TEST(ThreadVars, ItemsAndSymbolsAreBounded)
{
    THREAD_VARS vars;
    const std::string long_symbol(300, 'a');
    const std::string text = "current=*" + long_symbol + ",first=" + std::string(130, '1') + ",next=$t->4";
    const char names[] = "current,first,next,id,sp,fp,pc,membase,memlimit";
    vars.initialise(text.data(), text.size(), names, sizeof(names) - 1);
    // The over-long symbol is malformed; the over-long item ends the parsing.
    EXPECT_EQ(vars.var(THREAD_VARS::CURRENT).kind, THREAD_VARS::MALFORMED);
    EXPECT_EQ(vars.var(THREAD_VARS::FIRST).expression(), "");
    EXPECT_EQ(vars.var(THREAD_VARS::NEXT).expression(), "");
    EXPECT_EQ(vars.needvalue(), nullptr);
}

}  // namespace
