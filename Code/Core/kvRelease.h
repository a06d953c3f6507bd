#pragma once
// Releasing a platform object that may not exist, and forgetting it, so that a second
// Destroy of its owner does nothing.

template <typename T>
inline void kvRelease(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}
