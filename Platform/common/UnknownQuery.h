#pragma once
// QueryInterface for the project's own COM objects (the graphics layer's, the utility
// library's, the dialog's pictures): each answers for IUnknown, with a new reference, and
// for no other interface. Compiles against the stand-in's unknwn.h and the platform's own.

#include <unknwn.h>
#include <windows.h>

template <class Object>
HRESULT AnswerUnknownQuery(Object* self, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown)) {
        self->AddRef();
        *object = static_cast<IUnknown*>(self);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}
