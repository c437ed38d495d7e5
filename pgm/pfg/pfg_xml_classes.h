// The generator project's element classes as libpfg_core uses them.
//
// The classes are defined inline in their generated header, so every
// deliverable that includes it carries a copy. The library's own copy
// reports under its module tag and, while the library itself is built
// (PFG_CORE_BUILD), stays hidden: at load time the dynamic linker then never
// merges it with the common library's copy (one tag would win for both).
// Callers of the library see the classes with default visibility, so their
// own classes may hold project elements. Include this header, never the
// generated one.
#pragma once

#include "pgm_common_xml_export.h"

#pragma push_macro("PGM_COMMON_XML_AUTO_MODULE_TAG")
#undef PGM_COMMON_XML_AUTO_MODULE_TAG
#define PGM_COMMON_XML_AUTO_MODULE_TAG "PFG_COMMON"
#ifdef PFG_CORE_BUILD
#pragma GCC visibility push(hidden)
#endif
#include "pgm_common_xml_pfg_auto_export.h"
#ifdef PFG_CORE_BUILD
#pragma GCC visibility pop
#endif
#pragma pop_macro("PGM_COMMON_XML_AUTO_MODULE_TAG")
