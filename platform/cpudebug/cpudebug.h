// Soft-CPU debug library: the connection to a soft CPU's debug core
// (TOVA2OCI, TOVA2DEBUG over a TOVA2_CORE_LINK) and the sparse memory image
// with its S-record files (MEMAREA).
#pragma once

#include "memarea.h"
#include "tova2_core_link.h"
#include "tova2debug.h"
#include "tova2oci.h"
