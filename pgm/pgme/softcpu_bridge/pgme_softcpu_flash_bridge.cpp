#include "pgme_softcpu_flash_bridge.h"

#include "pgme_msgs.h"
#include "pgme_tova2_link.h"

#include "filepaths.h"
#include "jtaglink.h"

namespace {
constexpr uint32_t BLOCK_FLASH = 7;
}  // namespace

PGME_SOFTCPU_FLASH_BRIDGE::CHILD_FLAGS PGME_SOFTCPU_FLASH_BRIDGE::flags_of(uint32_t mask)
{
    CHILD_FLAGS flags;
    flags.erase = (mask & PGM_OP_ERASE) != 0;
    flags.program = (mask & PGM_OP_PROGRAM) != 0;
    flags.verify = (mask & PGM_OP_VERIFY) != 0;
    flags.read = (mask & PGM_OP_EXAMINE) != 0;
    return flags;
}

// "Name", "Name on server" and " [port]" after either; without a selected
// cable the text stays as it was.
std::string PGME_SOFTCPU_FLASH_BRIDGE::cable_text(const PGME_PROGRAMMER& engine, const std::string& before)
{
    VJI_HARDWARE hardware = {};
    if (engine.get_chain_id() == nullptr || vji_find_hardware(engine.get_vji_pid(), &hardware, 0) != VJI_NO_ERROR)
        return before;
    std::string text = hardware.hw_name != nullptr ? hardware.hw_name : "";
    if (hardware.server != nullptr && *hardware.server != '\0')
        text += std::string(" on ") + hardware.server;
    if (hardware.port != nullptr && *hardware.port != '\0')
        text += std::string(" [") + hardware.port + "]";
    return text;
}

// "untitled.flash" in the folder "tmp" beside the child's file, made when
// missing.
bool PGME_SOFTCPU_FLASH_BRIDGE::make_read_file(const std::string& child_path, std::string& read_file)
{
    FIO_PATH path(child_path);
    read_file = path.full_directory() + "tmp/";
    const bool made = FIO_FILE_SYSTEM::exists(read_file) || FIO_FILE_SYSTEM::create(read_file);
    if (made)
        read_file += "untitled.flash";
    pgme_msg_debug("Read filename = %s", read_file.c_str());
    return made;
}

bool PGME_SOFTCPU_FLASH_BRIDGE::run_child(PGME_PROGRAMMER& engine, const PGM_CHAIN_ELEMENT& element, unsigned i,
                                          const CHILD_FLAGS& flags, const std::string& cable,
                                          const std::string& read_file)
{
    const std::string name = element.get_child_user_display_name(i);
    PGME_TOVA2_RUN settings;
    settings.cable = cable;
    settings.read_file = flags.read ? read_file.c_str() : nullptr;
    settings.base = element.get_ufp_flash_base();
    settings.csr_base = element.get_ufp_csr_base();
    settings.device = static_cast<int>(element.get_position()) + 1;
    settings.instance = element.get_ufp_instance();
    settings.serial_flash = name.rfind("Kelso", 0) == 0 || name.rfind("Kelsq", 0) == 0;
    settings.erase_all = flags.erase;
    settings.program = flags.program;
    settings.verify = flags.verify;
    const unsigned status = pgme_tova2_run(engine.get_tova2_engine(), settings);
    if (status == 0)
        return true;
    pgme_msg_debug("TovaII Flash Programmer Return Code = %d", static_cast<int>(status));
    return false;
}

bool PGME_SOFTCPU_FLASH_BRIDGE::do_ufp(PGME_PROGRAMMER& engine, PGM_CHAIN_ELEMENT* element, bool run)
{
    pgme_msg_debug("Performing Tova II Flash Programming...");
    bool result = run;
    std::string cable;
    for (unsigned i = 0; i < element->get_n_children(BLOCK_FLASH) && (result || !run); ++i)
    {
        if (run && (engine.get_user_stop() || pgme_tova2_stop_requested()))
            return false;
        std::string path;
        element->get_child_filename(i, path);
        const uint32_t mask = element->get_child_operation_mask(i);
        if (mask == 0)
            continue;
        pgme_tova2_start_run(engine.get_tova2_engine());
        const CHILD_FLAGS flags = run ? flags_of(mask) : CHILD_FLAGS{};
        cable = cable_text(engine, cable);
        std::string read_file;
        if (!flags.read && !flags.erase)
            pgme_tova2_load_file(engine.get_tova2_engine(), FIO_PATH(path).fullpath().c_str());
        else if (flags.read)
            result = make_read_file(path, read_file);
        if (result)
            result = run_child(engine, *element, i, flags, cable, read_file);
    }
    return result;
}
