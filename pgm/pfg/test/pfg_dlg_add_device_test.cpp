// The add-device dialog over the real device index: which configuration
// devices each family rule and setting lists, in the index's order, and the
// name it hands back.
#include "pfg_gui_test_support.h"

#include "pfg_dlg_add_device.h"

#include "settings.h"
#include "vfcq_gui_test.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace
{
QStringList listed(std::vector<DEV_FAMILY_ENUM> families)
{
    PFG_DLG_ADD_DEVICE dialog(std::move(families), DEV_FAMILY_ENUM(45), PGMIO_AS);
    QStringList names;
    for (int i = 0; i < dialog.get_device_combo()->count(); ++i)
        names << dialog.get_device_combo()->itemText(i);
    return names;
}

class PfgAddDevice : public PfgGuiTest
{
};

// Each family's rule in the index's order; the settings gates open and
// close the CFI 4 Gb flash and the two kinds of enhanced devices.
TEST_F(PfgAddDevice, EachFamilyListsTheDevicesItsRuleAndTheSettingsAdmit)
{
    const QStringList cfi = listed({DEV_FAMILY_ENUM(37)});
    EXPECT_FALSE(cfi.isEmpty());
    for (const QString& name : cfi)
        EXPECT_TRUE(name.endsWith('b')) << name.toStdString();
    EXPECT_EQ(listed({DEV_FAMILY_ENUM(10), DEV_FAMILY_ENUM(22)}), QStringList({"ZM1C4", "ZS16", "ZS64", "ZS128", "ZS512"}))
        << "the index's order, not sorted";
    EXPECT_EQ(listed({DEV_FAMILY_ENUM(23)}), QStringList({"ZM2P32", "Marrel2"}));
    EXPECT_TRUE(listed({}).isEmpty());

    const QStringList enhanced = listed({DEV_FAMILY_ENUM(64)});
    CFG_TEST_OVERRIDE gates;
    gates.set("PGM_ALLOW_MARRELE_DEVICE", "off");
    const QStringList without_marrele = listed({DEV_FAMILY_ENUM(64)});
    EXPECT_LT(without_marrele.size(), enhanced.size());
    gates.set("PGM_ALLOW_TALLOW_DEVICE", "on");
    const QStringList with_tallow = listed({DEV_FAMILY_ENUM(64)});
    EXPECT_GE(with_tallow.size(), without_marrele.size());
    gates.set("pgm_allow_cfi4g", "on");
    EXPECT_EQ(listed({DEV_FAMILY_ENUM(37)}).size(), cfi.size() + 1) << "the 4 Gb flash";
}

TEST_F(PfgAddDevice, OkAtOnceGivesTheFirstListedDeviceAndAnEmptyListNone)
{
    PFG_DLG_ADD_DEVICE dialog({DEV_FAMILY_ENUM(10)}, DEV_FAMILY_ENUM(45), PGMIO_AS);
    EXPECT_EQ(dialog.windowTitle(), "Add Device");
    EXPECT_EQ(dialog.get_device_name(), "ZS16");
    dialog.get_device_combo()->setCurrentIndex(2);
    EXPECT_EQ(dialog.get_device_name(), "ZS128");
    dialog.show();
    vfcq_test_screenshot(&dialog);
    PFG_DLG_ADD_DEVICE empty({}, DEV_FAMILY_ENUM(45), PGMIO_AS);
    EXPECT_EQ(empty.get_device_name(), "");
}
} // namespace
