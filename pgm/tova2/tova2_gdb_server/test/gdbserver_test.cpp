// The GDB server through its socket: scripted RSP clients on 127.0.0.1
// against the simulated soft CPU, as tables of packets and exact replies.
#include "gdb_test_target.h"
#include "tova2_profile.h"

namespace {

// A register in the hex of target byte order (the board is little-endian).
std::string target_hex(uint32_t value)
{
    // Nine chars hold the eight digits and the terminating NUL. The low byte is printed first, so
    // 0x2008 gives "08200000".
    char text[9];
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF,
                  value >> 24);
    return text;
}

// The same in the upper case of stop replies.
std::string stop_hex(uint32_t value)
{
    // The cast to unsigned char in the loop keeps std::toupper inside its defined range; the
    // digits 0 to 9 pass through unchanged.
    std::string text = target_hex(value);
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The jump counts words from the instruction after it: the jmp at CODE + 4 goes to CODE + 8 - 8,
// which is CODE again, so r2 keeps counting up.
const std::vector<uint32_t> COUNTER_LOOP_AT_START = {
    softcpu_isa::imm(softcpu_isa::OP_ADDI, 2, 2, 1),
    softcpu_isa::jump(softcpu_isa::OP_JMP, -2),
};

// One request and its exact answer. Both are bare payloads: exchange() does the framing. The reply
// is a std::string so that a row can hold computed text such as target_hex(CODE).
struct ROW
{
    const char* packet;
    std::string reply;
};

class GdbServer : public GdbTarget
{
};

// The rows run in order on one connection and build on each other. "m1000,3" sees the a1b2 written
// just before it, "p5" sees the value of the "P5" row, and the "G" part at the end relies on r5
// still holding that value. Insert or move rows with that in mind.
TEST_F(GdbServer, PacketTableOnAStoppedProcessor)
{
    // Little-endian words chosen so that the bytes from 0x1000 up read 01, 02 ... 08.
    load(0x1000, {0x04030201, 0x08070605});
    set_pc(CODE);
    RSP_CLIENT gdb(m_port);
    serve();
    // The expected "g" reply has 49 registers of eight digits. Register 32 is the PC; 39, 40 and
    // 43 to 48 read as all ones here, while a single "p" for 39 or 43 (p27, p2b) gets an empty
    // reply. Register numbers in packets are hex, so p31 asks for 49, one past the last.
    const std::string registers = [] {
        std::string all;
        for (int n = 0; n < 49; ++n)
            all += n == 32 ? target_hex(CODE) : (n >= 39 && n <= 40) || n >= 43 ? "ffffffff" : "00000000";
        return all;
    }();
    // In "X" data a '}' means that the next byte is XORed with 0x20: "}\x03" is 0x23 and "}]" is
    // 0x7d, so with the plain 'z' three bytes arrive, as "m1004,3" then shows. After "Z0,2000,4"
    // the memory itself reads 000000fc, the break instruction in place of the zero word; "z0" puts
    // the zeros back, and a second "z0" finds nothing to remove and gets E0a.
    const ROW rows[] = {
        {"qArchitecture", "tova2"},
        {"qMaxPacket", "1028"},
        {"qmaxpacket", "1028"},
        {"qMaxWrite", "1024"},
        {"qtova2.info", "0,1,200"},
        {"qtova2.bpinfo", "40,4,2"},
        {"qUnknownThing", ""},
        {"m1000,8", "0102030405060708"},
        {"m1000", ""},
        {"mffffff00,4", "E0b"},
        {"M1000,2:010203", ""},
        {"M1000,2:0g03", "E0c"},
        {"M1000,2:a1b2", "OK"},
        {"m1000,3", "a1b203"},
        {"M1000,0:", "OK"},
        {"X1004,3:}\x03}]z", "OK"},
        {"m1004,3", "237d7a"},
        {"X1004,3:ab", "E0d"},
        {"g", registers},
        {"p20", target_hex(CODE)},
        {"p27", ""},
        {"p1f", "00000000"},
        {"p2b", ""},
        {"p31", ""},
        {"P5=78563412", "OK"},
        {"p5", "78563412"},
        {"P27=00000000", "E0d"},
        {"P5=123", ""},
        {"Gzz", "E01"},
        {"Hg0", "OK"},
        {"Hc-1", "OK"},
        {"Hg5", "E00"},
        {"Hq0", "E00"},
        {"Hgzz", "E00"},
        {"T5", "E00"},
        {"Tzz", ""},
        {"qC", ""},
        {"qfThreadInfo", "l"},
        {"qThreadExtraInfo,1", ""},
        {"Z0,2000,4", "OK"},
        {"m2000,4", "000000fc"},
        {"z0,2000,4", "OK"},
        {"m2000,4", "00000000"},
        {"z0,2000,4", "E0a"},
        {"Z1,2004,4", "OK"},
        {"Z2,1000,4", "OK"},
        {"Z3,1000,4,D=5/7", "OK"},
        {"Z4,1000,4", "E0a"},
        {"z3,1000,4,D=5/7", "OK"},
        {"Z0,1000,4,D=5/4", "E0a"},
        {"Z2,1000,4,D=5/4", "E0a"},
        {"Z2,1000,4,S=", "E0a"},
        {"Z2,1000,4,A=BQ", "E0a"},
        {"Z0,1000,4,A=M", "E0a"},
        {"Z2,1000,4,Q=1", "E0a"},
        {"Z5,1000,4", "E0a"},
        {"Z4,1008,4,S=13,A=BT", "OK"},
        {"y", ""},
    };
    for (const ROW& row : rows)
        EXPECT_EQ(gdb.exchange(row.packet), row.reply) << row.packet;
    // G: the groups "xxxxxxxx" leave a register alone.
    std::string block;
    // Register 6 is the one group with digits, so the reads of p5 and p20 below prove that the "x"
    // groups kept their old values.
    for (int n = 0; n < 49; ++n)
        block += n == 6 ? "44332211" : "xxxxxxxx";
    EXPECT_EQ(gdb.exchange("G" + block), "OK");
    EXPECT_EQ(gdb.exchange("p6"), "44332211");
    EXPECT_EQ(gdb.exchange("p5"), "78563412");
    EXPECT_EQ(gdb.exchange("p20"), target_hex(CODE));
    // Eight digits short, this block covers 48 registers, and a "G" that doesn't cover them all is
    // refused.
    EXPECT_EQ(gdb.exchange("G" + block.substr(8)), "E01");
    // m0,1000 is cut to 525 bytes.
    EXPECT_EQ(gdb.exchange("m0,1000").size(), 1050u);
    // "k" is sent raw to see the whole answer: the acknowledgement and an empty packet, whose
    // checksum is 00. It also ends serving, which lets join() return.
    gdb.send_raw(RSP_CLIENT::frame("k"));
    EXPECT_EQ(gdb.read_frame(), "+$#00");
    join();
    EXPECT_EQ(m_result, 0);
}

// The copy of target memory that host calls and thread lists read shows
// what the memory holds after a write: the written bytes in RAM, the
// flash's own under a plain write, which it does not take.
TEST_F(GdbServer, CachedReadsShowWhatMemoryHoldsAfterAWrite)
{
    const unsigned char zeros[8] = {};
    const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char seen[8] = {};
    // This first read puts the flash's bytes into the copy. Without it the read after the write
    // would have nothing stale to show, and the test would prove nothing.
    ASSERT_EQ(m_debug->read_memory_cached(0x100000, seen, 4), 0);
    // The write returns 0 although the flash keeps its erased 0xFF bytes, so the return value
    // alone doesn't tell whether memory changed.
    ASSERT_EQ(m_debug->write_memory(0x100000, zeros, 4, 0), 0);
    ASSERT_EQ(m_debug->read_memory_cached(0x100000, seen, 4), 0);
    EXPECT_EQ(std::vector<unsigned char>(seen, seen + 4), std::vector<unsigned char>(4, 0xFF));
    // The eight bytes run from 0x103C to 0x1043, across the boundary at 0x1040, so the write has
    // to be reflected in both lines of the copy.
    ASSERT_EQ(m_debug->read_memory_cached(0x103C, seen, 8), 0);  // two lines
    ASSERT_EQ(m_debug->write_memory(0x103C, bytes, 8, 0), 0);
    ASSERT_EQ(m_debug->read_memory_cached(0x103C, seen, 8), 0);
    EXPECT_EQ(std::vector<unsigned char>(seen, seen + 8), std::vector<unsigned char>(bytes, bytes + 8));
}

TEST_F(GdbServer, OddPacketsChangeNothing)
{
    load(CODE, COUNTER_LOOP_AT_START);
    set_pc(CODE);
    RSP_CLIENT gdb(m_port);
    serve();
    // These packets are cut short, out of range or badly formed. Examples are "Z0,2002,4", whose
    // address is not a multiple of four, and "p99", which asks for register 153 of 49. None of
    // them resumes the processor, so the PC check at the end holds.
    const ROW rows[] = {
        {"F3", ""},  // no File-I/O request is waiting
        {"F-1,4,C", ""},
        {"m", ""},
        {"M", ""},
        {"X", ""},
        {"X1000,500:ab", "E0d"},
        {"Z", "E0a"},
        {"z9,0,0", "E0a"},
        {"Z0,2002,4", "E0a"},
        {"Z0,fffffff0,4", "E0a"},
        {"Z2,1000,0", "E0a"},
        {"Z2,1000,4,D=1/1,", "E0a"},
        {"H", "E00"},
        {"T", ""},
        {"qThreadExtraInfo,", ""},
        {"qSymbol:zz:zz", "OK"},
        {"qPart:trace:", ""},
        {"qPart:trace:setup::", "OK"},
        {"P", ""},
        {"Pzz=1", ""},
        {"P99=00000000", "E0d"},
        {"p99", ""},
    };
    for (const ROW& row : rows)
        EXPECT_EQ(gdb.exchange(row.packet), row.reply) << row.packet;
    // More data digits than a packet can carry.
    EXPECT_EQ(gdb.exchange("M1000,401:" + std::string(0x400, '0')), "");
    // Nothing moved the PC.
    uint32_t pc = 0;
    // Reads the PC through the debug interface and not with a packet, so the check doesn't depend
    // on the server's own answer.
    ASSERT_EQ(m_debug->read_register(TOVA2_REG_PC, pc, 32), 0);
    EXPECT_EQ(pc, CODE);
}

TEST_F(GdbServer, TheProtocolDisplayShowsPacketsAndFrames)
{
    RSP_CLIENT gdb(m_port);
    // Capturing has to begin before serve(), because the count-down is printed while the server
    // waits to accept.
    testing::internal::CaptureStdout();
    serve(60, nullptr, true);
    gdb.exchange("qArchitecture");
    gdb.exchange("qFrob\x01");
    gdb.exchange("y");
    // The address, a comma and 81 length digits make 87 characters; the value is still 4, so four
    // zero bytes come back. The display shows the first 75 characters and leaves out the closing
    // '#'.
    const std::string long_packet = "m1000," + std::string(80, '0') + "4";
    gdb.exchange(long_packet);
    gdb.send_raw(RSP_CLIENT::frame("k"));
    gdb.read_frame();
    join();
    const std::string out = testing::internal::GetCapturedStdout();
    // The count-down shown before the accept is erased by it.
    EXPECT_EQ(out.substr(0, 15), "60s\b\b\baccepted\n");
    // The control byte 0x01 appears as '.' in the packet line but unchanged in the "Ignoring"
    // line.
    for (const std::string& line : {std::string(">> $qArchitecture#\n<< $tova2#\n"),
                                    std::string(">> $qFrob.#\nIgnoring GDB query: Frob\x01\n<< $#\n"),
                                    std::string(">> $y#\nIgnoring GDB 'y' command\n<< $#\n"),
                                    ">> $" + long_packet.substr(0, 75) + "\n<< $00000000#\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

TEST_F(GdbServer, FramingChecksumsAndCtrlC)
{
    RSP_CLIENT gdb(m_port);
    testing::internal::CaptureStderr();
    serve();
    // '+' in front of a frame is dropped; "OK" leaves with 9a.
    gdb.send_raw("+" + RSP_CLIENT::frame("Z2,1000,4"));
    EXPECT_EQ(gdb.read_frame(), "+$OK#9a");
    // A frame split before its last checksum digit is taken once it is whole.
    const std::string framed = RSP_CLIENT::frame("m0,4");
    gdb.send_raw(framed.substr(0, framed.size() - 1));
    gdb.send_raw(framed.substr(framed.size() - 1));
    EXPECT_EQ(gdb.read_frame(), "+$00000000#80");
    // A wrong checksum: "-", and the next packet is served.
    gdb.send_raw("$g#00" + RSP_CLIENT::frame("qArchitecture"));
    EXPECT_EQ(gdb.read_bytes(1), "-");
    EXPECT_EQ(RSP_CLIENT::payload_of(gdb.read_frame(), true), "tova2");
    // A lone Ctrl-C on a stopped processor is dropped with the noise.
    gdb.send_raw("\x03");
    // Had the Ctrl-C caused a stop reply, it would arrive here in place of "tova2".
    EXPECT_EQ(gdb.exchange("qArchitecture"), "tova2");
    gdb.send_raw(RSP_CLIENT::frame("D"));
    EXPECT_EQ(gdb.read_bytes(1), "+");
    EXPECT_EQ(gdb.read_frame(), "$OK#9a");
    join();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Checksum error from host\n"), std::string::npos);
}

class GdbServerBigEndian : public GdbTarget
{
protected:
    // The same fixture on the big-endian board; the tests of this suite differ from the others in
    // byte order alone.
    GdbServerBigEndian() : GdbTarget("softcpu_be") {}
};

TEST_F(GdbServerBigEndian, RegistersMemoryAndBreakpointsInTheBoardsOrder)
{
    // Sets r2 to 0x1234, then stores it as a word at 0x1000, one instruction for each of the two
    // "s" rows.
    load(CODE, {isa::imm(isa::OP_ORI, 2, 0, 0x1234), isa::imm(isa::OP_STW, 2, 0, 0x1000)});
    set_pc(CODE);
    RSP_CLIENT gdb(m_port);
    serve();
    // An "s" row has an empty reply because the loop below treats it apart. Breakpoints follow the
    // board's order too: the word reads fc000000 here and 000000fc on the little-endian board.
    const ROW rows[] = {
        {"p20", "00002000"},
        {"m2000,4", "0c401234"},  // ori r2, r0, 0x1234, most significant byte first
        {"s", ""},
        {"p2", "00001234"},
        {"s", ""},
        {"m1000,4", "00001234"},
        {"Z0,2008,4", "OK"},
        {"m2008,4", "fc000000"},
        {"P2=0000abcd", "OK"},
        {"p2", "0000abcd"},
    };
    for (const ROW& row : rows)
    {
        // A stop reply carries register values after its signal, so the comparison ends after
        // "T05".
        if (row.packet[0] == 's')
        {
            gdb.send_raw(RSP_CLIENT::frame("s"));
            EXPECT_EQ(gdb.read_bytes(1), "+");
            EXPECT_EQ(RSP_CLIENT::payload_of(gdb.read_frame(), false).substr(0, 3), "T05");
            continue;
        }
        EXPECT_EQ(gdb.exchange(row.packet), row.reply) << row.packet;
    }
    // "P2=0000abcd" has to arrive as the number 0xABCD, not byte-swapped; "p2" alone would miss a
    // swap made in both directions.
    uint32_t r2 = 0;
    ASSERT_EQ(m_debug->read_register(2, r2, 32), 0);
    EXPECT_EQ(r2, 0xABCDu);
}

TEST_F(GdbServer, AFullReceiveBufferClosesTheLink)
{
    RSP_CLIENT gdb(m_port);
    testing::internal::CaptureStdout();
    serve();
    // A frame that never ends: 1055 bytes are held, then the link is closed.
    gdb.send_raw("$" + std::string(2000, 'a'));
    EXPECT_TRUE(gdb.closed_by_peer());
    join();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Connection from GDB closed\n"), std::string::npos);
}

// r2 counts up for ever at 0x2004 and 0x2008.
const std::vector<uint32_t> COUNTER_LOOP = {
    isa::imm(isa::OP_ADDI, 2, 0, 0),
    isa::imm(isa::OP_ADDI, 2, 2, 1),
    isa::jump(isa::OP_JMP, -2),
};

TEST_F(GdbServer, ContinueToABreakpointStepAndRunningReplies)
{
    load(CODE, COUNTER_LOOP);
    set_pc(CODE);
    testing::internal::CaptureStdout();
    // The first client to connect becomes the primary one, so the order of these two lines decides
    // who may resume.
    RSP_CLIENT gdb(m_port);
    RSP_CLIENT second(m_port);
    serve();
    EXPECT_EQ(gdb.exchange("Z0,2008,4"), "OK");
    // Resuming packets are sent raw, since the "+" comes at once and the stop reply follows when
    // the processor stops.
    gdb.send_raw(RSP_CLIENT::frame("c"));
    EXPECT_EQ(gdb.read_bytes(1), "+");
    std::string stop = RSP_CLIENT::payload_of(gdb.read_frame(), false);
    EXPECT_EQ(stop.substr(0, 3), "T05");
    // The stop shows the address of the breakpoint itself, with the instruction there not yet run:
    // r2 was set to 0 and then raised to 1. Register numbers are hex, so 20 is the PC.
    EXPECT_NE(stop.find(";20:" + stop_hex(0x2008) + ";"), std::string::npos) << stop;
    EXPECT_NE(stop.find(";2:" + stop_hex(1) + ";"), std::string::npos) << stop;
    EXPECT_NE(stop.find("30:ffffffff;"), std::string::npos) << stop;
    // The second link: no resume, registers while stopped.
    EXPECT_EQ(second.exchange("c"), "ENOTPRIMARY");
    EXPECT_EQ(second.exchange("p20"), target_hex(0x2008));
    // Three steps from 0x2000: addi, addi, jmp back to 0x2004.
    EXPECT_EQ(gdb.exchange("z0,2008,4"), "OK");
    gdb.send_raw(RSP_CLIENT::frame("s2000,3"));
    EXPECT_EQ(gdb.read_bytes(1), "+");
    EXPECT_EQ(RSP_CLIENT::payload_of(gdb.read_frame(), false).substr(0, 3), "T05");
    EXPECT_EQ(gdb.exchange("p20"), target_hex(0x2004));
    EXPECT_EQ(gdb.exchange("p2"), target_hex(1));
    // A count of 0 still makes one step, from 0x2004 to 0x2008.
    gdb.send_raw(RSP_CLIENT::frame("s,0"));
    gdb.read_bytes(1);
    gdb.read_frame();
    EXPECT_EQ(gdb.exchange("p20"), target_hex(0x2008));
    // While running: the other link gets ERUNNING but its queries work.
    gdb.send_raw(RSP_CLIENT::frame("c"));
    // Reading the "+" first makes sure that the server has taken the "c" before the second client
    // asks.
    EXPECT_EQ(gdb.read_bytes(1), "+");
    EXPECT_EQ(second.exchange("g"), "ERUNNING");
    EXPECT_EQ(second.exchange("qC"), "");
    EXPECT_EQ(second.exchange("qArchitecture"), "tova2");
    EXPECT_EQ(second.exchange("qPart:trace:read::0,4"), "ERUNNING");
    // Ctrl-C is a bare byte outside any frame, so no "+" precedes the stop reply.
    gdb.send_raw("\x03");
    stop = RSP_CLIENT::payload_of(gdb.read_frame(), false);
    EXPECT_EQ(stop.substr(0, 3), "T05");
    // The primary link closing ends serving; the second link was announced.
    gdb.close();
    join();
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(shown.find("\nAnother connection from GDB accepted (2 connected): its queries are served, "
                         "resuming and ending stay with the primary connection\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Connection from GDB closed\n"), std::string::npos);
}

TEST_F(GdbServer, TraceFramesOfExecutedInstructions)
{
    load(CODE, COUNTER_LOOP);
    set_pc(CODE);
    RSP_CLIENT gdb(m_port);
    serve();
    // Serving starts with "o" then "OfXdls": recording on, the buffer empty.
    EXPECT_EQ(gdb.exchange("qPart:trace:status::"), "dflOsX");
    EXPECT_EQ(gdb.exchange("qPart:trace:read::0,10"), "OK");
    // In the status a capital letter means on and a small one off. The two refused setups change
    // nothing; "Fd" then turns F on and d off.
    const ROW setup[] = {
        {"qPart:trace:setup::Fz", "E00"},
        {"qPart:trace:setup::F1", "E00"},
        {"qPart:trace:setup::Fd", "OK"},
        {"qPart:trace:status::", "dFlOsX"},
    };
    for (const ROW& row : setup)
        EXPECT_EQ(gdb.exchange(row.packet), row.reply) << row.packet;
    // Three frames: addi at 0x2000 and 0x2004 (kind 0), jmp at 0x2008
    // (kind 4): two frames in nine bytes, the odd one in five.
    gdb.exchange("s,3");
    // A frame is 36 bits, a 32-bit address and then the kind. Byte 4, 0x40, holds the kind of the
    // first frame (0) in its low half and the lowest digit of 0x2004 in its high half. Three
    // frames take 9 + 5 = 14 bytes, so offset d returns the last byte and offset e is the end,
    // answered "OK".
    const ROW reads[] = {
        {"qPart:trace:read::0,20", "0020000040" "00020000" "0820000004"},
        {"qPart:trace:read::5,4", "00020000"},
        {"qPart:trace:read::d,4", "04"},
        {"qPart:trace:read::e,4", "OK"},
        {"qPart:trace:read::zz", "E00"},
        {"qPart:trace:read::0", "E00"},
    };
    for (const ROW& row : reads)
        EXPECT_EQ(gdb.exchange(row.packet), row.reply) << row.packet;
    // 300 more frames: a request is cut to 513 bytes, and to 115 frames.
    gdb.exchange("s,300");
    EXPECT_EQ(gdb.exchange("qPart:trace:read::0,400").size(), 2u * 513);
    // 115 frames are 57 pairs of nine bytes and one of five, 518 bytes. From offset 8 the 0x201
    // (513) bytes asked for would pass that end, which leaves 510, at two digits a byte.
    EXPECT_EQ(gdb.exchange("qPart:trace:read::8,201").size(), 2u * (518 - 8));
}

TEST_F(GdbServer, NoConnectionCountsDownOnTheVirtualClock)
{
    testing::internal::CaptureStdout();
    serve(3);
    join();
    // No client connects, so the count runs out. Numbers are padded to two places, and three
    // backspaces take each one back.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " 3s\b\b\b 2s\b\b\b 1s\b\b\btimed out\n");
    EXPECT_EQ(m_result, 0);
}

TEST_F(GdbServer, ExitStatusIsCutTo255)
{
    // The exit status is r2. 300 is limited to 255 (FF), not reduced to its low byte, which would
    // be 2C.
    load(CODE, {isa::imm(isa::OP_ADDI, 2, 0, 300), isa::trap(isa::TRAP_EXIT)});
    set_pc(CODE);
    RSP_CLIENT gdb(m_port);
    serve();
    gdb.send_raw(RSP_CLIENT::frame("c"));
    EXPECT_EQ(gdb.read_bytes(1), "+");
    EXPECT_EQ(RSP_CLIENT::payload_of(gdb.read_frame(), false), "WFF");
}

TEST_F(GdbServer, AnExitWithProfileFlagsWritesTheProfile)
{
    // The descriptor: "gmon", 9 words, no histogram, PCs 0x2000 to 0x2100,
    // 4 bytes a bin, 1000 samples a second, an empty call-graph table.
    load(0x100, {0x6E6F6D67, 9, 0, 0x2000, 0x2100, 4, 1000, 0x3000, 0x3000});
    const std::string file = (m_dir / "gmon.out").string();
    profile_prepare(file.c_str());
    struct CASE
    {
        int32_t flags;
        bool written;
    };
    // The case that writes comes last: its file would still exist for a later one and make that
    // check fail. Against 0x14, the flags 0x04 lack bit 0x10 and 0x114 has bit 0x100 added; both
    // leave the file unwritten.
    for (const CASE c : {CASE{0x04, false}, CASE{0x114, false}, CASE{0x14, true}})
    {
        // r2 is the exit status, r3 the flags and r4 the address of the descriptor loaded above.
        load(CODE, {isa::imm(isa::OP_ORI, 2, 0, 7), isa::imm(isa::OP_ORI, 3, 0, c.flags),
                    isa::imm(isa::OP_ORI, 4, 0, 0x100), isa::trap(isa::TRAP_EXIT)});
        set_pc(CODE);
        RSP_CLIENT gdb(m_port);
        serve();
        gdb.send_raw(RSP_CLIENT::frame("c"));
        gdb.read_bytes(1);
        EXPECT_EQ(RSP_CLIENT::payload_of(gdb.read_frame(), false), "W07");
        gdb.close();
        join();
        m_server.reset();
        EXPECT_EQ(std::filesystem::exists(file), c.written) << c.flags;
    }
    profile_prepare(nullptr);
}

constexpr uint32_t BLOCK = 0x3000;
constexpr uint32_t TEXT = 0x4000;

TEST_F(GdbServer, PutsOf1000BytesGoesOutAsTwoConsolePackets)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += char('a' + i % 26);
    load_bytes(TEXT, text);
    block(BLOCK, 2, 0, "$puts");
    // The host call takes its block in r3 and its arguments from r4 on, here the text's address
    // and length.
    load(CODE, {isa::imm(isa::OP_ORI, 3, 0, int32_t(BLOCK)), isa::imm(isa::OP_ORI, 4, 0, int32_t(TEXT)),
                isa::imm(isa::OP_ORI, 5, 0, 1000), isa::trap(isa::TRAP_HOSTCALL), isa::trap(isa::TRAP_BREAK)});
    set_pc(CODE);
    RSP_CLIENT gdb(m_port);
    serve();
    gdb.send_raw(RSP_CLIENT::frame("c"));
    EXPECT_EQ(gdb.read_bytes(1), "+");
    std::string hex;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char pair[3];
        std::snprintf(pair, sizeof(pair), "%02X", static_cast<unsigned char>(text[i]));
        hex += pair;
    }
    // 1000 bytes make 2000 digits; the first packet carries 1024 of them (512 bytes) and the
    // second the other 976.
    EXPECT_EQ(RSP_CLIENT::payload_of(gdb.read_frame(), false), "O" + hex.substr(0, 1024));
    EXPECT_EQ(RSP_CLIENT::payload_of(gdb.read_frame(), false), "O" + hex.substr(1024));
    const std::string stop = RSP_CLIENT::payload_of(gdb.read_frame(), false);
    // The call returned 1000 in r2 and 0 in r3, and the PC stands on the break, the fifth
    // instruction, at CODE + 16.
    EXPECT_NE(stop.find(";2:" + stop_hex(1000) + ";3:" + stop_hex(0) + ";"), std::string::npos) << stop;
    EXPECT_NE(stop.find(";20:" + stop_hex(CODE + 16) + ";"), std::string::npos) << stop;
}

TEST_F(GdbServer, FileIoRequestsOnceHostCallsAreEnabled)
{
    struct CASE
    {
        const char* name;
        unsigned arguments;
        unsigned char byte2;
        bool symbol_first;
        std::string reply;
    };
    // The first two rows differ only in the "qSymbol::" sent beforehand, which is what enables the
    // request. The others break one condition at a time, with a name of 16 characters, a nonzero
    // byte2 or nine arguments, and end in a plain stop. In "1000/A" the length is the 9 from r7
    // plus one, in hex.
    const CASE cases[] = {
        {"open", 3, 0, false, "T05"},
        {"open", 3, 0, true, "Fopen,1000/A,0,1B6"},
        {"sixteen_chars_xx", 3, 0, true, "T05"},
        {"open", 3, 1, true, "T05"},
        {"open", 9, 0, true, "T05"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        block(BLOCK, c.arguments, 1, c.name, c.byte2);
        // r4..r7: 0x1000, 0, 0x1B6, 9 (the length of the text argument).
        load(CODE, {isa::imm(isa::OP_ORI, 3, 0, int32_t(BLOCK)), isa::imm(isa::OP_ORI, 4, 0, 0x1000),
                    isa::imm(isa::OP_ORI, 5, 0, 0), isa::imm(isa::OP_ORI, 6, 0, 0x1B6), isa::imm(isa::OP_ORI, 7, 0, 9),
                    isa::trap(isa::TRAP_HOSTCALL), isa::trap(isa::TRAP_BREAK)});
        set_pc(CODE);
        RSP_CLIENT gdb(m_port);
        serve();
        if (c.symbol_first)
        {
            EXPECT_EQ(gdb.exchange("qSymbol::"), "OK");
        }
        gdb.send_raw(RSP_CLIENT::frame("c"));
        gdb.read_bytes(1);
        // Compares as many characters as expected, because "T05" is followed by registers.
        EXPECT_EQ(RSP_CLIENT::payload_of(gdb.read_frame(), false).substr(0, c.reply.size()), c.reply);
        // Closing ends serving, join() waits for that, and only then is the server dropped so that
        // the next case starts without host calls enabled.
        gdb.close();
        join();
        m_server.reset();
    }
}

TEST_F(GdbServer, FileIoRepliesResumeOrReportTheStop)
{
    block(BLOCK, 1, 0, "close");
    load(CODE, {isa::imm(isa::OP_ORI, 3, 0, int32_t(BLOCK)), isa::imm(isa::OP_ORI, 4, 0, 7),
                isa::trap(isa::TRAP_HOSTCALL), isa::trap(isa::TRAP_BREAK)});
    set_pc(CODE);
    RSP_CLIENT gdb(m_port);
    serve();
    EXPECT_EQ(gdb.exchange("qSymbol::"), "OK");
    gdb.send_raw(RSP_CLIENT::frame("c"));
    gdb.read_bytes(1);
    EXPECT_EQ(RSP_CLIENT::payload_of(gdb.read_frame(), false), "Fclose,7");
    // F3: r2 = 3, r3 = 0, and the program goes on to its break.
    gdb.send_raw(RSP_CLIENT::frame("F3"));
    EXPECT_EQ(gdb.read_bytes(1), "+");
    std::string stop = RSP_CLIENT::payload_of(gdb.read_frame(), false);
    EXPECT_NE(stop.find(";2:" + stop_hex(3) + ";3:" + stop_hex(0) + ";"), std::string::npos) << stop;
    EXPECT_NE(stop.find(";20:" + stop_hex(CODE + 12) + ";"), std::string::npos) << stop;
    // F-1,4,C: interrupted; the stop is reported and the processor stays stopped.
    set_pc(CODE);
    gdb.send_raw(RSP_CLIENT::frame("c"));
    gdb.read_bytes(1);
    EXPECT_EQ(RSP_CLIENT::payload_of(gdb.read_frame(), false), "Fclose,7");
    stop = gdb.exchange("F-1,4,C");
    EXPECT_NE(stop.find(";2:" + stop_hex(0xFFFFFFFF) + ";3:" + stop_hex(4) + ";"), std::string::npos) << stop;
    // The PC is already past the host call at CODE + 8, so a later resume goes on at the break and
    // doesn't repeat the call.
    EXPECT_NE(stop.find(";20:" + stop_hex(CODE + 12) + ";"), std::string::npos) << stop;
    EXPECT_TRUE(m_debug->debug_mode());
}

}  // namespace
