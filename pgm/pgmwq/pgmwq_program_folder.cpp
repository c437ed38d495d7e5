#include "pgmwq_program_folder.h"

#include "genutil.h"

namespace {

std::string g_test_folder;
bool g_test_folder_set = false;

}  // namespace

std::string pgmwq_get_program_folder()
{
    return g_test_folder_set ? g_test_folder : gen_get_module_path();
}

extern "C" void prog_gui_test_set_program_folder(const char* folder)
{
    g_test_folder_set = folder != nullptr;
    g_test_folder = folder ? folder : "";
}
