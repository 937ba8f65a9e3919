#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace olvarin::bench {

// Timings gathered by hand over a benchmark's runs, reported as counters:
// the smallest, the middle, the 95th percentile and the largest.
class Samples {
public:
    void add(double value) { m_values.push_back(value); }

    void report(benchmark::State& state, const std::string& name)
    {
        if (m_values.empty())
            return;
        std::sort(m_values.begin(), m_values.end());
        state.counters[name + "_min"] = m_values.front();
        state.counters[name + "_median"] = m_values[m_values.size() / 2];
        state.counters[name + "_p95"] = m_values[std::min(m_values.size() - 1, m_values.size() * 95 / 100)];
        state.counters[name + "_max"] = m_values.back();
    }

private:
    std::vector<double> m_values;
};

} // namespace olvarin::bench
