#pragma once

// The memory an operation takes at its peak beyond what the process held when it began: the
// high-water mark is reset to the memory held now, and read afterwards (Linux).
class PeakMemory {
public:
    PeakMemory();
    double mb() const;

private:
    long m_base = 0;
};
