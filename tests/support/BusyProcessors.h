#pragma once

#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Every processor kept busy while it lives, as a machine that compiles or
// scans in the background is: a download's reading then runs late behind the
// server's writes, which is when a body cut short is most easily taken for a
// whole one. Bounded: the threads stop by themselves after `atMost`.
class BusyProcessors {
public:
    explicit BusyProcessors(std::chrono::seconds atMost = std::chrono::seconds(120))
    {
        const auto until = std::chrono::steady_clock::now() + atMost;
        const int count = std::max(1, QThread::idealThreadCount());
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this, until] {
                volatile unsigned long spin = 0;
                while (!stopping.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until)
                    for (int j = 0; j < 100000; ++j)
                        spin = spin + 1;
            });
    }
    ~BusyProcessors()
    {
        stopping = true;
        for (std::thread &t : threads)
            t.join();
    }
    BusyProcessors(const BusyProcessors &) = delete;
    BusyProcessors &operator=(const BusyProcessors &) = delete;

private:
    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;
};
