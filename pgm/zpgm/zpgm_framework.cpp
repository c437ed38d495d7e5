// The framework object's life and its answers to the framework's slots.
#include "zpgm_framework.h"

#include "genutil.h"
#include "tova2_flash_programmer_engine.h"

#include <algorithm>

std::string zpgm_file_extension(const std::string& path)
{
    return "." + stl_tolower(FIO_PATH(path).extension());
}

bool zpgm_read_index(const std::string& text, int& index)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const size_t digit = std::min(text.find_first_not_of('0'), text.size());
    if (text.size() - digit > 9)
        return false;
    index = gen_local_atoi(text.c_str());
    return true;
}

ZPGM_FRAMEWORK& ZPGM_FRAMEWORK::instance()
{
    static ZPGM_FRAMEWORK framework;
    return framework;
}

ZPGM_FRAMEWORK::ZPGM_FRAMEWORK()
{
    // The destructor removes from the device index the devices the chain
    // scan added; the index lives as long as the process, so it still can.
    m_programmer = new PGME_PROGRAMMER();
    m_tova2_flash_programmer = new TOVA2_PROGRAMMER_ENGINE();
    // The user's own devices (imported from BSDL or user-defined device
    // files by earlier runs), so the chain scan finds them by IDCODE.
    PGM_USER_DEVICE_STORE::load();
}

ZPGM_FRAMEWORK::~ZPGM_FRAMEWORK()
{
    clear_chain();
    m_operations.clear();
    m_pr_operations.clear();
    m_trace_operations.clear();
    for (HPS_FUSE_BURN_ELEMENT_TYPE& entry : m_fuse_elements)
        entry.info.release_key();
    m_fuse_elements.clear();
    // User-defined devices that the chain scan added, the newest first.
    while (!m_user_devices.empty())
    {
        PGM_DEVICE_INDEX::remove_user_device(m_user_devices.back());
        m_user_devices.pop_back();
    }
    delete m_programmer;
    m_programmer = nullptr;
    delete m_tova2_flash_programmer;
    m_tova2_flash_programmer = nullptr;
}

void ZPGM_FRAMEWORK::clear_chain()
{
    while (!m_chain.empty())
    {
        delete m_chain.back();
        m_chain.pop_back();
    }
}

const char* ZPGM_FRAMEWORK::get_exe_name() const
{
    return "zentrel_pgm";
}

const char* ZPGM_FRAMEWORK::get_app_name() const
{
    return "Programmer";
}

const char* ZPGM_FRAMEWORK::get_dbg_name() const
{
    return "ZPGM";
}

const char* const* ZPGM_FRAMEWORK::get_usages() const
{
    static const char* const usages[] = {
        "-c <cable name> filname.cdf  --- If you want to use cdf file",
        "-c <cable name> -m <programming mode> -o <value> [-o <value>...] --- If you want to use individual "
        "programming file(s)",
        "-l --- to display the list of available hardware",
        "-c <cable name> -a --- to display the list of devices connected to the cable",
        nullptr,
    };
    return usages;
}

bool ZPGM_FRAMEWORK::allows_tcl() const
{
    return false;
}

bool ZPGM_FRAMEWORK::is_tcl_mode() const
{
    return false;
}

void ZPGM_FRAMEWORK::set_tcl_mode(bool)
{
    ZPGM_INTERNAL_ERROR("TCL not support for ZPGM");
}

bool ZPGM_FRAMEWORK::create_facade()
{
    return true;
}

bool ZPGM_FRAMEWORK::initialize_databases()
{
    return true;
}

bool ZPGM_FRAMEWORK::write_reports(bool ok, const char*)
{
    return ok;
}

bool ZPGM_FRAMEWORK::write_databases(bool ok)
{
    return ok;
}

bool ZPGM_FRAMEWORK::release_databases()
{
    return true;
}

bool ZPGM_FRAMEWORK::is_grunt_mode() const
{
    return false;
}

void ZPGM_FRAMEWORK::set_grunt_mode(bool)
{
    ZPGM_INTERNAL_ERROR("grunt mode not supported for ZPGM");
}
