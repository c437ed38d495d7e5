// The generator project's element classes as libpfg_core uses them.
//
// The classes are defined inline in their generated header, so every
// deliverable that includes it carries a copy. This library's copy reports
// under its own module tag and stays hidden, so that at load time the
// dynamic linker never merges it with the common library's copy (one tag
// would then win for both). Include this header, never the generated one.
#pragma once

#include "pgm_common_xml_export.h"

#pragma push_macro("PGM_COMMON_XML_AUTO_MODULE_TAG")
#undef PGM_COMMON_XML_AUTO_MODULE_TAG
#define PGM_COMMON_XML_AUTO_MODULE_TAG "PFG_COMMON"
#pragma GCC visibility push(hidden)
#include "pgm_common_xml_pfg_auto_export.h"
#pragma GCC visibility pop
#pragma pop_macro("PGM_COMMON_XML_AUTO_MODULE_TAG")
