// The outside device-option dialogs the windows load at run time
// (thr_drl_load("devoption_dialogs.dll")): each is a modal dialog over a
// record the caller passes by address, changed only when the dialog is
// accepted; each call answers whether it was.
#pragma once

#include "dset_cdo_info.h"
#include "dset_qnby_dev_options_info.h"

#include <QString>
#include <QStringList>

class QWidget;

// The options of a configuration device: user code, checksum as user code,
// auto-incremented user code, low voltage, compression and the clock.
extern "C" bool dset_dyn_cdo_dlg(QWidget* parent, DSET_CDO_INFO* info);
// The internal-configuration options of a flash FPGA: the power-on scheme,
// the weak pull-ups, verify protect, SPI mode, the fallback address, SSMCLK
// from ISMCLK, the RPD bit order and the UFM source among the pages (or a
// memory file named by the keyword and its path). The flags after the
// record are the window's: configuration (true), dual image, the timed
// test-enable setting and the JTAG-security setting; the trailing number is
// reserved. The page name is edited in place too.
extern "C" bool dset_dyn_qnby_dev_options_dlg(QWidget* parent, DSET_QNBY_DEV_OPTIONS_INFO* info, bool configuration,
                                              bool dual_image, bool test_enable, bool jtag_security,
                                              QStringList* pages, QString* page_name, int reserved);

using DSET_DYN_CDO_DLG = bool (*)(QWidget*, DSET_CDO_INFO*);
using DSET_DYN_QNBY_DEV_OPTIONS_DLG = bool (*)(QWidget*, DSET_QNBY_DEV_OPTIONS_INFO*, bool, bool, bool, bool,
                                               QStringList*, QString*, int);
