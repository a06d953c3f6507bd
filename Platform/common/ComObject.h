#pragma once
// What every one of the project's own COM objects does alike: a reference count that starts
// at one, Release deleting the object with its last reference, and QueryInterface answering
// for IUnknown alone. An object derives from ComObject<itself, its interface>.

#include <atomic>

#include "Platform/common/UnknownQuery.h"

template <class Object, class Interface>
class ComObject : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override { return AnswerUnknownQuery(this, riid, object); }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0) delete static_cast<Object*>(this);
        return left;
    }

protected:
    ComObject() = default;
    ~ComObject() = default;

private:
    std::atomic<ULONG> m_refs{1};
};
