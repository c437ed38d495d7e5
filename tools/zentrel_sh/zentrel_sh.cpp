// zentrel_sh: our stand-in for the suite's scripting shell, as generated
// project drivers call it: "zentrel_sh -t SCRIPT [ARGS...]" runs a Tcl 8.6
// script with the project commands below, in the working folder.
//
//   project_new NAME [-overwrite]          opens the project NAME
//   set_global_assignment -name KEY VALUE  e.g. DEVICE, VERILOG_FILE
//   set_location_assignment PIN -to SIGNAL
//   set_instance_assignment -name KEY VALUE -to SIGNAL
//   execute_flow -compile                  "compiles" the project
//   project_close
//   pgmfile_design DESIGN [-hub MASK]      (our own) the design the compilation
//                                          makes: loader (the default),
//                                          dut_test_page0, dut_test_page1, ...
//
// The compilation checks that a DEVICE is assigned and that every
// VERILOG_FILE exists and names a module, then writes the configuration
// image NAME.sof of the chosen design for the assigned part's device through
// pgmfile (beside this program) into the PROJECT_OUTPUT_DIRECTORY ("output"
// when none is assigned). A failed compilation is a Tcl error: the script
// stops, its message goes to standard output and the shell ends with status
// 1, as the real shell's failed flow does.
//
// Exit status: 0 the script ran, 1 it failed, 2 the command line was refused.
#include "filepaths.h"
#include "flashdb.h"
#include "tool_usage.h"

#include <tcl.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct PROJECT
{
    std::string name;
    std::multimap<std::string, std::string> global;
    std::string design = "loader";
    std::string hub;
};

PROJECT g_project;

// Far above any project script or design source, and any line of one.
constexpr uint64_t MAX_SCRIPT_BYTES = uint64_t(64) << 20;
constexpr size_t MAX_SCRIPT_LINE = size_t(1) << 20;

int fail(Tcl_Interp* interp, const std::string& message)
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), -1));
    return TCL_ERROR;
}

std::vector<std::string> words(int objc, Tcl_Obj* const objv[])
{
    std::vector<std::string> list;
    for (int i = 1; i < objc; ++i)
        list.push_back(Tcl_GetString(objv[i]));
    return list;
}

// The command's usage as its refusal: a word it does not take is never
// passed over, so no assignment a script meant is lost without a word.
int refuse(Tcl_Interp* interp, Tcl_Obj* command, const char* usage)
{
    const std::string words = *usage ? std::string(" ") + usage : std::string();
    return fail(interp, std::string("wrong # args or unknown option: should be \"") + Tcl_GetString(command) + words +
                            "\"");
}

int project_new(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const std::vector<std::string> args = words(objc, objv);
    if (args.empty() || args[0].empty() || args[0][0] == '-')
        return fail(interp, "project_new: a project name is required");
    if (args.size() > 2 || (args.size() == 2 && args[1] != "-overwrite"))
        return refuse(interp, objv[0], "NAME ?-overwrite?");
    g_project = PROJECT{};
    g_project.name = args[0];
    return TCL_OK;
}

// set_global_assignment -name KEY VALUE; set_instance_assignment -name KEY
// VALUE -to SIGNAL; set_location_assignment PIN -to SIGNAL. Only the global
// ones bear on the compilation; the others are checked and kept nowhere.
int set_assignment(ClientData usage, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const std::vector<std::string> args = words(objc, objv);
    const std::string form = static_cast<const char*>(usage);
    const bool well_formed = form == "-name KEY VALUE" ? args.size() == 3 && args[0] == "-name"
                             : form == "PIN -to SIGNAL" ? args.size() == 3 && args[1] == "-to"
                                                        : args.size() == 5 && args[0] == "-name" && args[3] == "-to";
    if (!well_formed)
        return refuse(interp, objv[0], form.c_str());
    if (g_project.name.empty())
        return fail(interp, "no project is open");
    if (form == "-name KEY VALUE")
        g_project.global.emplace(args[1], args[2]);
    return TCL_OK;
}

