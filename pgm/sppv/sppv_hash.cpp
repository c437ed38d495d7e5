/*
 * Turns a signature kind into a newly allocated hash, or null for SPPV_HASH_SIGNATURE_NONE; a
 * failed allocation or an unknown kind is a fatal error.
 */
#include "sppv_hash.h"

#include "sppv_hash_md5.h"
#include "sppv_msgs.h"

#include <new>

SPPV_HASH* SPPV_HASH::create_sppv_hash(SPPV_HASH_SIGNATURE kind)
{
    switch (kind) {
    case SPPV_HASH_SIGNATURE_NONE:
        return nullptr;
    case SPPV_HASH_SIGNATURE_MD5: {
        SPPV_HASH* hash = new (std::nothrow) SPPV_HASH_MD5();
        if (hash == nullptr)
            SPPV_FATAL(OUT_OF_MEMORY, "pgm/sppv/sppv_hash", __LINE__);
        return hash;
    }
    }
    sppv_fatal_error("Illegal SPPV_HASH_SIGNATURE type %d", static_cast<int>(kind));
}
