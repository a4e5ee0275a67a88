#pragma once
// A holder for an object that lives for the whole process: it is built in place, in the
// holder's own storage, and its destructor never runs.
//
// Why: static objects are destroyed at exit in the reverse order of their construction, and
// across files that order is nobody's choice. A registry, a shared pasteboard or a table of
// live objects may still be reached by another static object while that one is torn down
// (a pasteboard object that leaves the promise-keeper registry, a message sent to a class);
// destroyed first, it would be used after its end. Never destroying it removes the order.
// The memory stays reachable from static storage, so leak checkers do not report it.
//
// The rule for statics in this program:
// - A static whose destructor does nothing (numbers, pointers, string views, constexpr
//   tables) is a plain static.
// - A function-local `static const` value that holds no platform object and that nothing
//   reads after main returns (a looked-up string, a table built once) may be plain too.
// - Anything else that lives for the process (mutable state, registries, caches that grow,
//   anything that holds a platform object or a reference to one) is a function-local
//   `static NoDestructor<T>`, made on first use.
// - Never `*new T` by hand and never a raw-pointer static with its own new and delete.
// - The platform's constant objects (kCFBooleanTrue, kCFNull, constant strings, the system's
//   bundles and classes) are reference-counted objects whose one reference is never
//   released; that is their own contract, and they stay plain pointers.
// An object that the run releases at its end (see App::Main) is emptied by an explicit call,
// not destroyed: the holder keeps its storage for anyone who still looks.

#include <new>
#include <utility>

namespace framework {

template <class T>
class NoDestructor {
public:
    template <class... Args>
    explicit NoDestructor(Args&&... args) {
        ::new (mStorage) T(std::forward<Args>(args)...);
    }

    // Neither copied nor moved: the object is the process's one.
    NoDestructor(const NoDestructor&) = delete;
    NoDestructor& operator=(const NoDestructor&) = delete;

    // Trivial: the object is never destroyed.
    ~NoDestructor() = default;

    T& operator*() { return *Get(); }
    const T& operator*() const { return *Get(); }
    T* operator->() { return Get(); }
    const T* operator->() const { return Get(); }
    T* Get() { return std::launder(reinterpret_cast<T*>(mStorage)); }
    const T* Get() const { return std::launder(reinterpret_cast<const T*>(mStorage)); }

private:
    alignas(T) unsigned char mStorage[sizeof(T)];
};

}  // namespace framework
