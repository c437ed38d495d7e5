// A few plans of earlier calls, kept for later calls that ask alike: the
// plan that served last is looked at first, and a new plan takes the place
// of the oldest one made. A plan says itself whether it fits a call.
#pragma once

#include <array>
#include <cstddef>

template <typename PLAN, size_t COUNT>
class JTAGLINK_KEPT_PLANS
{
    static_assert(COUNT > 0 && (COUNT & (COUNT - 1)) == 0, "a power of two");

public:
    // The first plan for which fits(plan) holds, or null.
    template <typename FITS>
    PLAN* find(FITS fits)
    {
        for (size_t k = 0; k < COUNT; ++k)
        {
            const size_t at = (m_last + k) & (COUNT - 1);
            if (fits(m_plans[at]))
            {
                m_last = at;
                return &m_plans[at];
            }
        }
        return nullptr;
    }
    // The place for a new plan.
    PLAN& fresh()
    {
        m_last = m_next;
        m_next = (m_next + 1) & (COUNT - 1);
        return m_plans[m_last];
    }

private:
    std::array<PLAN, COUNT> m_plans{};
    size_t m_last = 0;
    size_t m_next = 0;
};
