/*
 * Compares JTAG id codes under their masks, either between two device records or between one given
 * id and the records of the device index. For the index search one helper filters the records,
 * another tests the id, and the walk stops as soon as a second device name answers.
 */
#include "pgmwq_device_match.h"

#include "flashdb.h"
#include "pgm_device.h"

bool is_identical_device(const PGM_DEVICE* a, const PGM_DEVICE* b)
{
    const PGM_JTAG_INFO* info_a = a ? a->get_jtag_info() : nullptr;
    const PGM_JTAG_INFO* info_b = b ? b->get_jtag_info() : nullptr;
    if (!info_a || !info_b)
        return false;
    for (unsigned i = 0; i < info_a->get_n_idcodes(); ++i)
        for (unsigned j = 0; j < info_b->get_n_idcodes(); ++j)
            if ((info_a->idcode(i) & info_a->idcode_mask(i)) == (info_b->idcode(j) & info_b->idcode_mask(j)))
                return true;
    return false;
}

namespace {

// Records of another type than device records stand for a device when
// their names follow the device-name grammar.
bool pgmwq_counts_as_device_record(const PGM_DEVICE& device)
{
    return device.get_record_type() == PGM_DEVICE_RECORD_TYPE_DEVICE ||
           PGMDEV_DEVICE_GRAMMAR_MGR::use_package_name(device.get_name()) ||
           PGMDEV_DEVICE_GRAMMAR_MGR::use_full_name(device.get_name());
}

bool pgmwq_takes_part_in_id_search(const PGM_DEVICE* device)
{
    // The null test must come first and the JTAG test makes the later dereference in
    // is_jtag_id_multiple valid.
    return device && !pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::UNDESCRIBED_DEVICE) &&
           !device->is_dev_not_listed() && !device->is_dev_no_pof() && pgmwq_counts_as_device_record(*device) &&
           device->get_jtag_info();
}

bool pgmwq_answers_to(const PGM_JTAG_INFO& info, unsigned int jtag_id)
{
    // XOR leaves the differing bits and the mask drops those that do not count: 0x020F30DD against
    // 0x120F30DD under mask 0x0FFFFFFF gives 0x10000000, then 0, a match.
    for (unsigned i = 0; i < info.get_n_idcodes(); ++i)
        if (((info.idcode(i) ^ jtag_id) & info.idcode_mask(i)) == 0)
            return true;
    return false;
}

}  // namespace

bool is_jtag_id_multiple(unsigned int jtag_id)
{
    // Comparing with the first match is enough: if two matching names differ, at least one differs
    // from the first.
    const PGM_DEVICE* first = nullptr;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        if (!pgmwq_takes_part_in_id_search(device) || !pgmwq_answers_to(*device->get_jtag_info(), jtag_id))
            continue;
        if (!first)
            first = device;
        else if (device->get_name() != first->get_name())
            return true;
    }
    return false;
}
