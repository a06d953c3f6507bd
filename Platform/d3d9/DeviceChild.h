#pragma once
// Reference counting shared by every object a device creates.
//
// The caller's references (AddRef/Release) keep the object and its device alive. While the
// device has an object bound (a texture on a stage, a buffer as a stream, a render target),
// it holds an internal reference instead: that keeps the object alive but not the device, so
// releasing everything the caller holds, device last, frees everything.

#include <d3d9.h>
#include "Platform/common/UnknownQuery.h"

class InternallyReferenced {
public:
    virtual void AddInternalRef() = 0;
    virtual void ReleaseInternalRef() = 0;

protected:
    ~InternallyReferenced() = default;
};

template <class Interface>
class DeviceChild : public Interface, public InternallyReferenced {
public:
    // holdsDevice is false only for objects the device owns itself (its back buffer).
    DeviceChild(IDirect3DDevice9* device, bool holdsDevice)
        : device_(device), holdsDevice_(holdsDevice) {
        if (holdsDevice_) device_->AddRef();
    }

    HRESULT QueryInterface(REFIID riid, void** object) override {
        return AnswerUnknownQuery(this, riid, object);
    }
    ULONG AddRef() override { return ++publicRefs_; }
    ULONG Release() override {
        const ULONG left = --publicRefs_;
        if (left == 0) {
            IDirect3DDevice9* device = holdsDevice_ ? device_ : nullptr;
            if (internalRefs_ == 0) delete this;
            if (device) device->Release();
        }
        return left;
    }
    void AddInternalRef() override { ++internalRefs_; }
    void ReleaseInternalRef() override {
        if (--internalRefs_ == 0 && publicRefs_ == 0) delete this;
    }

    HRESULT GetDevice(IDirect3DDevice9** device) override {
        if (!device) return D3DERR_INVALIDCALL;
        device_->AddRef();
        *device = device_;
        return D3D_OK;
    }

protected:
    virtual ~DeviceChild() = default;
    IDirect3DDevice9* OwningDevice() const { return device_; }

private:
    IDirect3DDevice9* device_;
    bool holdsDevice_;
    ULONG publicRefs_ = 1;
    ULONG internalRefs_ = 0;
};

// An internal reference held for as long as something stays bound.
template <class T>
class Binding {
public:
    Binding() = default;
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;
    ~Binding() { Set(nullptr); }

    void Set(T* object) {
        if (object) object->AddInternalRef();
        T* previous = object_;
        object_ = object;
        if (previous) previous->ReleaseInternalRef();
    }
    T* Get() const { return object_; }

private:
    T* object_ = nullptr;
};
