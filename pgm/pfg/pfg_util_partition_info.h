// One partition that a configuration scheme and device reserve on a flash
// device, as PFG_UTIL::get_reserved_partitions lists them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PFG_UTIL_PARTITION_INFO
{
    PFG_UTIL_PARTITION_INFO(std::string name, std::string s_addr, std::string e_addr, uint32_t size,
                            uint32_t extra_space, bool reserved, bool fixed_s_addr, bool fixed_e_addr,
                            bool factory_image, uint32_t page, bool editable, bool has_page)
        : name(std::move(name)), s_addr(std::move(s_addr)), e_addr(std::move(e_addr)), size(size),
          extra_space(extra_space), reserved(reserved), fixed_s_addr(fixed_s_addr), fixed_e_addr(fixed_e_addr),
          factory_image(factory_image), page(page), editable(editable), has_page(has_page)
    {
    }

    std::string name;    // the partition id ("BOOT_INFO", "FACTORY_IMAGE", ...)
    std::string s_addr;  // "0x" and eight upper-case hexadecimal digits, or "auto"
    std::string e_addr;
    uint32_t size;         // fixed size in bytes, 0 when none
    uint32_t extra_space;  // bytes kept free behind the content
    bool reserved;
    bool fixed_s_addr;
    bool fixed_e_addr;
    bool factory_image;
    uint32_t page;
    bool editable;  // the user may edit the partition
    bool has_page;  // the partition holds an image page
};

typedef std::vector<PFG_UTIL_PARTITION_INFO> PFG_UTIL_PARTITION_INFO_LIST;
