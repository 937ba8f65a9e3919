#pragma once

#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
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

// Milliseconds on the monotonic clock.
inline double wallMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Milliseconds of processor time the calling thread has used: its own work,
// without the waits a busy machine adds to the wall time.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Steps timed on the calling thread (the main thread): each step's wall
// time and the thread's own time, reported side by side.
class StepTimes {
public:
    void begin()
    {
        m_wallStart = wallMs();
        m_cpuStart = threadCpuMs();
    }
    // Ends the step begun last; its wall time in milliseconds.
    double end()
    {
        const double wall = wallMs() - m_wallStart;
        m_wall.add(wall);
        m_cpu.add(threadCpuMs() - m_cpuStart);
        return wall;
    }
    void report(benchmark::State& state, const std::string& name)
    {
        m_wall.report(state, name + "_ms");
        m_cpu.report(state, name + "_main_cpu_ms");
    }

private:
    Samples m_wall;
    Samples m_cpu;
    double m_wallStart = 0;
    double m_cpuStart = 0;
};

// The longest the main thread went without turning its event loop, between
// start() and stop(): a timer due every millisecond notes each gap's wall
// time and the thread's own time over it.
class StallProbe {
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longestWall = m_longestCpu = 0;
        m_lastWall = wallMs();
        m_lastCpu = threadCpuMs();
        m_timer.start();
    }
    void stop()
    {
        tick();
        m_timer.stop();
        m_wall.add(m_longestWall);
        m_cpu.add(m_longestCpu);
    }
    void report(benchmark::State& state, const std::string& name)
    {
        m_wall.report(state, name + "_ms");
        m_cpu.report(state, name + "_main_cpu_ms");
    }

private:
    void tick()
    {
        const double wall = wallMs();
        const double cpu = threadCpuMs();
        m_longestWall = std::max(m_longestWall, wall - m_lastWall);
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_lastWall = wall;
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    double m_lastWall = 0;
    double m_lastCpu = 0;
    double m_longestWall = 0;
    double m_longestCpu = 0;
    Samples m_wall;
    Samples m_cpu;
};

} // namespace olvarin::bench
