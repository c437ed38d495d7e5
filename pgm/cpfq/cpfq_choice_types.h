// CPFQ_CHOICE_TYPES: the converter window's programming file types (the
// entries of its file type box) and configuration modes, which its rules
// compare by number. The frame window inherits them, so that its code names
// them as CPFQ_FRAME_WND::POF_PFT.
#pragma once

struct CPFQ_CHOICE_TYPES
{
    enum PROG_FILE_TYPE
    {
        HEXOUT_PFT = 0,
        POF_PFT = 1,
        RBF_PFT = 2,
        TTF_PFT = 3,
        RUPOF_PFT = 4,
        LUPOF_PFT = 5,
        RPD_PFT = 6,
        SFL_PFT = 7,
        PMSF_PFT = 8,
        PRRBF_PFT = 9,
        MERGE_MSF_PFT = 10,
        MERGE_PMSF_PFT = 11,
        HIOF_PFT = 12,
        HEXPOF_PFT = 13,
    };
    // Modes: the index into m_mode_lookup.
    enum MODE_TYPE
    {
        PS_X1_MODE = 0,
        PS_X2_MODE = 1,
        PS_X4_MODE = 2,
        PS_X8_MODE = 3,
        PPA_MODE = 4,
        PPS_MODE = 5,
        PP_X8_MODE = 6,
        PP_X16_MODE = 7,
        PP_X32_MODE = 8,
        AS_MODE = 9,
        AS_X4_MODE = 10,
        AP_MODE = 11,
        INT_CONF_MODE = 12,
        AVST_X8_MODE = 13,
        AVST_X16_MODE = 14,
        AVST_X32_MODE = 15,
        MODE_COUNT = 16,
    };
};
