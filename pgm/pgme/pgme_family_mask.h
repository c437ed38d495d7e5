// A set of device-family numbers 0 to 71: bit n is bit (n mod 8) of byte
// n / 8, least significant bit first.
#pragma once

class PGME_FAMILY_MASK
{
public:
    static constexpr unsigned N_BYTES = 9;

    PGME_FAMILY_MASK();
    ~PGME_FAMILY_MASK();
    PGME_FAMILY_MASK(const PGME_FAMILY_MASK&) = delete;
    PGME_FAMILY_MASK& operator=(const PGME_FAMILY_MASK&) = delete;

    // Numbers of 72 or more lie outside the set: ignored, and never set.
    void set_family_mask(unsigned family);
    bool is_set(unsigned family) const;

private:
    unsigned char* m_mask;
};
