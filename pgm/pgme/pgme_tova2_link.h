// The one place where the engine creates and deletes its soft-CPU flash
// programmer. While that programmer is not part of the build the engine
// holds none (null), and the soft-CPU flash bridge has nothing to call.
#pragma once

class TOVA2_PROGRAMMER_ENGINE;

TOVA2_PROGRAMMER_ENGINE* pgme_create_tova2_engine();
void pgme_delete_tova2_engine(TOVA2_PROGRAMMER_ENGINE* engine);
