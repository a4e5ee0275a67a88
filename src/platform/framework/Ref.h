#pragma once
// A shared, nullable reference to a framework object. Framework calls that may find
// nothing (a failed SELECT, an unknown column, a folder item that cannot be had) return
// an empty Ref; using an empty Ref raises NilObjectException, as the runtime does for a
// nil object, so that callers decide where such a failure is caught.

#include <memory>
#include <utility>

#include "platform/framework/RuntimeException.h"

namespace framework {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::shared_ptr<T> object) : mObject(std::move(object)) {}
    template <class U>
    Ref(const Ref<U>& other) : mObject(other.Shared()) {}

    template <class... Args>
    static Ref Make(Args&&... args) {
        return Ref(std::make_shared<T>(std::forward<Args>(args)...));
    }

    T* operator->() const { return &Get(); }
    T& operator*() const { return Get(); }
    T& Get() const {
        if (!mObject) throw NilObjectException();
        return *mObject;
    }

    explicit operator bool() const noexcept { return mObject != nullptr; }
    bool IsNil() const noexcept { return mObject == nullptr; }
    const std::shared_ptr<T>& Shared() const noexcept { return mObject; }

private:
    std::shared_ptr<T> mObject;
};

}  // namespace framework
