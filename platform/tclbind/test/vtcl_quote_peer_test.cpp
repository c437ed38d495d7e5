// vtcl_quote read back by tclsh, a Tcl nobody here wrote: bare as a list
// element and inside double quotes, as the windows put paths.
#include <tclbind.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the script with tclsh and gives what it printed.
std::string run_tclsh(const std::string& script)
{
    const char* tmp = std::getenv("TMPDIR");
    // One script file per test: ctest runs the tests of this file side by side.
    std::string path = std::string(tmp ? tmp : "/tmp") + "/vtcl_quote_peer_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tcl";
    std::ofstream(path, std::ios::binary) << script;
    std::string out;
    FILE* pipe = popen((std::string(TCLSH_PROGRAM) + " " + path).c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string hex(const std::string& text)
{
    std::string out;
    char byte[4];
    for (unsigned char c : text)
    {
        std::snprintf(byte, sizeof byte, "%02x", c);
        out += byte;
    }
    return out;
}

}  // namespace

TEST(VtclQuotePeer, TclshReadsEveryTextBackUnchanged)
{
    const std::vector<std::string> texts = {
        "plain",   "with space", "say \"hi\"", "[exec x]", "$env(HOME)", "back\\slash", "{open",
        "close}",  "{a} b",      "line\nnext", "tab\there", "semi;colon", "#hash",     "/tmp/a b/c.sof",
        "\\",      "]",          "",
        // Tcl separates words and list elements at these too.
        "vertical\vtab", "form\ffeed", std::string("nul\0in", 6), "\x01\x1f\x7f", "1\0012",
        "trailing\\", "\"", "{", "}{", "~user", "caf\xc3\xa9",
    };
    // Each text is printed in hex so that tclsh's output cannot be mistaken.
    std::string script = "proc h s {binary scan [encoding convertto utf-8 $s] H* x; return $x}\n";
    for (const std::string& text : texts)
    {
        script += "puts [h " + vtcl_quote(text) + "]\n";
        if (!text.empty())
            script += "puts [h \"" + vtcl_quote(text) + "\"]\n";
        // As one list element: one element, the text.
        script += "set l [list x " + vtcl_quote(text) + "]; puts [llength $l][h [lindex $l 1]]\n";
    }
    std::istringstream out(run_tclsh(script));
    std::string line;
    for (const std::string& text : texts)
    {
        ASSERT_TRUE(std::getline(out, line)) << "tclsh stopped before " << hex(text);
        EXPECT_EQ(line, hex(text)) << "bare: " << text;
        if (!text.empty())
        {
            ASSERT_TRUE(std::getline(out, line));
            EXPECT_EQ(line, hex(text)) << "in double quotes: " << text;
        }
        ASSERT_TRUE(std::getline(out, line));
        EXPECT_EQ(line, "2" + hex(text)) << "as a list element: " << text;
    }
}

TEST(VtclQuotePeer, InsideDoubleQuotesTclshReadsTheTextAndPlainTextsStayAsTheyAre)
{
    // Texts a Tcl list element can hold (no NUL byte).
    const std::vector<std::string> texts = {
        "pgmwq_hsdlg_trigger_add_hardware -script {a b}", "say \"hi\"", "[set ::ran 1]", "$env(HOME)",
        "back\\slash", "trailing\\", "{a} b;c #d", "line\nnext\ttab\v", "]", "", "caf\xc3\xa9",
    };
    std::string script = "set ::ran 0\nproc h s {binary scan [encoding convertto utf-8 $s] H* x; return $x}\n";
    for (const std::string& text : texts)
        script += "puts [h \"" + vtcl_quote_in_quotes(text) + "\"]\n";
    script += "puts $::ran\n";
    std::istringstream out(run_tclsh(script));
    std::string line;
    for (const std::string& text : texts)
    {
        ASSERT_TRUE(std::getline(out, line)) << "tclsh stopped before " << hex(text);
        EXPECT_EQ(line, hex(text)) << text;
    }
    ASSERT_TRUE(std::getline(out, line));
    EXPECT_EQ(line, "0") << "a substitution ran";
    EXPECT_EQ(vtcl_quote_in_quotes("pgmwq_force_modal_dialog_accept -x {1 2}"),
              "pgmwq_force_modal_dialog_accept -x {1 2}");
    EXPECT_EQ(vtcl_quote_in_quotes("a\"[$]\\"), "a\\\"\\[\\$\\]\\\\");
}