int pgmfile_design(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const std::vector<std::string> args = words(objc, objv);
    if (g_project.name.empty())
        return fail(interp, "no project is open");
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "-hub"))
        return fail(interp, "pgmfile_design: DESIGN [-hub MASK]");
    g_project.design = args[0];
    g_project.hub = args.size() == 3 ? args[2] : std::string();
    return TCL_OK;
}

std::string global_value(const std::string& key, const std::string& default_value)
{
    const auto found = g_project.global.find(key);
    return found == g_project.global.end() || found->second.empty() ? default_value : found->second;
}

int project_close(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 1)
        return refuse(interp, objv[0], "");
    g_project = PROJECT{};
    return TCL_OK;
}

std::string program_folder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

int run(const std::vector<std::string>& arguments)
{
    const pid_t child = fork();
    if (child == 0)
    {
        // The compiler's messages are the shell's log, not its caller's output.
        dup2(2, 1);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A module's head and, after it, its end. Two short searches: one pattern
// spanning the whole text overflows the regex engine's stack on a design of
// a few dozen kilobytes.
bool holds_module(const std::string& text)
{
    std::smatch head;
    return std::regex_search(text, head, std::regex(R"(\bmodule\s+\w+)")) &&
           std::regex_search(head[0].second, text.cend(), std::regex(R"(\bendmodule\b)"));
}

int execute_flow(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const std::vector<std::string> args = words(objc, objv);
    if (args.size() != 1 || args[0] != "-compile")
        return fail(interp, "execute_flow: only -compile is known");
    if (g_project.name.empty())
        return fail(interp, "no project is open");
    const auto device = g_project.global.find("DEVICE");
    if (device == g_project.global.end() || device->second.empty())
        return fail(interp, "Error: no DEVICE is assigned");
    const auto sources = g_project.global.equal_range("VERILOG_FILE");
    for (auto it = sources.first; it != sources.second; ++it)
    {
        // Through the one reader of outside files, as the script came: a
        // folder or a FIFO is refused with its reason, never read as empty.
        std::string text;
        FIO_READ_ERROR error;
        const auto take = [&text](const std::string& line, unsigned) { return text += line + "\n", true; };
        if (!fio_read_lines(it->second, {.max_bytes = MAX_SCRIPT_BYTES, .max_line = MAX_SCRIPT_LINE}, take, error))
            return fail(interp, "Error: cannot read " + it->second + ": " + error.reason);
        if (!holds_module(text))
            return fail(interp, "Error: " + it->second + " holds no module");
    }
    const std::filesystem::path output = global_value("PROJECT_OUTPUT_DIRECTORY", "output");
    std::error_code made;
    std::filesystem::create_directories(output, made);
    if (made || !std::filesystem::is_directory(output))
        return fail(interp, "Error: cannot make the output folder " + output.string() +
                                (made ? ": " + made.message() : std::string(": not a folder")));
    const std::string image = (output / (g_project.name + ".sof")).string();
    // A part name compiles for its device.
    const std::string die = PGMDEV_DEVICE_GRAMMAR_MGR::get_pgm_name(device->second, false, false);
    std::vector<std::string> command = {program_folder() + "/pgmfile", "make", "--device", die, "--seed", "1",
                                        "--design", g_project.design, "--text", g_project.name, "-o", image};
    if (!g_project.hub.empty())
        command.insert(command.end() - 2, {"--hub", g_project.hub});
    if (run(command) != 0)
        return fail(interp, "Error: the device " + device->second + " cannot be compiled for");
    return TCL_OK;
}

// The script comes through the one reader of outside files (a FIFO or a
// device would hang the shell, a huge file exhaust it), then runs as
// Tcl_EvalFile runs it: in the system encoding, with info script naming it.
int eval_script(Tcl_Interp* interp, const char* path)
{
    std::string script;
    FIO_READ_ERROR error;
    const auto take = [&script](const std::string& line, unsigned) { return script += line + "\n", true; };
    if (!fio_read_lines(path, {.max_bytes = MAX_SCRIPT_BYTES, .max_line = MAX_SCRIPT_LINE}, take, error))
    {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("couldn't read file \"%s\": %s", path, error.reason.c_str()));
        return TCL_ERROR;
    }
    Tcl_DString text;
    Tcl_ExternalToUtfDString(nullptr, script.data(), int(script.size()), &text);
    Tcl_Obj* naming = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(naming);
    for (const char* word : {"info", "script", path})
        Tcl_ListObjAppendElement(interp, naming, Tcl_NewStringObj(word, -1));
    Tcl_EvalObjEx(interp, naming, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(naming);
    int result = Tcl_EvalEx(interp, Tcl_DStringValue(&text), Tcl_DStringLength(&text), TCL_EVAL_GLOBAL);
    Tcl_DStringFree(&text);
    // A "return" at the script's top level ends it well, as in a sourced file.
    if (result == TCL_RETURN)
        result = TCL_OK;
    return result;
}

const TOOL_USAGE usage = {
    "Usage: zentrel_sh -t SCRIPT [ARGS...]\n",
    "Runs the Tcl 8.6 script SCRIPT in the working folder with the project commands (ARGS in argv):\n"
    "  project_new NAME [-overwrite]          opens the project NAME\n"
    "  set_global_assignment -name KEY VALUE  e.g. DEVICE, VERILOG_FILE\n"
    "  set_location_assignment PIN -to SIGNAL\n"
    "  set_instance_assignment -name KEY VALUE -to SIGNAL\n"
    "  execute_flow -compile                  writes NAME.sof for the assigned DEVICE into the\n"
    "                                         PROJECT_OUTPUT_DIRECTORY (default \"output\")\n"
    "  project_close\n"
    "  pgmfile_design DESIGN [-hub MASK]      the design the compilation makes (default loader)\n"
    "  -h, --help                             this text\n"
    "Exit status: 0 the script ran, 1 it failed, 2 the command line was refused.\n"};

}  // namespace

int main(int argc, char** argv)
{
    if (tool_help_asked(argc, argv))
        return tool_show_help(usage);
    if (argc < 3 || std::string(argv[1]) != "-t")
        return tool_refuse_command_line(usage);
    Tcl_FindExecutable(argv[0]);
    Tcl_Interp* interp = Tcl_CreateInterp();
    Tcl_Obj* script_args = Tcl_NewListObj(0, nullptr);
    for (int i = 3; i < argc; ++i)
        Tcl_ListObjAppendElement(interp, script_args, Tcl_NewStringObj(argv[i], -1));
    Tcl_SetVar2Ex(interp, "argv", nullptr, script_args, TCL_GLOBAL_ONLY);
    Tcl_SetVar2Ex(interp, "argc", nullptr, Tcl_NewIntObj(argc - 3), TCL_GLOBAL_ONLY);
    Tcl_SetVar2Ex(interp, "argv0", nullptr, Tcl_NewStringObj(argv[2], -1), TCL_GLOBAL_ONLY);
    Tcl_CreateObjCommand(interp, "project_new", project_new, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "set_global_assignment", set_assignment, const_cast<char*>("-name KEY VALUE"),
                         nullptr);
    Tcl_CreateObjCommand(interp, "set_location_assignment", set_assignment, const_cast<char*>("PIN -to SIGNAL"),
                         nullptr);
    Tcl_CreateObjCommand(interp, "set_instance_assignment", set_assignment,
                         const_cast<char*>("-name KEY VALUE -to SIGNAL"), nullptr);
    Tcl_CreateObjCommand(interp, "execute_flow", execute_flow, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "project_close", project_close, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "pgmfile_design", pgmfile_design, nullptr, nullptr);
    const int result = eval_script(interp, argv[2]);
    if (result != TCL_OK)
        std::printf("%s\n", Tcl_GetStringResult(interp));
    Tcl_DeleteInterp(interp);
    return result == TCL_OK ? 0 : 1;
}
