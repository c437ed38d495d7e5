#include "pgme_tova2_link.h"

#include "tova2_flash_programmer_engine.h"

TOVA2_PROGRAMMER_ENGINE* pgme_create_tova2_engine()
{
    return new TOVA2_PROGRAMMER_ENGINE();
}

void pgme_delete_tova2_engine(TOVA2_PROGRAMMER_ENGINE* engine)
{
    delete engine;
}
