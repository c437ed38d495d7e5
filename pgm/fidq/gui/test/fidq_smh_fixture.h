// The sensitivity-map viewer's fixture: a device of its own in a device
// database of the test's own, and its reader with a real .smh read.
#pragma once

#include "fidassist.h"
#include "fidq_manager.h"
#include "fidq_smh_scene.h"
#include "messaging.h"

#include <QBrush>
#include <QGraphicsRectItem>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

// 44 frames of 56 EDCRC bits, bits 3 and 30 phantom: tiles of 8 frames by
// 16 bits, 6 by 4 of them, the last column 4 frames wide, the last row 8
// bits high.
constexpr uint32_t FRAMES = 44;
constexpr uint32_t BITS = 56;

inline std::string fidq_smh_internal_error_of(const std::function<void()>& body)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded(body));
    const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    return errors.empty() ? std::string() : errors[0].text + " @" + errors[0].module;
}

class FidqSmhScene : public ::testing::Test
{
protected:
    FidqSmhScene()
    {
        m_root = std::filesystem::temp_directory_path() / ("fidq-smh-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_root / "programmer/fid");
        setenv("ZENTREL_DEVICE_DB", m_root.c_str(), 1);
        FIDQ_FID fid;
        FIDQ_FID_TYPE1 type1{FRAMES, BITS - 2, FRAMES + 1, 256, FRAMES, BITS, 1, 192, {3, 30}};
        fid.name = "ZVIEW";
        fid.algo_type = 1;
        fid.config_bits = FRAMES * (BITS - 2);
        fid.type1 = &type1;
        write("programmer/fid/ZVIEW.fid", FIDQ_FILES::build_fid(fid, ""));
        m_reader = std::make_unique<FIDQ_ASSISTANT>("ZVIEW", nullptr, fid.config_bits, true, 0);
        FIDQ_SMH smh;
        smh.name = "ZVIEW";
        smh.region_count = 3;
        smh.check_value = 7;
        // Region 1 in tile (0, 0); regions 1 and 2 side by side in tile
        // (1, 0); a bit of both in tile (2, 1); region 2 in the partial
        // corner tile (5, 3).
        smh.entries = {{0, 0, 0, 1}, {0, 8, 0, 1}, {0, 9, 1, 2}, {0, 16, 17, 3}, {0, 43, 55, 2}};
        m_smh_path = write("map.smh", FIDQ_FILES::build_smh(smh, ""));
        EXPECT_EQ(m_reader->set_smh(m_smh_path, 7), FIDQ_SMH_OK) << m_reader->get_error();
    }
    ~FidqSmhScene() override
    {
        unsetenv("ZENTREL_DEVICE_DB");
        std::filesystem::remove_all(m_root);
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string path = (m_root / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    // The cell rectangles of the grid (the frame around it is 2 wider).
    std::vector<QGraphicsRectItem*> cells(const FIDQ_SMH_SCENE& scene) const
    {
        std::vector<QGraphicsRectItem*> found;
        for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
            if (auto* rect = dynamic_cast<QGraphicsRectItem*>(item); rect != nullptr && rect->brush().style() == Qt::SolidPattern)
                found.push_back(rect);
        return found;
    }
    QGraphicsRectItem* cell_at(const FIDQ_SMH_SCENE& scene, QPointF point) const
    {
        for (QGraphicsRectItem* rect : cells(scene))
            if (rect->rect().contains(point))
                return rect;
        return nullptr;
    }

    std::filesystem::path m_root;
    std::unique_ptr<FIDQ_ASSISTANT> m_reader;
    std::string m_smh_path;
    FIDQ_MANAGER m_manager;
};

