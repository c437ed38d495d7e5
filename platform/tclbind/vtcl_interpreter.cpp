// The interpreter, package set-up and the guarded command trampoline.
#include "tclbind.h"

#include <messaging.h>

#include <cctype>
#include <initializer_list>
#include <map>
#include <memory>

namespace {

struct PACKAGE
{
    std::string version;
    std::vector<const VTCL_CALLBACK*> tables;
};

struct SETUP
{
    bool active = false;
    bool unregistering = false;
    std::string package;
    std::string version;
};

Tcl_Interp* g_interp = nullptr;
int g_dynamic_loads = 0;
void (*g_internal_error_handler)(std::string*) = nullptr;
std::map<std::string, PACKAGE> g_packages;
SETUP g_setup;

int guarded_command(ClientData data, Tcl_Interp* interp, int argc, const char** argv)
{
    auto* callback = static_cast<const VTCL_CALLBACK*>(data);
    int status = TCL_ERROR;
    bool finished = msg_run_guarded([&] { status = callback->proc(nullptr, interp, argc, argv); });
    if (finished)
        return status;
    std::string condition;
    if (g_internal_error_handler)
        g_internal_error_handler(&condition);
    std::string text = condition.empty() ? "Internal Error" : "Internal Error: " + condition;
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
    return TCL_ERROR;
}

void create_commands(const VTCL_CALLBACK* table)
{
    for (const VTCL_CALLBACK* row = table; row->proc && row->name; ++row)
        Tcl_CreateCommand(g_interp, row->name, guarded_command, const_cast<VTCL_CALLBACK*>(row), nullptr);
}

void delete_commands(const VTCL_CALLBACK* table)
{
    for (const VTCL_CALLBACK* row = table; row->proc && row->name; ++row)
        Tcl_DeleteCommand(g_interp, row->name);
}

// Marks `load` of a module file, so that the module's load-time code does
// not also register itself as a static package.
int load_command(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    bool from_file = objc > 1 && Tcl_GetCharLength(objv[1]) > 0;
    g_dynamic_loads += from_file;
    Tcl_Obj* call = Tcl_NewListObj(objc - 1, objv + 1);
    Tcl_IncrRefCount(call);
    Tcl_Obj* original = Tcl_NewStringObj("::vtcl::tcl_load", -1);
    Tcl_ListObjReplace(nullptr, call, 0, 0, 1, &original);
    int status = Tcl_EvalObjEx(interp, call, TCL_EVAL_DIRECT);
    Tcl_DecrRefCount(call);
    g_dynamic_loads -= from_file;
    return status;
}

std::string long_name(const char* name)
{
    std::string text = name;
    return text.compare(0, 2, "::") == 0 ? text : "::zentrel::" + text;
}

std::string static_prefix(const char* name)
{
    std::string text = name;
    size_t colon = text.rfind(':');
    if (colon != std::string::npos)
        text = text.substr(colon + 1);
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Runs the words as one command, each a word of its own whatever it holds.
int eval_words(Tcl_Interp* interp, std::initializer_list<std::string> words)
{
    std::vector<Tcl_Obj*> objects;
    for (const std::string& word : words)
    {
        objects.push_back(Tcl_NewStringObj(word.c_str(), static_cast<int>(word.size())));
        Tcl_IncrRefCount(objects.back());
    }
    int status = Tcl_EvalObjv(interp, static_cast<int>(objects.size()), objects.data(), TCL_EVAL_GLOBAL);
    for (Tcl_Obj* object : objects)
        Tcl_DecrRefCount(object);
    return status;
}

bool is_present(Tcl_Interp* interp, const std::string& package)
{
    return Tcl_PkgPresentEx(interp, package.c_str(), nullptr, 0, nullptr) != nullptr;
}

// A package that the binding set up before and that was unregistered since:
// Tcl will not run its init again, so the binding provides it itself.
void restore_known_package(Tcl_Interp* interp, const std::string& package)
{
    auto found = g_packages.find(package);
    if (found == g_packages.end() || is_present(interp, package))
        return;
    for (const VTCL_CALLBACK* table : found->second.tables)
        create_commands(table);
    Tcl_PkgProvideEx(interp, package.c_str(), found->second.version.c_str(), nullptr);
}

}  // namespace

Tcl_Interp* vtcl_get_interpreter()
{
    return g_interp;
}

Tcl_Interp* vtcl_create_interpreter()
{
    if (g_interp)
        return g_interp;
    g_interp = Tcl_CreateInterp();
    // Tcl_Init needs the script library; the interpreter also serves
    // without it, so its failure only costs the library's procedures.
    Tcl_Init(g_interp);
    Tcl_Eval(g_interp, "namespace eval ::vtcl {}; rename ::load ::vtcl::tcl_load");
    Tcl_CreateObjCommand(g_interp, "load", load_command, nullptr, nullptr);
    Tcl_ResetResult(g_interp);
    return g_interp;
}

void vtcl_delete_interpreter()
{
    if (!g_interp)
        return;
    Tcl_DeleteInterp(g_interp);
    g_interp = nullptr;
    g_packages.clear();
    g_setup = SETUP();
}

int vtcl_package_require(Tcl_Interp* interp, const char* name, const char* version, bool exact,
                         bool quiet)
{
    (void)quiet;
    if (!interp || !name || !*name)
        return TCL_ERROR;
    std::string package = long_name(name);
    if (!is_present(interp, package))
    {
        if (eval_words(interp, {"load", "", static_prefix(name)}) != TCL_OK)
            return TCL_ERROR;
        restore_known_package(interp, package);
    }
    return Tcl_PkgRequireEx(interp, package.c_str(), version, exact && version, nullptr) ? TCL_OK
                                                                                        : TCL_ERROR;
}

bool vtcl_is_dynamically_loading()
{
    return g_dynamic_loads > 0;
}

void vtcl_begin_package_setup(const char* package, const char* version, const char*, const char*,
                              bool unregistering)
{
    g_setup.active = true;
    g_setup.unregistering = unregistering;
    g_setup.package = package ? long_name(package) : "";
    g_setup.version = version ? version : "";
}

void vtcl_register_callbacks(const VTCL_CALLBACK* callbacks)
{
    if (!g_setup.active || g_setup.unregistering || !callbacks)
        return;
    PACKAGE& package = g_packages[g_setup.package];
    package.version = g_setup.version;
    bool known = false;
    for (const VTCL_CALLBACK* table : package.tables)
        known = known || table == callbacks;
    if (!known)
        package.tables.push_back(callbacks);
    if (g_interp)
        create_commands(callbacks);
}

int vtcl_end_package_setup()
{
    g_setup = SETUP();
    return TCL_OK;
}

int vtcl_unregister_package(Tcl_Interp* interp)
{
    if (!interp || interp != g_interp || !g_setup.active)
        return TCL_ERROR;
    auto found = g_packages.find(g_setup.package);
    if (found != g_packages.end())
        for (const VTCL_CALLBACK* table : found->second.tables)
            delete_commands(table);
    return eval_words(interp, {"package", "forget", g_setup.package});
}

void vtcl_set_internal_error_handler(void (*handler)(std::string* condition))
{
    g_internal_error_handler = handler;
}
