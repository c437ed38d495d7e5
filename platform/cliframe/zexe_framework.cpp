// Base bodies of the framework's virtual operations.
#include "cliframe.h"

ZEXE_FRAMEWORK::ZEXE_FRAMEWORK() = default;

ZEXE_FRAMEWORK::~ZEXE_FRAMEWORK() = default;

bool ZEXE_FRAMEWORK::allows_tcl() const
{
    return false;
}

bool ZEXE_FRAMEWORK::is_tcl_mode() const
{
    return false;
}

void ZEXE_FRAMEWORK::set_tcl_mode(bool)
{
    // The argument is ignored, so even a request to switch the mode off is reported. A class that
    // supports the mode must override this method.
    MSG_INTERNAL_ERROR::report("Tcl mode is not supported", "ZEXE", __FILE__, __LINE__);
}

bool ZEXE_FRAMEWORK::create_facade()
{
    // False here would end the run as failed before any database is initialized.
    return true;
}

bool ZEXE_FRAMEWORK::initialize_databases()
{
    return true;
}

bool ZEXE_FRAMEWORK::initialize_hearsay()
{
    return true;
}

bool ZEXE_FRAMEWORK::write_reports(bool ok, const char*)
{
    // Hands the result on unchanged. The run takes the return value as its new state, so an
    // override that drops ok would turn a failed run into a success.
    return ok;
}

bool ZEXE_FRAMEWORK::write_databases(bool ok)
{
    return ok;
}

bool ZEXE_FRAMEWORK::cleanup_hearsay()
{
    return true;
}

bool ZEXE_FRAMEWORK::release_databases()
{
    return true;
}

bool ZEXE_FRAMEWORK::parallel_publicly_supported() const
{
    return false;
}

bool ZEXE_FRAMEWORK::parallel_begin()
{
    return true;
}

void ZEXE_FRAMEWORK::parallel_end() {}

bool ZEXE_FRAMEWORK::is_grunt_mode() const
{
    return false;
}

void ZEXE_FRAMEWORK::set_grunt_mode(bool)
{
    MSG_INTERNAL_ERROR::report("grunt mode is not supported", "ZEXE", __FILE__, __LINE__);
}

MSG_I* ZEXE_FRAMEWORK::get_mode_info_message()
{
    // Null means nothing to post. An override must return an object made with new, since the run
    // deletes it after posting.
    return nullptr;
}
