// Releaser: unique_ptr deleter for engine objects that are given back with
// their own Release() instead of being deleted by the caller.
#pragma once

template <class T>
struct Releaser {
    void operator()(T* object) const {
        if (object) object->Release();
    }
};
