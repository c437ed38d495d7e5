// Marks that let a deliverable watch its tables being built and released.
//
// A deliverable that defines PGM_DDB_TABLES_LIFETIME_HOOK (for all of its
// units, as a compile definition) to the name of a function
//     void hook(PGM_DDB_TABLES_EVENT event);
// gets two marks around its tables: the first is built before every table
// and released after the last one is gone, the second is built after every
// table and released before the first one goes. Each calls the hook as it
// is built and released. Without the definition there are no marks and no
// calls.
#pragma once

enum PGM_DDB_TABLES_EVENT
{
    PGM_DDB_TABLES_BUILD_STARTED,
    PGM_DDB_TABLES_BUILT,
    PGM_DDB_TABLES_RELEASE_STARTED,
    PGM_DDB_TABLES_RELEASED,
};

#ifdef PGM_DDB_TABLES_LIFETIME_HOOK

// Visible, so the hook may live in another module, a test program for one.
void PGM_DDB_TABLES_LIFETIME_HOOK(PGM_DDB_TABLES_EVENT event);

class PGM_DDB_TABLES_MARK
{
public:
    PGM_DDB_TABLES_MARK(PGM_DDB_TABLES_EVENT on_build, PGM_DDB_TABLES_EVENT on_release)
        : m_on_release(on_release)
    {
        PGM_DDB_TABLES_LIFETIME_HOOK(on_build);
    }
    ~PGM_DDB_TABLES_MARK() { PGM_DDB_TABLES_LIFETIME_HOOK(m_on_release); }
    PGM_DDB_TABLES_MARK(const PGM_DDB_TABLES_MARK&) = delete;
    PGM_DDB_TABLES_MARK& operator=(const PGM_DDB_TABLES_MARK&) = delete;

private:
    PGM_DDB_TABLES_EVENT m_on_release;
};

#endif
