// The soft-CPU assembler: encodings against the instruction set's encoders,
// its refusals, and the program writing S-records and a symbol list.
#include "softcpu_assembler.h"
#include "softcpu_isa.h"
#include "zentrel_program_test.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/stat.h>

namespace {

using namespace softcpu_isa;

// Checks the assembler as a class and as a program. The class tests assemble short sources and
// compare the words read back from the image with those of the instruction set's own encoders, or
// compare the refusal's exact text. The last test runs softcpu-as in a folder of its own, reads
// its two outputs back, then goes through failing command lines and checks that earlier files are
// unharmed. The helper here rebuilds words from image bytes in the byte order asked for, and stops
// at the first missing word, so a gap shows up as a shorter list.
std::vector<uint32_t> words_at(const MEMAREA& image, uint32_t address, size_t count, bool big_endian = false)
{
    std::vector<uint32_t> words;
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t found = 0, length = 0;
        const unsigned char* bytes = nullptr;
        if (!image.extract_data(address + uint32_t(4 * i), 4, found, length, bytes) || length != 4)
            break;
        words.push_back(big_endian ? (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                                         (uint32_t(bytes[2]) << 8) | bytes[3]
                                   : (uint32_t(bytes[3]) << 24) | (uint32_t(bytes[2]) << 16) |
                                         (uint32_t(bytes[1]) << 8) | bytes[0]);
    }
    return words;
}

// Expected words come mostly from alu(), imm(), jump(), jr() and trap(), so a change of the
// instruction format in those encoders carries over to this table.
TEST(SoftcpuAs, InstructionsEncodeAsTheCoreDecodes)
{
    struct CASE
    {
        const char* line;
        std::vector<uint32_t> words;
    };
    // Each source starts at address 0 and lists the words expected from there. "here: beq" gives
    // (0 - 0 - 4) / 4 = -1, and "call next" at 4, whose target is itself, gives -1 as well. The
    // last row stores the bytes 09 00 5C 22, which read as a little-endian word are 0x225C0009.
    const CASE cases[] = {
        {"add r2, r3, r4", {alu(F_ADD, 2, 3, 4)}},
        {"sltu r1, sp, ra", {alu(F_SLTU, 1, 27, 31)}},
        {"addi r2, r2, -1", {imm(OP_ADDI, 2, 2, -1)}},
        {"ori r4, r0, 0xFFFF", {imm(OP_ORI, 4, 0, 0xFFFF)}},
        {"addi r4, r0, 32767\nslti r4, r0, -32768", {imm(OP_ADDI, 4, 0, 32767), imm(OP_SLTI, 4, 0, -32768)}},
        {"slli r4, r4, 31", {imm(OP_SLLI, 4, 4, 31)}},
        {"lui r5, 0x1234", {imm(OP_LUI, 5, 0, 0x1234)}},
        {"ldw r2, 8(r3)", {imm(OP_LDW, 2, 3, 8)}},
        {"stb r2, -4(fp)", {imm(OP_STB, 2, 28, -4)}},
        {"ldhu r2, (r3)", {imm(OP_LDHU, 2, 3, 0)}},
        {"here: beq r1, r2, here", {imm(OP_BEQ, 1, 2, -1)}},
        {"jmp next\nnext: call next", {jump(OP_JMP, 0), jump(OP_CALL, -1)}},
        {"jr r7", {jr(7)}},
        {"ret", {jr(31)}},
        {"callr r4", {(OP_CALLR << 26) | (4 << 16)}},
        {"break\nhostcall\nexit", {trap(TRAP_BREAK), trap(TRAP_HOSTCALL), trap(TRAP_EXIT)}},
        {"nop", {0}},
        {"li r3, 0x12345678", {imm(OP_LUI, 3, 0, 0x1234), imm(OP_ORI, 3, 3, 0x5678)}},
        {".equ base, 0x40\nli r3, base+8", {imm(OP_LUI, 3, 0, 0), imm(OP_ORI, 3, 3, 0x48)}},
        {".equ n, 1\nori r3, r0, n\n.equ n, 2\nori r3, r0, n", {imm(OP_ORI, 3, 0, 1), imm(OP_ORI, 3, 0, 2)}},
        {"ori r3, r0, %lo(x)\n.org 0x10\nx: .word %hi(0xABCD0000)", {imm(OP_ORI, 3, 0, 0x10)}},
        {".word 1, -1 # two words", {1, 0xFFFFFFFF}},
        // The farthest a jump reaches, 2^25 - 1 words on.
        {"jmp far\n.org 0x8000000\nfar: nop", {jump(OP_JMP, 0x1FFFFFF)}},
        {".ascii \"\\t\\0\\\\\\\"\"", {0x225C0009}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.line);
        SOFTCPU_ASSEMBLER assembler;
        ASSERT_TRUE(assembler.assemble(c.line)) << assembler.error();
        // Only as many words as the row lists are compared; what lies further on, such as the word
        // at x or the nop at far, just has to assemble.
        EXPECT_EQ(words_at(assembler.image(), 0, c.words.size()), c.words);
    }
}

// The addresses follow from the sizes: the text takes 5 bytes from 0x100 to 0x105, .align 4 adds 3
// to reach 0x108, the empty .asciz places its one zero byte, and .space 3 leads to 0x10C.
TEST(SoftcpuAs, DirectivesPlaceData)
{
    SOFTCPU_ASSEMBLER assembler;
    ASSERT_TRUE(assembler.assemble(".big_endian\n.org 0x100\ntext: .ascii \"a;b#\\n\"\n.align 4\n"
                                   "after: .asciz \"\"\n.space 3\nend: .word 0x01020304"))
        << assembler.error();
    EXPECT_EQ(assembler.symbols().at("text"), 0x100u);
    EXPECT_EQ(assembler.symbols().at("after"), 0x108u);
    EXPECT_EQ(assembler.symbols().at("end"), 0x10Cu);
    // The bytes of a ; b # in big-endian order: both comment characters survive inside the quotes.
    EXPECT_EQ(words_at(assembler.image(), 0x100, 1, true), std::vector<uint32_t>{0x613B6223});
    EXPECT_EQ(words_at(assembler.image(), 0x10C, 1, true), std::vector<uint32_t>{0x01020304});
}

// The whole message is compared, line number included, so rewording an error in the assembler
// means changing its row here.
TEST(SoftcpuAs, RefusalsNameTheLine)
{
    struct CASE
    {
        const char* source;
        const char* error;
    };
    // Some rows sit right at a limit. The .space 0x11 from 0 ends at 0x11 and meets the range from
    // 0x10 by one byte. The jump to 0x8000004 needs 0x2000000 words, one more than fits, and the
    // call from 0x8000000 back to 0 needs -0x2000001, one too many the other way.
    const CASE cases[] = {
        {"nop\nfrob r1", "line 2: unknown instruction \"frob\""},
        {"add r1, r2", "line 1: add takes 3 operands"},
        {"add r1, r2, r32", "line 1: \"r32\" is not a register (r0 to r31, sp, fp, ra)"},
        {"addi r1, r2, 70000", "line 1: immediate 70000 does not fit 16 bits"},
        // Values the core would sign- or zero-extend into another number.
        {"addi r1, r2, 40000", "line 1: immediate 40000 does not fit 16 bits"},
        {"slti r1, r2, 0x8000", "line 1: immediate 0x8000 does not fit 16 bits"},
        {"andi r1, r2, -1", "line 1: immediate -1 does not fit 16 bits"},
        {"srai r1, r2, 32", "line 1: shift 32 is not 0 to 31"},
        {".org 0x100\n.word 1, 2\n.org 0x104\n.word 3", "line 4: .org moves back over bytes already placed"},
        {".org 0x10\n.space 8\n.org 0x0\n.space 0x11", "line 4: .org moves back over bytes already placed"},
        {".ascii \"ab\"\nnop", "line 2: an instruction must start on a word boundary (.align 4)"},
        {"li r1, %hi(0x10", "line 1: \"%hi(0x10\" is not a number or a symbol"},
        {"jmp nowhere", "line 1: \"nowhere\" is not defined"},
        {"a: nop\na: nop", "line 2: \"a\" is defined twice"},
        {"a: nop\n.equ a, 5", "line 2: \"a\" is defined twice"},
        {".org 0x100\nbeq r1, r2, 0x40000000", "line 2: target 0x40000000 is out of reach or not a word"},
        // One word past a jump's reach would wrap its offset to another place.
        {"jmp far\n.org 0x8000004\nfar: nop", "line 1: target far is out of reach or not a word"},
        {".org 0x8000000\ncall 0", "line 2: target 0 is out of reach or not a word"},
        {".ascii \"a\\q\"", "line 1: \"\\q\" is no escape (\\n \\t \\0 \\\\ \\\")"},
        {"ldw r1, 4[r2]", "line 1: \"4[r2]\" is not offset(register)"},
        {".align 3", "line 1: .align takes a power of two up to 16777216"},
        {".ascii abc", "line 1: .ascii takes one quoted text"},
        {".frob", "line 1: unknown directive \".frob\""},
        {".word 0x1zz", "line 1: \"0x1zz\" is not a number or a symbol"},
        {".word 99999999999", "line 1: \"99999999999\" is not a number or a symbol"},
        {".space 0x7FFFFFFF", "line 1: .space takes at most 16777216 bytes"},
        {".org 0xFFFFFFFE\n.word 1", "line 2: the program runs past the end of the address space"},
        // The last word ends at the top: what follows would wrap to 0.
        {".org 0xFFFFFFFC\n.word 1\n.word 2", "line 3: the program runs past the end of the address space"},
        {".org 0xFFFFFFFC\nnop\nend: nop", "line 3: the program runs past the end of the address space"},
        {".org 0xFFFFFFFC\n.word 1\nend:", "line 3: the program runs past the end of the address space"},
    };
    for (const CASE& c : cases)
    {
        // A new assembler for each row, so that no symbol or error carries over.
        SOFTCPU_ASSEMBLER assembler;
        EXPECT_FALSE(assembler.assemble(c.source)) << c.source;
        EXPECT_EQ(assembler.error(), c.error) << c.source;
    }
}

// The failing runs come after a good one on purpose of order: they reuse p.s, and the closing
// checks need the p.srec it wrote.
TEST(SoftcpuAs, ProgramWritesRecordsAndSymbols)
{
    const std::filesystem::path dir = zentrel_test_folder("softcpu_as_");
    // li always takes two words, so exit stands at 0x2008 and data at 0x200C.
    std::ofstream(dir / "p.s") << ".org 0x2000\n_start: li r3, data\nexit\ndata: .word 0xCAFEF00D\n";
    std::ofstream(dir / "bad.s") << "frob\n";
    std::ofstream(dir / "wrap.s") << ".org 0xFFFFFFFC\nnop\nnop\n";
    // No process opens this FIFO for reading; two of the rows below name it as an output.
    ASSERT_EQ(::mkfifo((dir / "out.fifo").c_str(), 0600), 0);
    const std::string as = zentrel_program("softcpu-as");
    // The program runs inside dir with relative names, which is why the expected messages hold no
    // folder path.
    const ZENTREL_PROGRAM_RUN run = zentrel_run_in(dir, {as, "p.s", "p.srec", "p.sym"});
    ASSERT_EQ(run.status, 0) << run.err;
    MEMAREA image;
    // The records are read back through MEMAREA, so the check covers the written file and not only
    // the image in memory.
    ASSERT_EQ(image.read_file((dir / "p.srec").c_str()), MEMAREA_OK);
    EXPECT_EQ(words_at(image, 0x200C, 1), std::vector<uint32_t>{0xCAFEF00D});
    std::ifstream symbols(dir / "p.sym");
    std::stringstream text;
    text << symbols.rdbuf();
    // Name order is the byte order of the map's keys: '_' (0x5F) comes before 'd' (0x64).
    EXPECT_EQ(text.str(), "_start 0x00002000\ndata 0x0000200C\n");
    // Failure rows: no such source, a bad line, a bad command line.
    const struct
    {
        // Arguments after the program's name, then the exit status: 2 for a refused command line,
        // 1 for a refused source or output.
        std::vector<std::string> args;
        int status;
        const char* message;
    } failures[] = {
        {{"missing.s", "x.srec"}, 1, "softcpu-as: Can't open missing.s: No such file or directory\n"},
        {{".", "x.srec"}, 1, "softcpu-as: . is a folder, not a regular file\n"},
        {{"bad.s", "x.srec"}, 1, "bad.s: line 1: unknown instruction \"frob\"\n"},
        {{"wrap.s", "x.srec"}, 1, "wrap.s: line 3: the program runs past the end of the address space\n"},
        {{"p.s"}, 2, "Usage: softcpu-as SOURCE OUTPUT.srec [SYMBOLS]\n"},
        {{"p.s", "no/such/folder/x.srec"}, 1,
         "Error: Unable to write file \"no/such/folder/x.srec\": No such file or directory\n"},
        {{"p.s", "full.srec", "/dev/full"}, 1, "softcpu-as: cannot write /dev/full: No space left on device\n"},
        // A FIFO that nobody reads is refused, not waited on.
        {{"p.s", "out.fifo"}, 1, "Error: Unable to write file \"out.fifo\": it is a FIFO that nobody reads\n"},
        {{"p.s", "fifo.srec", "out.fifo"}, 1, "softcpu-as: cannot write out.fifo: it is a FIFO that nobody reads\n"},
        // One file named twice: nothing is written over the source or the records.
        {{"p.s", "p.s"}, 1, "softcpu-as: p.s and p.s name the same file\n"},
        {{"p.s", "x.srec", "./p.s"}, 1, "softcpu-as: p.s and ./p.s name the same file\n"},
        {{"p.s", "x.srec", "x.srec"}, 1, "softcpu-as: x.srec and x.srec name the same file\n"},
        {{"p.s", "p.srec", "sub/../p.srec"}, 1, "softcpu-as: p.srec and sub/../p.srec name the same file\n"},
    };
    // Rows with the same file named twice take both ways of comparing names. p.s and ./p.s exist
    // and are found to be one file; x.srec does not exist and sub is no folder, so those pairs
    // match by their normalized paths.
    for (const auto& failure : failures)
    {
        std::vector<std::string> command = {as};
        command.insert(command.end(), failure.args.begin(), failure.args.end());
        const ZENTREL_PROGRAM_RUN bad = zentrel_run_in(dir, command);
        EXPECT_EQ(bad.status, failure.status) << failure.message;
        // Standard error must equal the message exactly, so an extra line of output fails the row
        // too.
        EXPECT_EQ(bad.err, failure.message);
    }
    // The rows that name x.srec are refused before the records are written, so the file must never
    // have appeared.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.srec"));
    // p.s was named as an output in two rows; its first 8 characters show that the source was not
    // overwritten.
    std::ifstream kept(dir / "p.s");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}).substr(0, 8), ".org 0x2");
    MEMAREA records;
    ASSERT_EQ(records.read_file((dir / "p.srec").c_str()), MEMAREA_OK);
    // p.srec was named again in the last row and must still hold the word from the first run.
    EXPECT_EQ(words_at(records, 0x200C, 1), std::vector<uint32_t>{0xCAFEF00D});
    // A failed ASSERT returns before this line and leaves the folder in place.
    std::filesystem::remove_all(dir);
}

}  // namespace
