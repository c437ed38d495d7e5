// The adapter catalogue held open for a scope: the mappings a preparation
// holds stay valid until it ends.
#pragma once

#include "pgmio_adapter_manager.h"

class PGME_ADAPTER_CATALOGUE_SCOPE
{
public:
    PGME_ADAPTER_CATALOGUE_SCOPE() { PGMIO_ADAPTER_MANAGER::get_instance()->begin(); }
    ~PGME_ADAPTER_CATALOGUE_SCOPE() { PGMIO_ADAPTER_MANAGER::get_instance()->end(); }
    PGME_ADAPTER_CATALOGUE_SCOPE(const PGME_ADAPTER_CATALOGUE_SCOPE&) = delete;
    PGME_ADAPTER_CATALOGUE_SCOPE& operator=(const PGME_ADAPTER_CATALOGUE_SCOPE&) = delete;
};
