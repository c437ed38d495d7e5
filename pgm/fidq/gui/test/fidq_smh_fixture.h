// The sensitivity-map viewer's fixture: a device of its own in a device
// database of the test's own, and its reader with a real .smh read.
#pragma once

#include "fidassist.h"
#include "fidq_manager.h"
#include "fidq_smh_scene.h"
#include "messaging.h"
#include "zentrel_program_test.h"

#include <QBrush>
#include <QGraphicsRectItem>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

// pgmfile's type-0 viewer map (pgmfile viewer-map): tiles of 8 frames by 16
// bits, 6 by 4 of them, the last column 4 frames wide, the last row 8 bits
// high.
constexpr uint32_t FRAMES = 44;
constexpr uint32_t BITS = 56;

inline std::string fidq_smh_internal_error_of(const std::function<void()>& body)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded(body));
    const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    return errors.empty() ? std::string() : errors[0].text + " @" + errors[0].module;
}

// pgmfile's viewer device and map of an algorithm type, in a device
// database of the test's own (the reader looks its data file up there).
inline std::unique_ptr<FIDQ_ASSISTANT> fidq_viewer_reader(const std::filesystem::path& root, const std::string& type,
                                                          uint32_t config_bits)
{
    const ZENTREL_PROGRAM_RUN run = zentrel_run_in(root, {zentrel_program("pgmfile"), "viewer-map", type, root.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    setenv("ZENTREL_DEVICE_DB", root.c_str(), 1);
    auto reader = std::make_unique<FIDQ_ASSISTANT>("ZVIEW" + type, nullptr, config_bits, true, 0);
    EXPECT_TRUE(reader->is_fid_valid()) << reader->get_error();
    EXPECT_EQ(reader->set_smh((root / ("zview" + type + ".smh")).string(), 0), FIDQ_SMH_OK) << reader->get_error();
    return reader;
}

// The reader of the type-0 map.
class FidqSmhScene : public ::testing::Test
{
protected:
    FidqSmhScene()
        : m_root(zentrel_test_folder("fidq_smh_")), m_reader(fidq_viewer_reader(m_root, "0", FRAMES * (BITS - 2))),
          m_smh_path((m_root / "zview0.smh").string())
    {
    }
    ~FidqSmhScene() override
    {
        unsetenv("ZENTREL_DEVICE_DB");
        if (!HasFailure())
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

