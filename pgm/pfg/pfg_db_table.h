// One table of the generator parameter database: an ordered map from a key
// to its row, and the key list that keeps the order in which the rows were
// defined (which is not ascending). Readers that walk a table walk its key
// list, so lookups that keep the last match depend on that order.
#pragma once

#include <map>
#include <utility>
#include <vector>

template <class KEY, class ROW>
class PFG_DB_TABLE
{
public:
    // Files the row under its key and appends the key to the key list. A key
    // that is already there keeps its first row and its first place.
    void add(KEY key, ROW&& row)
    {
        if (m_rows.emplace(key, std::move(row)).second)
            m_keys.push_back(key);
    }

    const std::vector<KEY>& keys() const { return m_keys; }

    // The key's row, null when the key has none.
    const ROW* find(KEY key) const
    {
        auto found = m_rows.find(key);
        return found == m_rows.end() ? nullptr : &found->second;
    }

private:
    std::vector<KEY> m_keys;
    std::map<KEY, ROW> m_rows;
};
