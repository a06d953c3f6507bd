/*
 * Allocates and clears the words of the bit set.
 */
#include "Code/BSP/CBitArray.h"

#include <cstring>
#include <new>

CBitArray::~CBitArray() { delete[] m_pBits; }

bool CBitArray::Resize(int nBits) {
    delete[] m_pBits;
    m_pBits = nullptr;
    m_nWords = 0;
    if (nBits < 0) return false;
    // One word is always added on top, e.g. 64 bits gives 3 words and 0 bits gives 1. A negative
    // count leaves the array empty.
    const int words = nBits / 32 + 1;
    // With nothrow, an allocation failure returns null and reaches the false return.
    m_pBits = new (std::nothrow) std::uint32_t[static_cast<unsigned>(words)];
    if (!m_pBits) return false;
    m_nWords = words;
    ClearAll();
    return true;
}

void CBitArray::ClearAll() {
    if (m_pBits) std::memset(m_pBits, 0, static_cast<std::size_t>(m_nWords) * sizeof(std::uint32_t));
}
