#pragma once
// A bit set over 32-bit words, used for the level's per-frame visibility marks.
// A null word pointer means the last Resize could not allocate.

#include <cstdint>

class CBitArray {
public:
    CBitArray() = default;
    ~CBitArray();
    CBitArray(const CBitArray&) = delete;
    CBitArray& operator=(const CBitArray&) = delete;

    // Frees the old words and allocates nBits / 32 + 1 cleared words; false when out of memory.
    bool Resize(int nBits);
    void ClearAll();

    // Bits outside the array are ignored by Set and read as clear, so a stray index never
    // writes or reads past the words.
    void Set(int bit) {
        const unsigned word = static_cast<unsigned>(bit) >> 5;
        if (m_pBits && bit >= 0 && word < static_cast<unsigned>(m_nWords))
            m_pBits[word] |= 1u << (bit & 31);
    }
    bool IsSet(int bit) const {
        const unsigned word = static_cast<unsigned>(bit) >> 5;
        return m_pBits && bit >= 0 && word < static_cast<unsigned>(m_nWords) &&
               (m_pBits[word] & (1u << (bit & 31))) != 0;
    }

    std::uint32_t* GetWords() const { return m_pBits; }
    int GetWordCount() const { return m_nWords; }

private:
    std::uint32_t* m_pBits = nullptr;
    int m_nWords = 0;
};
