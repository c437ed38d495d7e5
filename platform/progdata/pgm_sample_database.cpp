/*
 * Supplies a fixed set of sample devices and puts them into, or takes them out of, the device
 * index. Records are plain descriptions; install turns each one into a PGM_DEVICE and hands the
 * whole list over in one call. The set mixes devices without a JTAG id, shared ids and repeated
 * names.
 */
#include "pgm_sample_database.h"

#include "pgm_device_table.h"

#include <memory>

namespace {

constexpr uint32_t FULL = 0xFFFFFFFF;
// Leaves out the top four bits, the version field of a JTAG IDCODE, so 0x1AB010DD matches
// SHARED_ID under this mask but not under FULL.
constexpr uint32_t ANY_REVISION = 0x0FFFFFFF;
constexpr uint32_t SHARED_ID = 0x0AB010DD;

PGM_SAMPLE_RECORD no_tap(const char* name, DEV_FAMILY_ENUM family)
{
    return {name, family, {}};
}

PGM_SAMPLE_RECORD with_ids(const char* name, DEV_FAMILY_ENUM family,
                           std::vector<std::pair<uint32_t, uint32_t>> idcodes)
{
    return {name, family, std::move(idcodes)};
}

std::vector<PGM_SAMPLE_RECORD> make_records()
{
    std::vector<PGM_SAMPLE_RECORD> records = {
        no_tap("ZWA", DEV_FAMILY_SOLLEN),
        no_tap("ZWB", DEV_FAMILY_SOLLEN),
        no_tap("ZWX", DEV_FAMILY_SOLLEN),
        no_tap("ZWXE", DEV_FAMILY_SOLLEN),
        no_tap("ZWY", DEV_FAMILY_SOLLEN),
        with_ids("ZWJ", DEV_FAMILY_SOLLEN, {{SHARED_ID, FULL}}),
        with_ids("ZWM1", DEV_FAMILY_BRELK9000, {{SHARED_ID, ANY_REVISION}}),
        with_ids("ZWM2", DEV_FAMILY_BRELK9000, {{0x0AB020DD, FULL}, {SHARED_ID, FULL}}),
        with_ids("ZWM1", DEV_FAMILY_BRELK9000, {{SHARED_ID, FULL}}),
        no_tap("ZWT4", DEV_FAMILY_TALLOW),
        no_tap("ZWT8", DEV_FAMILY_TALLOW),
        no_tap("ZWE1", DEV_FAMILY_BRELKV),
        no_tap("ZWE2", DEV_FAMILY_BRELKV),
        no_tap("ZWE3", DEV_FAMILY_SOLLEN),
        with_ids("ZWU1", DEV_FAMILY_BRELK9000, {{0x0AC010DD, FULL}}),
        with_ids("ZWV-PART", DEV_FAMILY_BRELK9000, {{0x0AD010DD, FULL}}),
        with_ids("ZWW-PART", DEV_FAMILY_BRELK9000, {{0x0AD010DD, FULL}}),
        with_ids("ZWG", DEV_FAMILY_GENERIC, {{SHARED_ID, FULL}}),
    };
    // These indexes count from the top of the list: 14 is ZWU1, 15 and 16 are the two -PART
    // records. A record inserted before them shifts the settings onto other devices.
    records[14].hidden = true;
    records[15].record_type = records[16].record_type = PGM_DEVICE_RECORD_TYPE_PART;
    return records;
}

std::unique_ptr<PGM_DEVICE> make_device(const PGM_SAMPLE_RECORD& record)
{
    PGM_DEVICE_TABLE_ROW row{};
    // Points into the record's own string; no copy is made here.
    row.name = record.name.c_str();
    row.device = DEV_DEVICE_INVALID;
    row.family = row.user_family = record.family;
    row.hidden = record.hidden;
    row.no_pof = record.no_pof;
    row.record_type = record.record_type;
    // Without an id the device is built with no JTAG info at all. This test also guards the
    // idcodes[0] reads below.
    if (record.idcodes.empty())
        return std::make_unique<PGM_DEVICE>(row);
    PGM_JTAG_INFO info(10, record.idcodes[0].first, record.idcodes[0].second, 0, 0, 0);
    // Starts at 1 because the first id went in through the constructor; for ZWM2 this adds
    // SHARED_ID after 0x0AB020DD.
    for (size_t i = 1; i < record.idcodes.size(); ++i)
        info.add_idcode(record.idcodes[i].first, record.idcodes[i].second);
    return std::make_unique<PGM_DEVICE>(row, info);
}

}  // namespace

const std::vector<PGM_SAMPLE_RECORD>& PGM_SAMPLE_DATABASE::records()
{
    static const std::vector<PGM_SAMPLE_RECORD> sample = make_records();
    return sample;
}

void PGM_SAMPLE_DATABASE::install(const std::vector<PGM_SAMPLE_RECORD>& records)
{
    // The full list is built in record order before the index is touched, and ownership then moves
    // to the index.
    std::vector<std::unique_ptr<PGM_DEVICE>> devices;
    devices.reserve(records.size());
    for (const PGM_SAMPLE_RECORD& record : records)
        devices.push_back(make_device(record));
    pgm_device_index_set_samples(std::move(devices));
}

void PGM_SAMPLE_DATABASE::remove()
{
    // An empty list takes the place of the samples.
    pgm_device_index_set_samples({});
}
