// Helpers of the project-service tests: input files made by pgmfile (one of
// them converted by zentrel_cpf) once per test program, project files
// written from a body of XML in which "@NAME@" names one of those inputs,
// projects loaded through PFG_UTIL::parse, and the messages a call posted.
#pragma once

#include "pfg_project_test_support.h"
#include "pfg_util.h"

#include "zentrel_program_test.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

class PFG_UTIL_TEST : public ::testing::Test
{
protected:
    // Inputs of every kind the checks tell apart, by their placeholder names.
    static void SetUpTestSuite()
    {
        const char* tmp = std::getenv("TMPDIR");
        s_dir() = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / ("pfg_inputs_" + std::to_string(::getpid()));
        std::filesystem::create_directories(s_dir());
        make("SOF", {"--device", "ZE7H50", "--seed", "1"}, "design.sof");
        make("SOF2", {"--device", "ZE7H50", "--seed", "2"}, "second.sof");
        make("SOF3", {"--device", "ZE7H50", "--seed", "3"}, "third.sof");
        make("RBF", {"--device", "ZE7H50", "--seed", "4"}, "design.rbf");
        make("D10", {"--device", "ZD10SX", "--seed", "5"}, "dravel.sof");
        make("C10", {"--device", "ZC10A", "--seed", "6"}, "corvane.sof");
        make("QSOF", {"--device", "ZQ02SA", "--seed", "7"}, "quenby.sof");
        convert("SOF", "CPFRBF", "converted.rbf");
        corrupt("SOF", "BAD", "corrupted.sof");
        corrupt("RBF", "BADRBF", "corrupted.rbf");
        for (const char* name : {"sign.pem", "root.zky", "key.zek", "data.hex", "plain.txt"})
            text_file(name, "key material\n");
        s_inputs()["PEM"] = (s_dir() / "sign.pem").string();
        s_inputs()["ZKY"] = (s_dir() / "root.zky").string();
        s_inputs()["ZEK"] = (s_dir() / "key.zek").string();
        s_inputs()["HEX"] = (s_dir() / "data.hex").string();
        s_inputs()["TXT"] = (s_dir() / "plain.txt").string();
        s_inputs()["MISSING"] = (s_dir() / "missing.sof").string();
        s_inputs()["DIR"] = s_dir().string();
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_dir()); }

    static std::string input(const std::string& name) { return s_inputs().at(name); }

    // The body with every "@NAME@" replaced by that input's path.
    static std::string expand(std::string body)
    {
        for (const auto& [name, path] : s_inputs())
            for (size_t at; (at = body.find("@" + name + "@")) != std::string::npos;)
                body.replace(at, name.size() + 2, path);
        return body;
    }
    // A project file of the test: <pfg version="1"> around the expanded body.
    static std::string project_file(const std::string& name, const std::string& body)
    {
        const std::string file = (s_dir() / (name + ".pfg")).string();
        text_file(name + ".pfg", "<pfg version=\"1\">\n" + expand(body) + "\n</pfg>\n");
        return file;
    }
    // The project of the file through the loader; null when it refused it.
    static PFG_PROJECT load(const std::string& file)
    {
        PGM_COMMON_XML_PFG_PFG* object = nullptr;
        const bool loaded = PFG_UTIL::parse(&object, file);
        PFG_PROJECT project(object);
        return loaded ? std::move(project) : nullptr;
    }
    static std::string folder() { return s_dir().string(); }

private:
    static std::filesystem::path& s_dir()
    {
        static std::filesystem::path dir;
        return dir;
    }
    static std::map<std::string, std::string>& s_inputs()
    {
        static std::map<std::string, std::string> inputs;
        return inputs;
    }
    static void make(const std::string& name, std::vector<std::string> args, const std::string& file)
    {
        std::vector<std::string> command = {zentrel_program("pgmfile"), "make"};
        command.insert(command.end(), args.begin(), args.end());
        command.insert(command.end(), {"-o", file});
        const ZENTREL_PROGRAM_RUN run = zentrel_run_in(s_dir(), command);
        ASSERT_EQ(run.status, 0) << run.err;
        s_inputs()[name] = (s_dir() / file).string();
    }
    // The converter's output of an input (its kind by the file's extension).
    static void convert(const std::string& from, const std::string& name, const std::string& file)
    {
        const ZENTREL_PROGRAM_RUN run =
            zentrel_run_in(s_dir(), {zentrel_program("zentrel_cpf"), "-c", s_inputs().at(from), file});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        s_inputs()[name] = (s_dir() / file).string();
    }
    // A copy with one byte of its configuration data flipped.
    static void corrupt(const std::string& from, const std::string& name, const std::string& file)
    {
        const std::filesystem::path target = s_dir() / file;
        std::filesystem::copy_file(s_inputs().at(from), target);
        std::fstream bytes(target, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekg(0, std::ios::end);
        const std::streamoff middle = bytes.tellg() / 2;
        bytes.seekg(middle);
        const char byte = char(bytes.get() ^ 0x5A);
        bytes.seekp(middle);
        bytes.put(byte);
        s_inputs()[name] = target.string();
    }
    static void text_file(const std::string& name, const std::string& text)
    {
        std::ofstream(s_dir() / name, std::ios::binary) << text;
    }
};

// The texts of the messages of one kind that the body posted, with their ids.
template <class BODY>
std::vector<std::pair<unsigned, std::string>> posted(MSG_KIND kind, BODY&& body)
{
    MSG_CAPTURE capture;
    body();
    std::vector<std::pair<unsigned, std::string>> messages;
    for (const MSG_CAPTURED& message : capture.of_kind(kind))
        messages.emplace_back(message.id, message.text);
    return messages;
}
