// Fixtures of the window's scene tests: device records of the test's own in
// the device index (names with '/' and '|', IR length 0, the unknown family)
// and a manager whose chain is built from named records, as a scan of the
// board would build it.
#pragma once

#include "fidq_device_chain.h"
#include "fidq_manager.h"
#include "pgm_device_table.h"

#include <QGraphicsPolygonItem>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// One record of the test: a copy of the built-in ZT1A row with its own name,
// id, mask, IR length and flags.
struct FIDQ_TEST_RECORD
{
    std::string name;
    uint32_t idcode = 0x0AAA10DD;
    uint32_t mask = 0x0FFFFFFF;
    unsigned ir_length = 10;
    uint32_t family = 0;  // 0: the ZT1A's
    bool hidden = false;
    bool no_pof = false;
    uint16_t record_type = PGM_DEVICE_RECORD_TYPE_DEVICE;
};

// Holds the records in the index while it lives.
class FIDQ_TEST_RECORDS
{
public:
    explicit FIDQ_TEST_RECORDS(const std::vector<FIDQ_TEST_RECORD>& records)
    {
        size_t count = 0;
        const PGM_DEVICE_TABLE_ROW* table = pgm_device_table(&count);
        const PGM_DEVICE_TABLE_ROW* base = nullptr;
        for (size_t i = 0; i < count && base == nullptr; ++i)
            if (std::strcmp(table[i].name, "ZT1A") == 0)
                base = &table[i];
        EXPECT_NE(base, nullptr);
        std::vector<PGM_DEVICE_TABLE_ROW> rows;
        for (const FIDQ_TEST_RECORD& record : records)
        {
            PGM_DEVICE_TABLE_ROW row = *base;
            row.name = record.name.c_str();
            row.idcode = record.idcode;
            row.idcode_mask = record.mask;
            row.ir_length = record.ir_length;
            if (record.family != 0)
                row.family = row.user_family = DEV_FAMILY_ENUM(record.family);
            row.hidden = record.hidden;
            row.no_pof = record.no_pof;
            row.record_type = record.record_type;
            rows.push_back(row);
        }
        PGM_DEVICE_INDEX::add_test_records(rows);
    }
    ~FIDQ_TEST_RECORDS() { PGM_DEVICE_INDEX::clear_test_records(); }
    FIDQ_TEST_RECORDS(const FIDQ_TEST_RECORDS&) = delete;
    FIDQ_TEST_RECORDS& operator=(const FIDQ_TEST_RECORDS&) = delete;
};

// A manager whose chain holds the named devices of the index, in order.
inline void fidq_build_chain(FIDQ_MANAGER& manager, const std::vector<std::string>& names)
{
    manager.clear_device_chain();
    for (const std::string& name : names)
    {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name);
        ASSERT_NE(device, nullptr) << name;
        ASSERT_TRUE(manager.add_element(device, &name)) << name;
    }
}

// The polygon's points, for comparing with what the row must draw.
inline std::vector<QPointF> fidq_points(const QGraphicsItem* item)
{
    const auto* polygon = dynamic_cast<const QGraphicsPolygonItem*>(item);
    EXPECT_NE(polygon, nullptr);
    if (polygon == nullptr)
        return {};
    const QPolygonF points = polygon->polygon();
    return std::vector<QPointF>(points.begin(), points.end());
}

// The children of a device of one kind, in child order.
inline std::vector<QGraphicsItem*> fidq_children(const QGraphicsItem* device, int kind)
{
    std::vector<QGraphicsItem*> found;
    for (QGraphicsItem* child : device->childItems())
        if (child->data(FIDQ_CHAIN_ROLE_KIND).isValid() && child->data(FIDQ_CHAIN_ROLE_KIND).toInt() == kind)
            found.push_back(child);
    return found;
}
