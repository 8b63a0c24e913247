#pragma once

#include <cstddef>
#include <cstdint>

// A fast repeatable random sequence for the benchmarks' sample data.
class XorShift {
public:
    std::uint64_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    std::size_t below(std::size_t n) { return std::size_t(next() % n); }

private:
    std::uint64_t m_state = 0x9E3779B97F4A7C15ull;
};
