// STAPL output: one call into the programming-data layer, which posts its
// own messages.
#include "pgme_programmer.h"

#include "pgmio_jam.h"

bool PGME_PROGRAMMER::generate_jam_files(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const FIO_PATH& path)
{
    PGMIO_JAM writer;
    return writer.create_output_file(chain, path, false);
}
