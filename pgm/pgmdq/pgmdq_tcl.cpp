// The commands of the package "::zentrel::pgmdq": `pgmdq_frame_dummy`,
// which checks its words against its definition (the binding answers the
// help arguments) and changes nothing, and the commands that drive the open
// diagnostics window's board-test page.
#include "pgmdq_frame_wnd.h"
#include "pgmdq_pellam_trelvin.h"
#include "pgmdq_tcl_args_auto.h"

#include "memtrack.h"
#include "tclbind.h"

#include <appframe.h>

#include <string>

namespace {

const MEM_INITIALIZER mem_initializer("PGMDQ");

PGMDQ_FRAME_WND* find_window()
{
    return zui_find_frame_wnd<PGMDQ_FRAME_WND>(VFC_CLSID_PGMDQ_DEFAULT_DOC);
}

// The command's body run on the open window's board-test page; without
// either the command fails.
template <typename BODY>
int on_board_test_page(Tcl_Interp* interp, const char* command, BODY&& body)
{
    return vtcl_in_window(interp, find_window, std::string(command) + ": no diagnostics window is open",
                          [&](PGMDQ_FRAME_WND& frame) {
                              if (frame.m_pellam_trelvin == nullptr)
                                  return vtcl_fail(interp, std::string(command) +
                                                               ": the diagnostics window has no board-test page");
                              return body(*frame.m_pellam_trelvin);
                          });
}

std::string text_of(const VTCL_ARGS& args, int number)
{
    const char* text = args.get_one_arg_option(number);
    return text ? text : "";
}

}  // namespace

int pgmdq_frame_dummy(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    VTCL_ARGS* args = new VTCL_ARGS;
    bool flag = false;
    const int status = pgmdq_init_frame_dummy(args, &flag, argc, argv);
    delete args;
    return status;
}

VTCL_AUTO_COMMAND(pgmdq, frame_trigger_set_hardware)
{
    constexpr const char* command = "pgmdq_frame_trigger_set_hardware";
    return on_board_test_page(interp, command, [&](PGMDQ_PELLAM_TRELVIN& page) {
        const std::string rig = text_of(args, PGMDQ_AUTO_ARG_RIG);
        const std::string dut = text_of(args, PGMDQ_AUTO_ARG_DUT);
        if (rig.empty() && dut.empty())
            return vtcl_fail(interp, std::string(command) + ": neither -rig nor -dut given");
        std::string error;
        if ((!rig.empty() && !page.script_set_hardware(false, rig, &error)) ||
            (!dut.empty() && !page.script_set_hardware(true, dut, &error)))
            return vtcl_fail(interp, std::string(command) + ": " + error);
        return TCL_OK;
    });
}

VTCL_AUTO_COMMAND(pgmdq, frame_trigger_create_test)
{
    constexpr const char* command = "pgmdq_frame_trigger_create_test";
    return on_board_test_page(interp, command, [&](PGMDQ_PELLAM_TRELVIN& page) {
        const PGMDQ_PELLAM_TRELVIN::SCRIPT_TEST test = {
            text_of(args, PGMDQ_AUTO_ARG_DUT), text_of(args, PGMDQ_AUTO_ARG_SCHEME),
            text_of(args, PGMDQ_AUTO_ARG_VCCPGM), text_of(args, PGMDQ_AUTO_ARG_FLASH),
            text_of(args, PGMDQ_AUTO_ARG_FREQ)};
        std::string error;
        bool created = false;
        if (!zui_run_guarded([&] { created = page.script_create_test(test, &error); }))
            error = "Create Test stopped on an internal error";
        return created ? TCL_OK : vtcl_fail(interp, std::string(command) + ": " + error);
    });
}

// A run the page refused answers why; a run that ran answers its result,
// the window's final word on it and the verdict.
VTCL_AUTO_COMMAND(pgmdq, frame_trigger_run_test)
{
    constexpr const char* command = "pgmdq_frame_trigger_run_test";
    return on_board_test_page(interp, command, [&](PGMDQ_PELLAM_TRELVIN& page) {
        PGMDQ_PELLAM_TRELVIN::SCRIPT_PROCESS_ANSWER answer;
        answer.generate = args.get_no_arg_option(PGMDQ_AUTO_ARG_GENERATE);
        answer.skip_flash = args.get_no_arg_option(PGMDQ_AUTO_ARG_SKIP_FLASH);
        const ZUI_FINAL_MESSAGE final_word;
        std::string verdict;
        bool ran = false;
        const bool passed = page.script_run_test(answer, &verdict, &ran);
        if (!ran)
            return vtcl_fail(interp, std::string(command) + ": " + verdict);
        Tcl_Obj* words[] = {Tcl_NewStringObj(passed ? "ok" : "failed", -1),
                            Tcl_NewWideIntObj(Tcl_WideInt(final_word.id())), Tcl_NewStringObj(verdict.c_str(), -1)};
        Tcl_SetObjResult(interp, Tcl_NewListObj(3, words));
        return passed ? TCL_OK : TCL_ERROR;
    });
}
